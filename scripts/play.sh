#!/usr/bin/env bash
# Starts the game from the repository root, where sprites/ and sounds/ are, after linking the
# window's font "df-font.ttf" from the DejaVu package. `make play` builds first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-build}"
font_source=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
cd "$root"
if [[ ! -e df-font.ttf ]]; then
  if [[ ! -r "$font_source" ]]; then
    echo "play: the font $font_source is missing (install fonts-dejavu-core)" >&2
    exit 1
  fi
  ln -s "$font_source" df-font.ttf
fi
game="$build/pounce"
if [[ ! -x "$game" ]]; then
  echo "play: $game is not built (run make play, or make build)" >&2
  exit 1
fi
exec "$game" "$@"
