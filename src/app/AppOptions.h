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
    // The human-model thumb (src/thumb).
    bool thumb = false;             ///< a thumb plays the first run of the level, then the program stops
    float thumbSigma = 6.0f;        ///< px on a 540 px wide screen, the thumb's aim error
    float thumbHold = 0.4f;         ///< s, how long the thumb holds each drag
    std::optional<unsigned> thumbSeed;  ///< seed of the thumb's own errors (default: --seed, else 1)
    bool thumbHandsOff = false;     ///< the thumb only watches: the run without any input
    bool thumbTrace = false;        ///< the thumb prints each decision on stderr
    bool thumbHandOut = false;      ///< the thumb's gestures go to stdout for a real pointer to make
    std::vector<std::string> thumbSet;  ///< NAME=VALUE overrides of the thumb's settings
    bool thumbTable = false;        ///< ride every level and variant with many thumbs and print the clear rates
    std::vector<std::string> thumbLevels;  ///< levels of the table (default: the game's levelNames)
    std::vector<int> thumbVariants{0};     ///< rider variants of the table
    int thumbSeeds = 20;            ///< thumbs per level and variant (seeds 1..N)
    int jobs = 4;                   ///< rides of the table run at once
    std::string thumbRecordDir;     ///< the table writes every ride's input here
    std::string thumbClearsDir;     ///< the table writes each level's first clearing ride here as <level>-clear.jsonl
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
