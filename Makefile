# Thin wrapper over CMake presets. PRESET=release|debug|asan|tsan (default release).
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(PRESET)
# The demo plays in a window when there is a display. Without one it replays the
# clearing ride of Level0 (a ride of the human-model thumb; Level0 cannot be cleared
# without input) headless, in a throw-away data folder, and tells the run.
PLAY_ARGS ?=
DEMO_ARGS := --seed 1 --seconds 16 --input tests/data/Level0-clear.jsonl

.PHONY: deps configure build play test bench clean web play-web test-web fuzz pin-rides

# The web build (WebAssembly + WebGL 2) in build/web; the page is build/web/site.
# Debian's emcc runs its JS optimiser on node with Debian's acorn module.
WEB_ENV := NODE_PATH=/usr/share/nodejs
WEB_CACHE ?= $(or $(WOBBLE_WEB_CACHE),$(HOME)/.cache/wobble-web)
WEB_PORT ?= 8080
WEB_HOST ?= 127.0.0.1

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

# The parser fuzzers (fuzz/, clang + libFuzzer): FUZZ_SECONDS per target.
FUZZ_SECONDS ?= 60
fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

# Pins the rider's state each second of every shipped clearing ride (tests/data/*.hashes):
# run it, deliberately, after a change meant to alter the rides (physics, the rider, its
# tuning, a course) or after recording the ride scripts again, and commit the files.
pin-rides:
	@$(MAKE) --no-print-directory build PRESET=release
	@WOBBLE_PIN_HASHES=1 build/release/tests/wobble_tests --gtest_filter='Shipped/PinnedRides.*'

clean:
	rm -rf build

web:
	@bash scripts/install-deps.sh web
	@$(WEB_ENV) cmake --preset web >/dev/null
	@$(WEB_ENV) cmake --build --preset web -j $(JOBS)
	@echo "web: the page is in build/web/site (make play-web serves it)"

# Serves the page on $(WEB_HOST):$(WEB_PORT); WEB_HOST=0.0.0.0 (or this machine's LAN
# address) lets a phone on the same network open it.
play-web: web
	@/usr/bin/python3 web/serve.py build/web/site --host $(WEB_HOST) --port $(WEB_PORT)

# The unit tests under node, then the phone ride in headless chromium.
test-web: web
	@$(WEB_ENV) ctest --preset web -j $(JOBS)
	@bash tests/web/run-browser-test.sh build/web/site

