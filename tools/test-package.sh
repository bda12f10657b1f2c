#!/usr/bin/env bash
# Tries the Debian package for real: builds it (or takes the .deb given), installs it on this
# machine with apt, checks the installed files, the desktop entry, the AppStream data and the
# file types, starts the installed game as an ordinary user on a virtual X display, opens a level
# file through its file type with xdg-open, takes screenshots, and uninstalls the package again.
#
#   tools/test-package.sh [PACKAGE.deb]      (as root; BUILD=build/release by default)
#
# Screenshots and logs go to $OUT (default build/package-test/). Exits 0 when every step passed.
# Refuses to run when tekamora is already installed, so that it never removes a real install.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD:-build/release}
out=${OUT:-build/package-test}
app_id=org.kvt.Tekamora
user=nobody

step() { printf '== %s\n' "$*"; }
fail() {
  printf 'FAILED: %s\n' "$*" >&2
  [ -z "${DISPLAY_NAME:-}" ] || DISPLAY=$DISPLAY_NAME import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}
check() { # check DESCRIPTION COMMAND... : runs the command, fails the test when it fails
  local what=$1
  shift
  if "$@" >>"$out/log.txt" 2>&1; then printf '   ok   %s\n' "$what"; else fail "$what"; fi
}

[ "$(id -u)" -eq 0 ] || fail "run as root: the test installs and removes the package"
if dpkg-query -W -f='${Status}' tekamora 2>/dev/null | grep -q 'install ok installed'; then
  fail "tekamora is installed already; remove it first (apt-get remove tekamora)"
fi
mkdir -p "$out"
: >"$out/log.txt"

# What the test itself needs: a virtual display, a window manager, xdotool and wmctrl to drive
# the window, ImageMagick for screenshots, xdg-utils with the MIME helper a desktop has, and the
# validators of the desktop entry and the AppStream data.
TEKAMORA_EXTRA_PACKAGES="xvfb openbox xdotool wmctrl imagemagick x11-utils xdg-utils \
libfile-mimeinfo-perl desktop-file-utils appstream dpkg-dev file" scripts/install-deps.sh

deb=${1:-}
if [ -z "$deb" ]; then
  step "building the package"
  make package BUILD="$build" >>"$out/log.txt" 2>&1 || fail "make package (see $out/log.txt)"
  deb=$(ls -t "$build"/tekamora_*.deb | head -n 1)
fi
[ -f "$deb" ] || fail "no package at $deb"
deb=$(realpath "$deb")
version=$(dpkg-deb -f "$deb" Version)
step "package $deb (version $version)"

