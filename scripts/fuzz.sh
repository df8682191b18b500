#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang, under ASan and UBSan, in build-fuzz/ and runs
# each for SECONDS (first argument, default 5: the smoke run of `make test`; `make fuzz` runs longer).
# New inputs go to build-fuzz/found/NAME, crashes to build-fuzz/crash-NAME-*; the committed seed
# corpora in fuzz/corpus/ are only read. Without clang it says so and skips.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-5}"
build="${FUZZ_BUILD:-$root/build-fuzz}"
jobs="${JOBS:-4}"
targets=(sprite config keys script packet room)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; the fuzz programs are not built (their corpora still run under ctest)"
  exit 0
fi
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPOUNCE_FUZZ=ON -DPOUNCE_SANITIZE=ON >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" >"$build/build.log" 2>&1 ||
  { cat "$build/build.log"; exit 1; }

status=0
for name in "${targets[@]}"; do
  found="$build/found/$name"
  mkdir -p "$found"
  log="$build/fuzz-$name.log"
  if ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crash-$name-" "$found" "$root/fuzz/corpus/$name" \
    >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz $name: ${runs:-?} runs in ${seconds} s, no fault"
  else
    echo "fuzz $name: FAILED (the input is saved as $build/crash-$name-*)"
    tail -n 40 "$log"
    status=1
  fi
done
exit "$status"
