// wobble: the game's entry point. See `wobble --help`.
#include <chrono>

#include "app/App.h"
#include "app/BrowserPage.h"
#include "app/ThumbTable.h"

int main(int argc, char** argv) {
    // The start-up figures count from here: the options, the set-up and the first frame.
    const auto started = std::chrono::steady_clock::now();
    int exitCode = 0;
    auto options = ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;
#if defined(__EMSCRIPTEN__)
    // In a web page the browser runs the frames (the options come from the page's address).
    (void)started;
    return BrowserPage::Run(std::move(*options));
#else
    if (options->thumbTable) return ThumbTable(std::move(*options)).Run();
    App app(std::move(*options), started);
    return app.Run();
#endif
}
