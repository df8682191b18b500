#!/usr/bin/env bash
# Configures and builds only what playing needs (the game, pounce-sim and the server, no tests, warnings
# not fatal) with a short output: the configure step goes to a log shown only when it fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-build-play}"
jobs="${JOBS:-$(nproc)}"
cd "$root"
mkdir -p "$build"
echo "Configuring the game in $build/"
# Debian's hardening flags where dpkg-buildflags is there (the package's programs need them).
hardening=OFF
command -v dpkg-buildflags > /dev/null && hardening=ON
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOUNCE_BUILD_TESTS=OFF -DPOUNCE_WERROR=OFF \
     -DPOUNCE_DEBIAN_HARDENING="$hardening" -DCMAKE_INSTALL_PREFIX="${PREFIX:-/usr/local}" > "$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
echo "Building pounce, pounce-sim and pounce-server"
# Run from make, the build's own make would print every folder it enters: it is told not to.
unset MAKEFLAGS MAKELEVEL MFLAGS
cmake --build "$build" -j "$jobs" --target pounce pounce-sim pounce-server -- --no-print-directory
