// wobble: the game's entry point. See `wobble --help`.
#include "app/App.h"
#include "app/ThumbTable.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    if (options->thumbTable) return ThumbTable(std::move(*options)).Run();
    App app(std::move(*options));
    return app.Run();
}
