#!/usr/bin/env bash
# Installs whatever Debian package of the named lists is missing, through sudo when not root:
# `install-deps.sh play` reads scripts/packages-play.txt, `install-deps.sh web` scripts/packages-web.txt;
# with no name, the play, test and package lists.
# Quiet when everything is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
files=()
for list in "$@"; do files+=("$here/packages-$list.txt"); done
((${#files[@]})) || files=("$here/packages-play.txt" "$here/packages-test.txt" "$here/packages-package.txt")

# A name counts as there when a package of that name is installed or an installed package provides
# it (a Node.js from outside Debian provides npm and conflicts with Debian's npm package).
declare -A present=()
while IFS=$'\t' read -r abbrev name provides; do
  [[ "${abbrev:1:1}" == i ]] || continue
  present["$name"]=1
  provides="$(sed -E 's/\([^)]*\)//g; s/,/ /g' <<<"$provides")"
  for p in $provides; do present["$p"]=1; done
done < <(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\n' 2>/dev/null || true)

missing=()
for file in "${files[@]}"; do
  if [[ ! -r "$file" ]]; then
    echo "install-deps: no package list $file" >&2
    exit 2
  fi
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    [[ -n "${present[$pkg]:-}" ]] || missing+=("$pkg")
  done < "$file"
done
((${#missing[@]})) || exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=()
[[ "$(id -u)" -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
