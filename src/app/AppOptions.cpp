/*
 * Turns the command line into a checked AppOptions and tests the output paths before a run begins.
 * The validators at the top judge a value as raw text, and the CLI library runs them while
 * parsing, before it converts anything. ParseAppOptions binds most options straight to the
 * result's fields, and copies the ones that must tell "not given" from a value out of locals after
 * the parse. CheckAppOutputs is a separate step that takes the finished options and touches the
 * disk, which parsing does only to see that input files and folders exist.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "engine/platform/BuildInfo.h"

namespace {

// Numbers as a person writes them: 1000, 0.5, 8192 (never 300 digits).
std::string Plain(double v) {
    // Ten significant digits print 1e7 as 10000000 and 0.5 as 0.5; a larger magnitude turns to
    // exponent form, so the text stays far below 64 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The whole text read as a finite number; none for "nan", "inf", "1e999", "12abc", "".
std::optional<double> FiniteNumber(const std::string& text) {
    // Without this an empty text would pass the end test below, as strtod stops at its start,
    // which is also its end, and would be read as 0.
    if (text.empty()) return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end test refuses trailing text: "12abc" stops after 2 of its 5 characters. ERANGE
    // catches "1e999", and isfinite catches "nan" and "inf", which strtod itself reads without
    // complaint.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The whole text read as a whole number; none otherwise (also out of a long's range).
std::optional<long long> WholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    // Base 10 is fixed, so "0x10" stops at the x and "2.5" at the dot, and the end test below
    // refuses both.
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
    return v;
}

// A number between lo and hi (open at lo when loOpen); the message says what was wanted.
CLI::Validator NumberIn(double lo, double hi, bool loOpen, const std::string& what) {
    // Built once and used twice, in the refusal and as the validator's description. For --seconds
    // it reads "a number of seconds above 0 and at most 10000000".
    const std::string wanted = loOpen ? what + " above " + Plain(lo) + " and at most " + Plain(hi)
                                      : what + " from " + Plain(lo) + " to " + Plain(hi);
    // The lambda captures by copy because the validator is kept by the option and called long
    // after this function has returned. An empty result means the value is accepted.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<double> v = FiniteNumber(text);
            // The missing number is tested first, so *v is not read when there is none. With
            // loOpen the bound itself is refused: --seconds 0 fails, while --at 0 passes.
            if (!v || (loOpen ? *v <= lo : *v < lo) || *v > hi) return "'" + text + "' is not " + wanted;
            return {};
        },
        wanted);
}

// The whole-number counterpart of NumberIn, with both bounds included. The bounds are long long so
// that the largest seed, 4294967295, fits even where long has 32 bits.
CLI::Validator WholeIn(long long lo, long long hi, const std::string& what) {
    const std::string wanted = what + " from " + std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<long long> v = WholeNumber(text);
            if (!v || *v < lo || *v > hi) return "'" + text + "' is not " + wanted;
            return {};
        },
        wanted);
}

// For options whose empty text would look the same as the option not being given.
const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "needs a name, not an empty text" : std::string(); },
    "NAME");

// Where a file can be written: its folder exists and takes a new file (tried with a
// probe file, which also holds for root on a read-only or special file system), the
// path is not a folder, and an existing file opens for writing (nothing is changed).
// A FIFO or a device is not opened here (see below); its write at the end says whether
// it worked.
std::string CheckWritable(const char* option, const std::string& path) {
    namespace fs = std::filesystem;
    // The common start of the refusals below; each adds its own reason, so the message names both
    // the option and the path.
    const std::string head = std::string(option) + ": cannot write '" + path + "': ";
    if (path.empty()) return std::string(option) + ": needs a file name";
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) return head + "it is a folder";
    // A bare name such as run.json has no parent path, so the current folder is tested instead of
    // an empty one.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return head + "the folder " + folder.string() + " does not exist";
    // status follows symbolic links, so a link is judged by what it points to.
    const fs::file_status status = fs::status(p, ec);
    if (fs::exists(status)) {
        // A pipe or a device (/dev/stdout) is written to in place at the end; opening one
        // now would wait for a reader (a FIFO) or end the stream of the one reading it.
        if (fs::is_fifo(status) || fs::is_character_file(status)) return {};
        if (!fs::is_regular_file(status)) return head + "it is not a file that can be written";
        // Append mode opens for writing without truncating; "wb" would empty an existing file
        // before the run had produced anything to replace it.
        if (std::FILE* f = std::fopen(p.c_str(), "ab")) {
            std::fclose(f);
            return {};
        }
        return head + std::strerror(errno);
    }
    // mkstemp overwrites the six X in place with a unique name, so the probe cannot collide with a
    // file already there. It has to lie in the target's own folder, since that is the one being
    // tested.
    std::string probe = (folder / ".wobble-write-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return head + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

}  // namespace

std::string AppVersionText() {
    return std::string("wobble ") + engine::BuildInfo::Version + " (" + engine::BuildInfo::ProductName + ")";
}

// exitCode is set on each way out, 0 on success too, so the caller need not initialise it. The
// bound variables are locals of this call, which is enough because the parse also happens here.
std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode) {
    AppOptions o;
    CLI::App cli{"Wobble: a one-finger ragdoll skateboard game.\n"
                 "Drag from where you touch: sideways leans and steers, down crouches and pushes,\n"
                 "up out of a crouch jumps, a sideways swipe rights a fallen rider.\n"
                 "Esc or the pause button pauses, F11 toggles full screen.",
                 "wobble"};
    // Looked at only after the parse has succeeded, so --version next to a bad option reports the
    // bad option and exits with 2.
    bool version = false;
    cli.add_flag("--version", version, "Print the version and exit");
    cli.add_flag("--headless", o.headless, "Run without a window, as fast as the CPU allows");
    // These locals feed optional fields and are copied only if the option was counted. That keeps
    // --seed 0 or --variant 0 apart from no option at all.
    long frames = 0;
    double seconds = 0;
    unsigned seed = 0;
    int variant = 0;
    // Values are checked as text first, so that "nan", "inf" and out-of-range numbers are
    // refused with a plain message before any conversion.
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames")
                          ->check(WholeIn(1, 1000000000, "a whole number of frames"));
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after S seconds of game time")
                           ->check(NumberIn(0, 1e7, true, "a number of seconds"));
    cli.add_option("--fps", o.fps, "Headless frame rate (default 60)")
        ->check(NumberIn(1, 1000, false, "a frame rate"));
    cli.add_option("--data-dir", o.dataDir, "Folder for saved data (default: the user's data folder)")->check(kNotEmpty);
    cli.add_option("--input", o.inputScript, "Replay timed input events from FILE")->check(CLI::ExistingFile);
    // Output paths get no check while parsing; CheckAppOutputs tests them against the file system
    // afterwards.
    cli.add_option("--record", o.recordPath, "Record this run's input to FILE");
    auto* replayOpt = cli.add_option("--replay", o.replayPath,
                                     "Ride a run recording (runs/ in the data folder) again, in a window or with "
                                     "--headless; the level, rider, frame times and input come from FILE")
                          ->check(CLI::ExistingFile);
    // The upper bound is the largest 32-bit unsigned value, so what passes the check also fits the
    // variable.
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random source")
                        ->check(WholeIn(0, 4294967295LL, "a seed"));
    cli.add_option("--report", o.reportPath, "Write a JSON summary of the run to FILE at exit");
    cli.add_option("--audio-out", o.audioOutPath, "Record the game's audio into the WAV FILE (plays silently)");
    auto* levelOpt = cli.add_option("--level", o.level,
                                    "Play one level by name instead of the level cycle; the saved progress is "
                                    "left alone unless --data-dir or --save-progress is given")
                         ->check(kNotEmpty);
    cli.add_flag("--save-progress", o.saveProgress, "With --level: save the progress in the data folder as usual");
    auto* variantOpt = cli.add_option("--variant", variant, "Rider variant of the level's switcher (0: the skater)")
                           ->check(WholeIn(0, 1000, "a variant number"));
    auto* sceneOpt = cli.add_option("--scene", o.scenes,
                                    "Build the scene from the packaged template NAME instead of the game; repeat "
                                    "for several roots (--scene RagdollTestScene --scene RagdollSample)")
                         ->check(kNotEmpty);
    sceneOpt->excludes("--level")->excludes("--variant");
    // excludes looks the other options up by name at once and throws for an unknown one, so this
    // must stay below the definitions of all six.
    replayOpt->excludes("--input")->excludes("--level")->excludes("--variant")->excludes("--scene")->excludes("--seed")
        ->excludes("--fps");
    cli.add_option("--assets", o.assetsDir, "Folder of packaged resources")->check(CLI::ExistingDirectory);
    auto* widthOpt =
        cli.add_option("--width", o.width, "Window width in pixels (default 540)")->check(WholeIn(64, 8192, "a width"));
    auto* heightOpt =
        cli.add_option("--height", o.height, "Window height in pixels (default 960)")->check(WholeIn(64, 8192, "a height"));
    cli.add_flag("--fullscreen", o.fullscreen, "Full screen at the display's size (F11 toggles)");
    cli.add_option("--screenshot", o.screenshotPath, "Save a PNG screenshot to FILE");
    cli.add_option("--at", o.screenshotAt, "Game time of the screenshot in seconds (default 1)")
        ->check(NumberIn(0, 1e7, false, "a number of seconds"));
    cli.add_flag("--quiet", o.quiet, "Only warnings and errors on stderr");
    cli.add_flag("--thumb", o.thumb,
                 "A human-model thumb plays the first run of --level (reacting late, holding its drags, aiming a "
                 "little off), then the program stops; with --record the ride replays as a script");
    cli.add_option("--thumb-sigma", o.thumbSigma, "The thumb's aim error in px on a 540 px wide screen (default 6)")
        ->check(CLI::Range(0.0, 200.0));
    cli.add_option("--thumb-hold", o.thumbHold, "Seconds the thumb holds each drag (default 0.4)")
        ->check(CLI::Range(0.2, 3.0));
    cli.add_flag("--thumb-hands-off", o.thumbHandsOff,
                 "With --thumb: the thumb never touches (the run without input), and the program stops when it ends");
    cli.add_flag("--thumb-trace", o.thumbTrace, "With --thumb: print each of the thumb's decisions on stderr");
    cli.add_flag("--thumb-hand-out", o.thumbHandOut,
                 "With --thumb: print the thumb's gestures on stdout (\"thumb-hand T down X Y\", \"... T slide X Y\", \"... T up\") "
                 "instead of feeding them, for a real pointer to make (tools/thumb/drive_window.py --thumb)");
    cli.add_option("--thumb-set", o.thumbSet,
                   "NAME=VALUE: set one of the thumb's settings (src/thumb/ThumbSettings.h), e.g. reactionSeconds=0.25; "
                   "repeat for more");
    // The 1 is not passed on: o.thumbSeed stays empty unless the option is given, which leaves the
    // fallback to the code that reads it.
    unsigned thumbSeed = 1;
    auto* thumbSeedOpt = cli.add_option("--thumb-seed", thumbSeed, "Seed of the thumb's errors (default: --seed)");
    cli.add_flag("--thumb-table", o.thumbTable,
                 "Ride each level (--thumb-levels, default all of the game's) and variant (--thumb-variants) with "
                 "--thumb-seeds thumbs and print the clear rates; --report writes them as JSON");
    cli.add_option("--thumb-levels", o.thumbLevels, "Levels of the table")->delimiter(',');
    // The text is split at commas and each piece is checked: "1,2" gives the variants 1 and 2,
    // replacing the default 0 rather than adding to it.
    cli.add_option("--thumb-variants", o.thumbVariants, "Rider variants of the table (default 0)")
        ->delimiter(',')
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--thumb-seeds", o.thumbSeeds, "Thumbs per level and variant (default 20)")->check(CLI::Range(1, 10000));
    cli.add_option("--jobs", o.jobs, "Rides of the table run at once (default 4)")->check(CLI::Range(1, 64));
    cli.add_option("--thumb-record", o.thumbRecordDir, "The table writes each ride's input to DIR");
    cli.add_option("--thumb-clears", o.thumbClearsDir,
                   "The table writes the first clearing ride of each level (the lowest seed) to DIR/<level>-clear.jsonl "
                   "(other variants: DIR/<level>-v<N>-clear.jsonl): the shipped clearing scripts");
    cli.add_flag("--debug-log", o.debugLog, "Keep the debug lines (per-contact and per-frame details) in the log");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "wobble: %s\nRun 'wobble --help' for the options.\n", e.what());
        exitCode = 2;
        return std::nullopt;
    }
    if (version) {
        std::printf("%s\n", AppVersionText().c_str());
        exitCode = 0;
        return std::nullopt;
    }
    // count() tells whether the option was on the command line, whatever its value.
    if (framesOpt->count()) o.frames = frames;
    if (secondsOpt->count()) o.seconds = seconds;
    if (seedOpt->count()) o.seed = seed;
    if (variantOpt->count()) o.variant = variant;
    if (thumbSeedOpt->count()) o.thumbSeed = thumbSeed;
    o.levelGiven = levelOpt->count() > 0;
    // Giving the default size counts as well: --width 540 sets this though the width does not
    // change.
    o.sizeGiven = widthOpt->count() > 0 || heightOpt->count() > 0;
    // Tested after the parse because it depends on levelGiven, set just above; it ends like a
    // parse error, with the same hint and exit code 2.
    if (o.saveProgress && !o.levelGiven) {
        std::fprintf(stderr, "wobble: --save-progress only goes with --level\nRun 'wobble --help' for the options.\n");
        exitCode = 2;
        return std::nullopt;
    }
    exitCode = 0;
    return o;
}

// Stops at the first refusal, so the order of this table decides which message appears when
// several paths are bad. An empty path means the output was not asked for and is skipped.
std::string CheckAppOutputs(const AppOptions& o) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--report", &o.reportPath}, {"--audio-out", &o.audioOutPath}, {"--record", &o.recordPath},
        {"--screenshot", &o.screenshotPath}};
    for (const auto& [option, path] : outputs)
        if (!path->empty())
            if (std::string refusal = CheckWritable(option, *path); !refusal.empty()) return refusal;
    return {};
}
