#pragma once
// The game in a web page (the web build's main): the options come from the page's
// address (web/wobble-pre.js turns "?level=Level0&seed=3" into "--level Level0 --seed 3"),
// the frames run on the browser's animation frames, the saved data lives in the page's
// IndexedDB, and a hidden page pauses the game. The page reads how the run goes through
// the exported wobble_status() (JSON: state, frames, first-frame time, frame times, the
// run report's events and story), which the browser test and the page's own error panel use.
//
// A headless run (?headless&seconds=20...) plays to its end inside main, as on the desktop,
// and prints the same speed line: that is the page's benchmark of a game frame.
#include <string>

#include "app/AppOptions.h"

class BrowserPage {
public:
    /// Plays the run in the page. A windowed run hands its frames to the browser and
    /// does not return while the page plays; a headless run returns its exit code.
    static int Run(AppOptions options);
    /// The page's view of the run, as one JSON object (see the file comment).
    static std::string StatusJson();
};
