# Thin wrapper over CMake presets. PRESET=release|debug|asan (default release).
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(PRESET)
# The demo plays in a window when there is a display. Without one it replays the
# clearing ride of Level0 headless, in a throw-away data folder, and tells the run.
PLAY_ARGS ?=
DEMO_ARGS := --seed 1 --seconds 16 --input tests/data/Level0-clear.jsonl

.PHONY: deps configure build play test bench pin-rides clean

deps:
	@bash scripts/install-deps.sh

configure:
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: deps build
	@if [ -n "$$DISPLAY" ]; then $(BUILD_DIR)/wobble $(PLAY_ARGS); \
	 elif [ -n "$(PLAY_ARGS)" ]; then $(BUILD_DIR)/wobble --headless $(PLAY_ARGS); \
	 else d=$$(mktemp -d) && $(BUILD_DIR)/wobble --headless --quiet --data-dir $$d $(DEMO_ARGS); \
	   rc=$$?; rm -rf $$d; exit $$rc; fi

test: deps build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: deps
	@$(MAKE) --no-print-directory build PRESET=release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# Pins the rider's state each second of every shipped clearing ride (tests/data/*.hashes):
# run it, deliberately, after a change meant to alter the rides (physics, the rider, its
# tuning, a course) or after recording the ride scripts again, and commit the files.
pin-rides:
	@$(MAKE) --no-print-directory build PRESET=release
	@WOBBLE_PIN_HASHES=1 build/release/tests/wobble_tests --gtest_filter='Shipped/PinnedRides.*'

clean:
	rm -rf build
