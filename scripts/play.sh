#!/usr/bin/env bash
# Starts the game from the repository root, where sprites/ and sounds/ are; the game finds its
# window font by itself. `make play` builds first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-build-play}"
cd "$root"
game="$build/pounce"
if [[ ! -x "$game" ]]; then
  echo "play: $game is not built (run make play)" >&2
  exit 1
fi
exec "$game" "$@"
