#!/bin/sh
# Captures the ride of Level0 (its shipped clearing script) through the real renderer,
# offscreen, and joins the frames into docs/ride.gif; also refreshes the course and
# debug-panel pictures of docs/. Needs a debug or release build with tests and
# ImageMagick's convert.
#   sh tools/courses/make_gif.sh [build/debug]
set -e
build=${1:-build/debug}
frames=$(mktemp -d)
shots=$(mktemp -d)
WOBBLE_RIDE_FRAMES_DIR=$frames WOBBLE_SCREENSHOT_DIR=$shots SDL_VIDEODRIVER=offscreen \
  "$build/tests/wobble_tests" --gtest_filter='RideCapture.*'
convert -delay 10 -loop 0 -resize 40% -colors 64 -layers Optimize "$frames"/frame*.png docs/ride.gif
for level in Level0 Level3 Level4; do convert "$shots/course-$level.png" -resize 50% "docs/course-$level.png"; done
convert "$shots/debug-panels.png" -resize 60% docs/debug-panels.png
rm -rf "$frames" "$shots"
ls -l docs/ride.gif docs/course-*.png docs/debug-panels.png
