// wobble: the game's entry point. See `wobble --help`.
#include <chrono>

#include "app/App.h"

int main(int argc, char** argv) {
    // The start-up figures count from here: the options, the set-up and the first frame.
    const auto started = std::chrono::steady_clock::now();
    int exitCode = 0;
    auto options = ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    App app(std::move(*options), started);
    return app.Run();
}
