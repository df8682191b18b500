# make play: install what playing needs, build the game and pounce-sim quietly, start the game.
# make test: install everything, build everything with warnings as errors, run every test and
# clang-tidy, then the tests again under ASan and UBSan, a short run of each fuzz program and the
# browser tests.
# make test-thread: the tests of the code that runs on several threads (the log, the trace), under ThreadSanitizer.
# make fuzz: build the fuzz programs with clang and run each for FUZZ_SECONDS.
# make install [PREFIX=/usr/local], make package: the game installed, or as a Debian package
# pounce_VERSION_ARCH.deb.
# make web: the browser build in build-web/ (emscripten); make web-serve serves it on 127.0.0.1:8000.
# make tidy: build, then run clang-tidy (.clang-tidy's checks) over the engine, the game and the tools.
BUILD      ?= build
PLAY_BUILD ?= build-play
ASAN_BUILD ?= build-asan
PREFIX     ?= /usr/local
TSAN_BUILD ?= build-tsan
WEB_BUILD  ?= build-web
JOBS       ?= $(shell nproc)
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_SECONDS       ?= 600

.PHONY: deps deps-play deps-web build build-play test test-plain test-sanitize test-thread fuzz-smoke fuzz \
        web web-serve web-test-deps test-web play install package bench bench-web tidy clean

deps:
	@bash scripts/install-deps.sh play test package

deps-play:
	@bash scripts/install-deps.sh play

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOUNCE_BUILD_TESTS=ON -DPOUNCE_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

# The game and pounce-sim only, without tests: one line per step, the rest in a log shown on failure.
build-play: deps-play
	@BUILD=$(PLAY_BUILD) JOBS=$(JOBS) PREFIX=$(PREFIX) bash scripts/build-play.sh

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPOUNCE_SANITIZE=ON -DPOUNCE_BUILD_TESTS=ON -DPOUNCE_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# A short run of every fuzz program on its seed corpus; `make fuzz` is the long one.
fuzz-smoke: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SMOKE_SECONDS)

fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

# Debian's emscripten needs NODE_PATH on every call; its own cache is used as it is.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs

deps-web:
	@bash scripts/install-deps.sh web

web: deps-web
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node web/tests/static-server.mjs $(WEB_BUILD) 8000

# puppeteer-core, as web/tests/package-lock.json pins it; it drives the system's Chromium.
web-test-deps:
	cd web/tests && npm ci --no-audit --no-fund --loglevel=error

# The page's tests in Chromium; the native and the node pounce-sim replay a match played there, and
# the online ones play through a pounce-server on loopback.
test-web: web build web-test-deps
	node web/tests/run-tests.mjs $(WEB_BUILD) $(BUILD)/pounce-sim $(WEB_BUILD)/pounce-sim.js $(BUILD)/pounce-server

test: test-plain tidy test-sanitize fuzz-smoke test-web

# The tests of code that runs on more than one thread (the log), under ThreadSanitizer.
test-thread: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOUNCE_SANITIZE_THREAD=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target engine_tests pounce_sim_unit_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 tests/engine/engine_tests --gtest_filter='LogTest.*:LogCapTest.*:LogFailureTest.*'
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 tests/tools/pounce-sim/pounce_sim_unit_tests --gtest_filter='TraceChanges*:TraceFile*:TraceWriter*'

play: build-play
	@BUILD=$(PLAY_BUILD) bash scripts/play.sh

# Built as the player, installed through sudo only when the prefix cannot be written otherwise.
install: build-play
	@if mkdir -p "$(PREFIX)" 2>/dev/null && [ -w "$(PREFIX)" ]; then \
	  cmake --install $(PLAY_BUILD) --prefix "$(PREFIX)"; \
	else \
	  echo "$(PREFIX) is not writable: installing through sudo"; \
	  sudo cmake --install $(PLAY_BUILD) --prefix "$(PREFIX)"; \
	fi

package: build-play
	@bash scripts/install-deps.sh package
	@BUILD=$(PLAY_BUILD) bash scripts/package.sh

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# The build's link-time optimisation flags are GCC's; clang-tidy is told to let them be.
tidy: build
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet -extra-arg=-Wno-ignored-optimization-argument \
	  '$(CURDIR)/(engine|src|tools)/'

bench-web: web web-test-deps
	node bench/web/pacing.mjs $(WEB_BUILD)
	node bench/web/load-time.mjs $(WEB_BUILD) 1.5 3 40

clean:
	rm -rf $(BUILD) $(PLAY_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD) build-fuzz
