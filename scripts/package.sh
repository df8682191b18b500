#!/usr/bin/env bash
# Makes the Debian package from a built tree with CPack and checks it with lintian when lintian
# is installed. `make package` builds first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-build-play}"
cd "$root/$build"
cpack -G DEB > cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
deb="$(ls -t pounce_*.deb | head -n 1)"
echo "Made $build/$deb"
if command -v lintian > /dev/null; then
  lintian --fail-on error,warning "$deb"
else
  echo "(lintian is not installed: the package was not checked)"
fi