tmp=$(mktemp -d /tmp/tekamora-package-test.XXXXXX)
chmod 755 "$tmp" # the test user lives below it
display_pid=""
wm_pid=""
game_pid=""   # runuser, which waits for the game and passes on its exit status
opened_pid="" # the game itself
cleanup() {
  set +e
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$opened_pid" ] && kill "$opened_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  if dpkg-query -W -f='${Status}' tekamora 2>/dev/null | grep -q 'install ok installed'; then
    step "uninstalling (cleanup)"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y --purge tekamora >>"$out/log.txt" 2>&1
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

step "installing with apt"
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >>"$out/log.txt" 2>&1 || fail "apt-get install"
check "the game and the tool are in /usr/bin" test -x /usr/bin/tekamora -a -x /usr/bin/tekamora-cli
check "the collection and language files are in /usr/share/tekamora" \
  test -f /usr/share/tekamora/Crateline.xsb -a -f /usr/share/tekamora/TekamoraLng_English.i18n
check "the desktop entry is valid" desktop-file-validate /usr/share/applications/$app_id.desktop
check "the AppStream data is valid" appstreamcli validate --no-net /usr/share/metainfo/$app_id.metainfo.xml
check "the icon is in the hicolor theme" test -f /usr/share/icons/hicolor/48x48/apps/$app_id.png \
  -a -f /usr/share/icons/hicolor/scalable/apps/$app_id.svg
check "the desktop entry is in the menu cache for level files" \
  grep -q "text/x-sokoban-level=.*$app_id.desktop" /usr/share/applications/mimeinfo.cache

# An ordinary user with a fresh home: the game cannot write beside itself, so it must read its
# files from /usr/share/tekamora and write its own into the per-user folders.
home="$tmp/home"
mkdir -p "$home/config" "$home/data" "$home/runtime" "$home/levels"
chmod 700 "$home/runtime"
cat >"$home/levels/Package Check.xsb" <<'EOF'
#####
#@$.#
#####
Title: Package check
EOF
cp "$home/levels/Package Check.xsb" "$home/levels/state.tss"
cp "$home/levels/Package Check.xsb" "$home/levels/second.sok"
chown -R "$user" "$home"
as_user() {
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" DISPLAY="${DISPLAY_NAME:-}" \
    LANG=C.UTF-8 "$@"
}

version_is_package_version() { [ "$(as_user /usr/bin/tekamora --version)" = "Tekamora $version" ]; }
type_is() { [ "$(xdg-mime query filetype "$1")" = "$2" ]; }
default_program_is_game() { [ "$(xdg-mime query default text/x-sokoban-level)" = "$app_id.desktop" ]; }
check "tekamora --version names the package's version" version_is_package_version
check "tekamora-cli reads the installed collection" as_user /usr/bin/tekamora-cli levels /usr/share/tekamora/Crateline.xsb
check "a .xsb file is a level collection" type_is "$home/levels/Package Check.xsb" text/x-sokoban-level
check "a .sok file is a level collection" type_is "$home/levels/second.sok" text/x-sokoban-level
check "a .tss file is a saved game" type_is "$home/levels/state.tss" text/x-tekamora-state
check "the game is the default program for level files" default_program_is_game

step "starting a virtual display"
n=$((RANDOM % 400 + 100))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
DISPLAY_NAME=":$n"
Xvfb "$DISPLAY_NAME" -screen 0 1024x768x24 -nolisten tcp >>"$out/log.txt" 2>&1 &
display_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.2; done
[ -e "/tmp/.X11-unix/X$n" ] || fail "Xvfb did not start"
DISPLAY="$DISPLAY_NAME" openbox >>"$out/log.txt" 2>&1 &
wm_pid=$!
sleep 1

# Waits up to 20 s for a visible window of the test user's tekamora (the only one this user
# runs); prints the process id, the window id and the window title.
wait_for_window() {
  local pid="" win=""
  for _ in $(seq 100); do
    pid=$(pgrep -u "$user" -x tekamora | head -n 1 || true)
    if [ -n "$pid" ]; then
      win=$(DISPLAY=$DISPLAY_NAME xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | head -n 1 || true)
      [ -n "$win" ] && break
    fi
    sleep 0.2
  done
  [ -n "$win" ] || return 1
  sleep 1.5 # let the first frames paint
  echo "$pid $win $(DISPLAY=$DISPLAY_NAME xdotool getwindowname "$win")"
}
# Closes window $2 of process $1 as a user does and waits up to 20 s for the process to end.
close_game() {
  DISPLAY=$DISPLAY_NAME wmctrl -i -c "$2"
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
  return 1
}
title_names() { [[ "$title" == *"$1"* ]]; }
opened_file_is() { tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF "$1"; }

step "starting the installed game from /usr/bin"
as_user /usr/bin/tekamora >>"$out/log.txt" 2>&1 &
game_pid=$!
read -r pid win title < <(wait_for_window) || fail "the game showed no window"
opened_pid=$pid
printf '   ok   window "%s"\n' "$title"
check "the game shows the bundled collection's first level" title_names "Cherta #56"
DISPLAY=$DISPLAY_NAME import -window root "$out/installed-game.png"
check "closing the window ends the game" close_game "$pid" "$win"
wait "$game_pid" || fail "the game exited with status $?"
game_pid=""
opened_pid=""
check "the settings went to the user's config folder" test -s "$home/config/KVT/Tekamora.conf"
check "the player's database went to the user's data folder" test -s "$home/data/KVT/Tekamora/default.SokoInfo"

step "opening a level file by its type with xdg-open"
as_user xdg-open "$home/levels/Package Check.xsb" >>"$out/log.txt" 2>&1 &
read -r pid win title < <(wait_for_window) || fail "xdg-open started no game window"
opened_pid=$pid
printf '   ok   window "%s"\n' "$title"
check "the game was started on the file" opened_file_is "$home/levels/Package Check.xsb"
check "the game shows the file's level" title_names "Package check"
DISPLAY=$DISPLAY_NAME import -window root "$out/opened-by-type.png"
check "closing the window ends the game" close_game "$opened_pid" "$win"
opened_pid=""

step "opening a saved game by its type with xdg-open"
printf 'file:%s\r\nlevel: 1\r\n\r\n#####\r\n#@$.#\r\n#####\r\n\r\nmoves: R\r\n' "$home/levels/Package Check.xsb" \
  >"$home/levels/state.tss"
as_user xdg-open "$home/levels/state.tss" >>"$out/log.txt" 2>&1 &
read -r pid win title < <(wait_for_window) || fail "xdg-open started no game window"
opened_pid=$pid
printf '   ok   window "%s"\n' "$title"
check "the game was started on the saved game" opened_file_is "$home/levels/state.tss"
check "the game shows the saved game's level" title_names "Package check"
DISPLAY=$DISPLAY_NAME import -window root "$out/saved-game-by-type.png"
check "closing the window ends the game" close_game "$opened_pid" "$win"
opened_pid=""

step "uninstalling"
DEBIAN_FRONTEND=noninteractive apt-get remove -y --purge tekamora >>"$out/log.txt" 2>&1 || fail "apt-get remove"
not_type() { [ "$(xdg-mime query filetype "$1")" != "$2" ]; }
menu_cache_forgot_game() { ! grep -q "$app_id.desktop" /usr/share/applications/mimeinfo.cache; }
check "the game is gone" test ! -e /usr/bin/tekamora -a ! -e /usr/share/tekamora
check "the level file type is gone with it" not_type "$home/levels/Package Check.xsb" text/x-sokoban-level
check "the menu cache no longer names the game" menu_cache_forgot_game
step "all steps passed; screenshots in $out/"
