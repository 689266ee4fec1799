#!/bin/sh
# Captures a ride of Level1 (its shipped clearing script, a ride of the human-model thumb)
# through the real renderer, offscreen, and joins the frames into docs/ride.gif; also
# refreshes the course and debug-panel pictures of docs/. Needs a debug or release build with tests and
# ImageMagick's convert.
#   sh tools/courses/make_gif.sh [build/debug]
set -e
build=${1:-build/debug}
frames=$(mktemp -d)
shots=$(mktemp -d)
WOBBLE_RIDE_FRAMES_DIR=$frames WOBBLE_RIDE_LEVEL=Level1 WOBBLE_SCREENSHOT_DIR=$shots SDL_VIDEODRIVER=offscreen \
  "$build/tests/wobble_tests" --gtest_filter='RideCapture.*'
# Three frames of every four (the ride is 16 s long), so that the picture stays near 3 MB.
convert -delay 13 -loop 0 -resize 36% -colors 48 -layers Optimize $(ls "$frames"/frame*.png | awk 'NR % 4 != 0') \
  docs/ride.gif
for level in Level0 Level6 Level10; do convert "$shots/course-$level.png" -resize 50% "docs/course-$level.png"; done
convert "$shots/debug-panels.png" -resize 60% docs/debug-panels.png
rm -rf "$frames" "$shots"
ls -l docs/ride.gif docs/course-*.png docs/debug-panels.png
