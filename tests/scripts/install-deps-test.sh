#!/usr/bin/env bash
# scripts/install-deps.sh against a made-up dpkg database: which names it asks apt-get for, and
# that it stays quiet, and calls nothing, when every name is there.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/scripts"
cp "$script" "$work/scripts/install-deps.sh"

# The installed packages as dpkg-query lists them: status, name, what they provide.
cat >"$work/dpkg" <<'TABLE'
ii 	cmake	
ii 	nodejs	nodejs-dev, nodejs-legacy, npm (= 10.8.2)
rc 	oldtool	
iU 	halfway	
ii 	mailer	mail-transport-agent
TABLE
cat >"$work/bin/dpkg-query" <<STUB
#!/bin/sh
cat "$work/dpkg"
STUB
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$*" >>"$work/calls"
STUB
printf '#!/bin/sh\n"$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

fail=0
# list contents | what apt-get must be asked to install ("" = apt-get not called at all)
cases=(
  "cmake npm mail-transport-agent|"
  "cmake gcc|gcc"
  "oldtool halfway npm|oldtool halfway"
  "nodejs-dev # a comment line|"
  "nodejs-doc node|nodejs-doc node"
)
for c in "${cases[@]}"; do
  list="${c%%|*}"
  want="${c#*|}"
  tr ' ' '\n' <<<"${list%%#*}" >"$work/scripts/packages-case.txt"
  [[ "$list" == *#* ]] && echo "#${list#*#}" >>"$work/scripts/packages-case.txt"
  rm -f "$work/calls"
  out="$(PATH="$work/bin:$PATH" bash "$work/scripts/install-deps.sh" case 2>&1)"
  if [[ -z "$want" ]]; then
    if [[ -e "$work/calls" || -n "$out" ]]; then
      echo "FAIL [$list]: expected nothing to do, got output '$out' and calls: $(cat "$work/calls" 2>/dev/null)"
      fail=1
    fi
    continue
  fi
  got="$(grep 'apt-get install' "$work/calls" 2>/dev/null | sed 's/.*--no-install-recommends //')"
  if [[ "$got" != "$want" ]]; then
    echo "FAIL [$list]: expected an install of '$want', got '$got'"
    fail=1
  fi
  if ! grep -q 'apt-get update' "$work/calls"; then
    echo "FAIL [$list]: no apt-get update before the install"
    fail=1
  fi
done

# A list that does not exist is refused by name, with status 2.
set +e
out="$(PATH="$work/bin:$PATH" bash "$work/scripts/install-deps.sh" nosuchlist 2>&1)"
status=$?
set -e
if [[ $status -ne 2 || "$out" != *packages-nosuchlist.txt* ]]; then
  echo "FAIL [missing list]: status $status, output '$out'"
  fail=1
fi
exit "$fail"
