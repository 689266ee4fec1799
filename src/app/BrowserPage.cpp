#include "app/BrowserPage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/RunStory.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/RunReport.h"
#include "engine/platform/Screen.h"
#include "engine/platform/StoredSettings.h"
#include "engine/ui/Overlay.h"

namespace {

// Where the page's data package puts the packaged resources and the UI fonts
// (see cmake/Web.cmake).
constexpr const char* kAssetsPath = "/assets";
constexpr const char* kUiFont = "/fonts/ui-cjk.otf";
constexpr const char* kSymbolFont = "/fonts/ui-symbols.ttf";
// Size the UI font's glyphs are drawn at on a screen of pixel ratio 1.
constexpr float kFontPixels = 32.0f;
// Frame times kept for the status (the last this many frames).
constexpr size_t kFrameWindow = 300;

// The one run of the page. Owned here because the browser, not main, runs its frames.
struct PageRun {
    std::unique_ptr<App> app;
    std::string state = "starting";  // starting, running, paused, finished, failed
    std::string error;
    int exitCode = 0;
    double mainMs = -1.0;            // page time (performance.now) when main began
    double startedMs = -1.0;         // ... when the game was set up (window, GL, font, scene)
    double firstFrameMs = -1.0;      // ... at the end of frame 1
    std::vector<double> frameMs;     // CPU time of each recent frame, ring of kFrameWindow
    size_t nextFrameSlot = 0;
    bool hidden = false;
};

PageRun& Run() {
    static PageRun run;
    return run;
}

void Fail(const std::string& message) {
    PageRun& r = Run();
    r.state = "failed";
    r.error = message;
    std::fprintf(stderr, "wobble: %s\n", message.c_str());
    emscripten_cancel_main_loop();
}

void Finish() {
    PageRun& r = Run();
    emscripten_cancel_main_loop();
    try {
        r.exitCode = r.app->End();
        r.state = "finished";
    } catch (const std::exception& e) {
        Fail(std::string("the run could not end cleanly: ") + e.what());
    }
}

void Tick() {
    PageRun& r = Run();
    if (r.hidden || !r.app) return;
    const double start = emscripten_get_now();
    try {
        const bool more = r.app->Frame();
        const double took = emscripten_get_now() - start;
        if (r.frameMs.size() < kFrameWindow) r.frameMs.push_back(took);
        else r.frameMs[r.nextFrameSlot] = took;
        r.nextFrameSlot = (r.nextFrameSlot + 1) % kFrameWindow;
        if (r.firstFrameMs < 0.0) r.firstFrameMs = emscripten_get_now();
        if (!more) Finish();
    } catch (const std::exception& e) {
        // A broken asset or a fault in a frame: say what it was instead of a dead page.
        engine::Log::Exception(e);
        Fail(std::string("the game stopped: ") + e.what());
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    PageRun& r = Run();
    if (!r.app || (r.state != "running" && r.state != "paused")) return EM_FALSE;
    const bool hidden = e->hidden != 0;
    if (hidden == r.hidden) return EM_FALSE;
    r.hidden = hidden;
    r.state = hidden ? "paused" : "running";
    engine::AppEvents::RaisePause(hidden);
    if (hidden) {
        // A phone may drop a hidden page without warning: keep what there is to keep.
        engine::StoredSettings::Default().Save();
    } else {
        r.app->RestartFrameClock();
    }
    return EM_FALSE;
}

nlohmann::json FrameStats(const std::vector<double>& ms) {
    if (ms.empty()) return nullptr;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double v : sorted) sum += v;
    const auto at = [&](double q) { return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]; };
    return {{"count", sorted.size()}, {"mean", sum / static_cast<double>(sorted.size())},
            {"median", at(0.5)},      {"p95", at(0.95)}, {"max", sorted.back()}};
}

}  // namespace

int BrowserPage::Run(AppOptions options) {
    PageRun& r = ::Run();
    r.mainMs = emscripten_get_now();
    if (options.thumbTable) {
        // The table rides each level in a child process of its own; a page has none.
        Fail("--thumb-table runs child processes, which a page cannot (the desktop build runs it)");
        return 2;
    }
    if (options.assetsDir.empty()) options.assetsDir = kAssetsPath;
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    if (!options.headless) {
        // The window takes the canvas's size in CSS pixels; SDL follows it from then on.
        double cssW = 0.0, cssH = 0.0;
        if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS && cssW >= 1 && cssH >= 1) {
            options.width = static_cast<int>(std::lround(cssW));
            options.height = static_cast<int>(std::lround(cssH));
        }
    }
    // Every page run keeps its report: the status shows its events.
    engine::RunReport::Enable();
    r.app = std::make_unique<App>(std::move(options));
    engine::OverlayOptions overlay;
    overlay.fontPath = kUiFont;
    overlay.symbolFontPath = kSymbolFont;
    // Glyphs at the screen's pixel ratio, so that text stays sharp on a phone.
    overlay.fontPixels = kFontPixels * static_cast<float>(std::min(ratio, 4.0));
    r.app->SetOverlayOptions(overlay);

    if (r.app->Options().headless) {
        r.state = "running";
        try {
            r.exitCode = r.app->Run();
            r.state = r.exitCode == 0 ? "finished" : "failed";
        } catch (const std::exception& e) {
            Fail(std::string("the game stopped: ") + e.what());
            return 1;
        }
        return r.exitCode;
    }
    bool started = false;
    try {
        started = r.app->Start();
    } catch (const std::exception& e) {
        Fail(std::string("the game could not start: ") + e.what());
        return 1;
    }
    if (!started) {
        Fail("the game could not start (see the messages above)");
        return 2;
    }
    r.startedMs = emscripten_get_now();
    r.state = "running";
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // 0: on the browser's animation frames; true: main does not return from here.
    emscripten_set_main_loop(Tick, 0, true);
    return 0;
}

std::string BrowserPage::StatusJson() {
    const PageRun& r = ::Run();
    nlohmann::json s;
    s["state"] = r.state;
    s["error"] = r.error;
    s["exitCode"] = r.exitCode;
    s["frames"] = r.app ? r.app->Frames() : 0;
    s["gameTime"] = engine::Time::TimeSinceStart();
    const auto pageTime = [](double ms) { return ms >= 0.0 ? nlohmann::json(ms) : nlohmann::json(nullptr); };
    s["mainMs"] = pageTime(r.mainMs);
    s["startedMs"] = pageTime(r.startedMs);
    s["firstFrameMs"] = pageTime(r.firstFrameMs);
    s["frameMs"] = FrameStats(r.frameMs);
    s["devicePixelRatio"] = emscripten_get_device_pixel_ratio();
    s["window"] = {engine::Screen::WindowWidth(), engine::Screen::WindowHeight()};
    s["screen"] = {engine::Screen::Width(), engine::Screen::Height()};
    if (engine::Overlay* o = engine::Overlay::Current())
        s["font"] = {{"path", o->FontPath()}, {"japanese", o->HasJapaneseFont()}};
    s["events"] = engine::RunReport::Events();
    s["story"] = RunStory(engine::RunReport::Events());
    return s.dump();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* wobble_status() {
    static std::string text;
    text = BrowserPage::StatusJson();
    return text.c_str();
}

#endif  // __EMSCRIPTEN__
