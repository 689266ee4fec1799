# Thin wrapper over CMake presets. PRESET=release|debug|asan|tsan (default release).
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(PRESET)
# The demo plays in a window when there is a display. Without one it replays the
# clearing ride of Level0 headless, in a throw-away data folder, and tells the run.
PLAY_ARGS ?=
DEMO_ARGS := --seed 1 --seconds 16 --input tests/data/Level0-clear.jsonl

.PHONY: deps configure build play test bench clean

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

clean:
	rm -rf build
