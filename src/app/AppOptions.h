#pragma once
// Command line of `wobble`.
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::optional<long> frames;     ///< stop after this many frames
    std::optional<double> seconds;  ///< stop after this much game time
    double fps = 60.0;              ///< headless frame rate (fixed frame time 1/fps)
    std::string dataDir;            ///< stored settings folder; empty: the user's data folder
    std::string inputScript;        ///< timed input events to replay
    std::string recordPath;         ///< where to record this run's input
    std::string replayPath;         ///< a run recording to play again (runs/ in the data folder)
    std::optional<unsigned> seed;   ///< seed of the shared random source
    std::string reportPath;         ///< JSON summary written at exit
    std::string level;              ///< play this level directly instead of the level cycle
    bool levelGiven = false;        ///< --level was on the command line (even empty)
    bool sizeGiven = false;         ///< --width or --height was on the command line
    std::optional<int> variant;     ///< rider variant of the level's switcher (0: the skater)
    std::vector<std::string> scenes;  ///< packaged templates the scene is built from instead of the game
    std::string assetsDir;          ///< packaged resources folder override
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string screenshotPath;     ///< take a screenshot ...
    double screenshotAt = 1.0;      ///< ... at this game time (s)
    bool quiet = false;             ///< no info lines on stderr
    bool debugLog = false;          ///< keep the debug lines (stderr and the log file)
    bool saveProgress = false;      ///< --level: write the saved progress all the same
    std::string audioOutPath;       ///< record the game's audio (loopback, silent) into this WAV
};

/// Parses argv. On --help or --version prints to stdout and sets exitCode 0; on a bad
/// option or value prints a plain message naming it and sets exitCode 2. Returns
/// nullopt when the program should exit.
std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode);

/// Checks the output files against the file system before anything starts: each of
/// --report, --audio-out, --record and --screenshot names a file that can be written.
/// Returns the message of the first refusal, or empty when all is well.
std::string CheckAppOutputs(const AppOptions& options);

/// The version line printed by --version.
std::string AppVersionText();
