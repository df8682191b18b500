#!/usr/bin/env bash
# Installs whatever Debian package of the named lists is missing, through sudo when not root:
# `install-deps.sh play` reads scripts/packages-play.txt, `install-deps.sh web` scripts/packages-web.txt;
# with no name, play, test and package.
# Quiet when everything is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
(($#)) || set -- play test package
missing=()
for list in "$@"; do
  file="$here/packages-$list.txt"
  if [[ ! -r "$file" ]]; then
    echo "install-deps: no package list $file" >&2
    exit 2
  fi
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
  done < "$file"
done
((${#missing[@]})) || exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=()
[[ "$(id -u)" -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
