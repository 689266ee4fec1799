# Thin wrapper over CMake presets. PRESET=release|debug|asan (default release).
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(PRESET)
# The demo plays in a window when there is a display, headless otherwise.
PLAY_ARGS ?=

.PHONY: deps configure build play test bench clean

deps:
	@bash scripts/install-deps.sh

configure:
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: deps build
	@if [ -n "$$DISPLAY" ]; then $(BUILD_DIR)/wobble $(PLAY_ARGS); \
	 else $(BUILD_DIR)/wobble --headless --seconds 20 $(PLAY_ARGS); fi

test: deps build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: deps
	@$(MAKE) --no-print-directory build PRESET=release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

clean:
	rm -rf build
