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
    cli.add_option("--assets", o.assetsDir, "Folder of packaged resources")->check(CLI::ExistingDirectory);
    cli.add_option("--width", o.width, "Window width in pixels (default 540)")->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Window height in pixels (default 960)")->check(CLI::Range(64, 8192));
    cli.add_flag("--fullscreen", o.fullscreen, "Full-screen window");
    cli.add_option("--screenshot", o.screenshotPath, "Save a PNG screenshot to FILE");
    cli.add_option("--at", o.screenshotAt, "Game time of the screenshot in seconds (default 1)")->check(CLI::NonNegativeNumber);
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
                 "With --thumb: print the thumb's gestures on stdout (\"T down X Y\", \"T slide X Y\", \"T up\") "
                 "instead of feeding them, for a real pointer to make (tools/thumb/drive_window.py --thumb)");
    cli.add_option("--thumb-set", o.thumbSet,
                   "NAME=VALUE: set one of the thumb's settings (src/thumb/ThumbSettings.h), e.g. reactionSeconds=0.25; "
                   "repeat for more");
    unsigned thumbSeed = 1;
    auto* thumbSeedOpt = cli.add_option("--thumb-seed", thumbSeed, "Seed of the thumb's errors (default: --seed)");
    cli.add_flag("--thumb-table", o.thumbTable,
                 "Ride each level (--thumb-levels, default all of the game's) and variant (--thumb-variants) with "
                 "--thumb-seeds thumbs and print the clear rates; --report writes them as JSON");
    cli.add_option("--thumb-levels", o.thumbLevels, "Levels of the table")->delimiter(',');
    cli.add_option("--thumb-variants", o.thumbVariants, "Rider variants of the table (default 0)")
        ->delimiter(',')
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--thumb-seeds", o.thumbSeeds, "Thumbs per level and variant (default 20)")->check(CLI::Range(1, 10000));
    cli.add_option("--jobs", o.jobs, "Rides of the table run at once (default 4)")->check(CLI::Range(1, 64));
    cli.add_option("--thumb-record", o.thumbRecordDir, "The table writes each ride's input to DIR");
    cli.add_option("--thumb-clears", o.thumbClearsDir,
                   "The table writes the first clearing ride of each level (the lowest seed) to DIR/<level>-clear.jsonl "
                   "(other variants: DIR/<level>-v<N>-clear.jsonl): the shipped clearing scripts");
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
    if (thumbSeedOpt->count()) o.thumbSeed = thumbSeed;
    exitCode = 0;
    return o;
}
