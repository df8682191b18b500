#!/usr/bin/env bash
# What a player's build and CI's build are made of: the play build configures without GoogleTest
# and has no test targets, warnings are errors only when asked, the package lists keep test tools
# out of what playing installs, and make play / make test pass the options that say so.
# Usage: build-options-test.sh SOURCE_DIR
set -euo pipefail
source="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/pounce-options-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

configure() {  # configure FOLDER OPTION...
  local folder="$work/$1"
  shift
  cmake -S "$source" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$folder.log" 2>&1 ||
    { cat "$folder.log"; fail "configure $*"; }
}
targets() { cmake --build "$work/$1" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p'; }

# The play build: GoogleTest and Google Benchmark are made impossible to find, and it still configures.
configure play -DPOUNCE_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
play_targets="$(targets play)"
for wanted in pounce pounce-sim; do
  grep -qx "$wanted" <<< "$play_targets" || fail "the play build has no $wanted target"
done
if grep -E '_tests$|^bench_' <<< "$play_targets"; then fail "the play build has test or benchmark targets"; fi
grep -q -- '-Werror ' "$work/play/compile_commands.json" && fail "warnings are errors without POUNCE_WERROR"

# By default, as the top-level project: tests on, warnings not fatal.
configure default
grep -qx 'POUNCE_BUILD_TESTS:BOOL=ON' "$work/default/CMakeCache.txt" || fail "tests are not built by default"
grep -qx 'POUNCE_WERROR:BOOL=OFF' "$work/default/CMakeCache.txt" || fail "POUNCE_WERROR is not off by default"
grep -qx 'engine_tests' <<< "$(targets default)" || fail "the default build has no engine_tests"

# Included by another project, the tests stay off unless asked for.
mkdir "$work/outer"
printf 'cmake_minimum_required(VERSION 3.16)\nproject(outer C CXX)\nadd_subdirectory("%s" pounce)\n' "$source" \
  > "$work/outer/CMakeLists.txt"
cmake -S "$work/outer" -B "$work/outer-build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$work/outer.log" 2>&1 ||
  { cat "$work/outer.log"; fail "configure as a sub-project"; }
grep -qx 'POUNCE_BUILD_TESTS:BOOL=OFF' "$work/outer-build/CMakeCache.txt" || fail "a sub-project builds the tests"

configure strict -DPOUNCE_BUILD_TESTS=OFF -DPOUNCE_WERROR=ON
grep -q -- '-Werror ' "$work/strict/compile_commands.json" || fail "POUNCE_WERROR=ON does not make warnings errors"

# The package lists: nothing only the tests use is installed to play, and no line is in two lists.
lists="$source/scripts"
entries() { grep -v '^\s*\(#\|$\)' "$1"; }
for test_only in googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick lintian; do
  if entries "$lists/packages-play.txt" | grep -qx "$test_only"; then fail "packages-play.txt installs $test_only"; fi
done
for needed in cmake libsfml-dev libvorbis-dev fonts-dejavu-core; do
  entries "$lists/packages-play.txt" | grep -qx "$needed" || fail "packages-play.txt lacks $needed"
done
for needed in googletest libgtest-dev libbenchmark-dev xvfb xdotool; do
  entries "$lists/packages-test.txt" | grep -qx "$needed" || fail "packages-test.txt lacks $needed"
done
twice="$(cat "$lists"/packages-*.txt | grep -v '^\s*\(#\|$\)' | sort | uniq -d)"
[[ -z "$twice" ]] || fail "in two package lists: $twice"

# What make play and make test do, without doing it.
cd "$source"
play="$(make -n play)"
grep -q 'install-deps.sh play$' <<< "$play" || fail "make play does not install the play list alone: $play"
full="$(make -n test)"
grep -q 'install-deps.sh play test' <<< "$full" || fail "make test does not install every list: $full"
[[ "$(grep -c -- '-DPOUNCE_BUILD_TESTS=ON -DPOUNCE_WERROR=ON' <<< "$full")" -eq 2 ]] ||
  fail "make test does not build both trees with tests and warnings as errors: $full"
echo "PASS"
