#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>

std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode) {
    AppOptions o;
    CLI::App cli{"Wobble: a one-finger ragdoll skateboard game.\n"
                 "Drag from where you touch: sideways leans and steers, down crouches and pushes,\n"
                 "up out of a crouch jumps, a sideways swipe rights a fallen rider.",
                 "wobble"};
    cli.add_flag("--headless", o.headless, "Run without a window, as fast as the CPU allows");
    long frames = 0;
    double seconds = 0;
    unsigned seed = 0;
    int variant = 0;
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after S seconds of game time")->check(CLI::PositiveNumber);
    cli.add_option("--fps", o.fps, "Headless frame rate (default 60)")->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--data-dir", o.dataDir, "Folder for saved data (default: the user's data folder)");
    cli.add_option("--input", o.inputScript, "Replay timed input events from FILE")->check(CLI::ExistingFile);
    cli.add_option("--record", o.recordPath, "Record this run's input to FILE");
    auto* replayOpt = cli.add_option("--replay", o.replayPath,
                                     "Ride a run recording (runs/ in the data folder) again, in a window or with "
                                     "--headless; the level, rider, frame times and input come from FILE")
                          ->check(CLI::ExistingFile);
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random source");
    cli.add_option("--report", o.reportPath, "Write a JSON summary of the run to FILE at exit");
    cli.add_option("--audio-out", o.audioOutPath, "Record the game's audio into the WAV FILE (plays silently)");
    cli.add_option("--level", o.level, "Play one level by name instead of the level cycle");
    auto* variantOpt = cli.add_option("--variant", variant, "Rider variant of the level's switcher (0: the skater)")
                           ->check(CLI::NonNegativeNumber);
    auto* sceneOpt = cli.add_option("--scene", o.scenes,
                                    "Build the scene from the packaged template NAME instead of the game; repeat "
                                    "for several roots (--scene RagdollTestScene --scene RagdollSample)");
    sceneOpt->excludes("--level")->excludes("--variant");
    replayOpt->excludes("--input")->excludes("--level")->excludes("--variant")->excludes("--scene")->excludes("--seed")
        ->excludes("--fps");
    cli.add_option("--assets", o.assetsDir, "Folder of packaged resources")->check(CLI::ExistingDirectory);
    cli.add_option("--width", o.width, "Window width in pixels (default 540)")->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Window height in pixels (default 960)")->check(CLI::Range(64, 8192));
    cli.add_flag("--fullscreen", o.fullscreen, "Full-screen window");
    cli.add_option("--screenshot", o.screenshotPath, "Save a PNG screenshot to FILE");
    cli.add_option("--at", o.screenshotAt, "Game time of the screenshot in seconds (default 1)")->check(CLI::NonNegativeNumber);
    cli.add_flag("--quiet", o.quiet, "Only warnings and errors on stderr");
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
    if (framesOpt->count()) o.frames = frames;
    if (secondsOpt->count()) o.seconds = seconds;
    if (seedOpt->count()) o.seed = seed;
    if (variantOpt->count()) o.variant = variant;
    exitCode = 0;
    return o;
}
