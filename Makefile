# make test: install what is missing, build, run every test, then again under ASan and UBSan.
# make play: install what is missing, build, and start the game from the repository root.
# make fuzz: build the fuzz programs with clang and run each for FUZZ_SECONDS.
# make tidy: build, then run clang-tidy (.clang-tidy's checks) over the engine, the game and the tools.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_SECONDS       ?= 600

.PHONY: deps build test test-plain test-sanitize fuzz-smoke fuzz play bench tidy clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPOUNCE_SANITIZE=ON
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

test: test-plain test-sanitize fuzz-smoke

play: build
	@BUILD=$(BUILD) bash scripts/play.sh

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

tidy: build
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet '$(CURDIR)/(engine|src|tools)/'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
