// wobble: the game's entry point. See `wobble --help`.
#include "app/App.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    App app(std::move(*options));
    return app.Run();
}
