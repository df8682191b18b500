#!/usr/bin/env bash
# The installed game, two ways: "install" installs the build with `cmake --install` and moves the
# prefix elsewhere; "package" makes the .deb with CPack and unpacks it with `dpkg -x` into an empty
# root. Either way the installed pounce-sim plays a scripted match from an unrelated folder and the
# installed game starts on the headless front end there, both finding their data by themselves
# and writing nothing but the state folder.
# Usage: installed-game-test.sh install|package BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
mode="$1" build="$2" source="$3" version="$4"
work="$(mktemp -d "${TMPDIR:-/tmp}/pounce-installed-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
  install)
    cmake --install "$build" --prefix "$work/first" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
    mv "$work/first" "$work/moved"
    prefix="$work/moved"
    programs="$prefix/bin"
    ;;
  package)
    for tool in dpkg-deb dpkg-shlibdeps; do
      command -v "$tool" > /dev/null || { echo "SKIP: $tool is missing (install dpkg-dev)"; exit 77; }
    done
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" > "$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log"; fail "cpack"; }
    deb="$work/out/pounce_${version}_$(dpkg --print-architecture).deb"
    [[ -f "$deb" ]] || { ls "$work/out"; fail "no $(basename "$deb")"; }
    depends="$(dpkg-deb -f "$deb" Depends)"
    for needed in fonts-dejavu-core libc6 libsfml libwebsockets; do
      [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
    done
    mkdir "$work/root"
    dpkg -x "$deb" "$work/root"
    prefix="$work/root/usr"
    programs="$prefix/games"  # where Debian keeps games
    if command -v lintian > /dev/null; then
      lintian --fail-on error,warning "$deb" || fail "lintian finds faults in the package"
    else
      echo "lintian is not installed: the package's lint was not checked"
    fi
    ;;
  *) fail "unknown mode $mode" ;;
esac

[[ -x "$programs/pounce" && -x "$programs/pounce-sim" ]] || fail "the programs are not in $programs"
for file in share/pounce/sprites/gamestart-spr.txt \
            share/pounce/sprites/one/one_character_right_standing-spr.txt share/pounce/sounds/title_music.ogg \
            share/applications/pounce.desktop share/icons/hicolor/scalable/apps/pounce.svg \
            share/man/man6/pounce.6.gz share/man/man6/pounce-sim.6.gz share/doc/pounce/README.md \
            share/doc/pounce/copyright; do
  [[ -f "$prefix/$file" ]] || fail "$file is not installed"
done
grep -qx "Exec=pounce" "$prefix/share/applications/pounce.desktop" || fail "the desktop entry does not start pounce"
grep -qx "Icon=pounce" "$prefix/share/applications/pounce.desktop" || fail "the desktop entry has no icon"
[[ "$("$programs/pounce" --version)" == "pounce $version" ]] || fail "pounce --version"

# A player's folders, empty, and a folder with nothing of the game in it.
mkdir -p "$work/elsewhere" "$work/home"
export HOME="$work/home" XDG_STATE_HOME="$work/home/state" XDG_CONFIG_HOME="$work/home/config"
unset POUNCE_DATA DISPLAY WAYLAND_DISPLAY
state="$XDG_STATE_HOME/pounce"
cd "$work/elsewhere"

# The scripted match: F1 starts it, player one runs right; the title and then the match are shown.
printf '5 press F1\n6 release F1\n15 press D\n45 release D\n' > "$work/keys.txt"
"$programs/pounce-sim" --frames 60 --seed 3 --input "$work/keys.txt" --trace "$work/trace.jsonl" \
  --screen 2 --screen 60 > "$work/sim.out" 2> "$work/sim.err" || { cat "$work/sim.err"; fail "pounce-sim"; }
grep -q "loadResources(): 47 sprites, 42 sounds and 2 music loaded from $prefix/share/pounce" "$state/dragonfly.log" ||
  { cat "$state/dragonfly.log"; fail "pounce-sim did not load all its data from $prefix/share/pounce"; }
grep -q "F1  start" "$work/sim.out" || { cat "$work/sim.out"; fail "no title screen"; }
[[ "$(grep -c '"type": *"Character"' <(sed -n 60p "$work/trace.jsonl"))" -ge 1 ]] ||
  fail "no cats in the match's last frame"
grep -q '"bgm music"' "$work/trace.jsonl" || fail "the match's music never played"
[[ -z "$(ls -A "$work/elsewhere")" ]] || fail "pounce-sim wrote into the folder it was started in: $(ls -A)"

# The game itself on the headless front end: it runs until stopped, so it is watched to a deadline.
rm -f "$state/dragonfly.log"
"$programs/pounce" --frontend headless < /dev/null > "$work/game.out" 2> "$work/game.err" &
game=$!
if ! timeout 30 bash -c "until grep -q 'loadResources()' '$state/dragonfly.log' 2> /dev/null; do sleep 0.05; done"; then
  kill "$game" 2> /dev/null || true
  cat "$work/game.err"
  fail "the installed game did not start"
fi
kill "$game"
wait "$game" 2> /dev/null || true
grep -q "47 sprites, 42 sounds and 2 music loaded from $prefix/share/pounce" "$state/dragonfly.log" ||
  { cat "$state/dragonfly.log"; fail "the game did not load all its data from $prefix/share/pounce"; }
[[ -z "$(ls -A "$work/elsewhere")" ]] || fail "the game wrote into the folder it was started in: $(ls -A)"
echo "PASS: $mode"
