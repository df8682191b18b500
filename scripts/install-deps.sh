#!/usr/bin/env bash
# Installs whatever Debian package of the named lists is missing, through sudo when not root:
# `install-deps.sh web` reads scripts/packages-web.txt; with no name, scripts/packages.txt.
# Quiet when everything is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
files=()
for list in "$@"; do files+=("$here/packages-$list.txt"); done
((${#files[@]})) || files=("$here/packages.txt")
missing=()
for file in "${files[@]}"; do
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
