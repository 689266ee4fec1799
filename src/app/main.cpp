// wobble: the game's entry point. See `wobble --help`.
#include "app/App.h"
#include "app/BrowserPage.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;
#if defined(__EMSCRIPTEN__)
    // In a web page the browser runs the frames (the options come from the page's address).
    return BrowserPage::Run(std::move(*options));
#else
    App app(std::move(*options));
    return app.Run();
#endif
}
