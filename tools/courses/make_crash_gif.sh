#!/bin/sh
# Captures a crash of Level7 (its shipped crash script) and the instant replay that
# follows it through the real renderer, offscreen, and joins the frames into
# docs/crash-replay.gif; also takes docs/ghost.png (a run beside the ghost of Level0's
# best clear). Needs a debug or release build with tests and ImageMagick's convert.
#   sh tools/courses/make_crash_gif.sh [build/debug]
set -e
build=${1:-build/debug}
frames=$(mktemp -d)
shots=$(mktemp -d)
WOBBLE_CRASH_FRAMES_DIR=$frames WOBBLE_SCREENSHOT_DIR=$shots SDL_VIDEODRIVER=offscreen \
  "$build/tests/wobble_tests" --gtest_filter='InstantReplayCapture.CrashFrames:InstantReplayCapture.GhostPicture'
convert -delay 12 -loop 0 -resize 36% +dither -colors 48 -layers Optimize "$frames"/frame*.png docs/crash-replay.gif
convert "$shots/ghost.png" -resize 40% docs/ghost.png
rm -rf "$frames" "$shots"
ls -l docs/crash-replay.gif docs/ghost.png
