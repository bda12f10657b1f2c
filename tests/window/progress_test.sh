#!/usr/bin/env bash
# Real-window test of the games in progress: on a virtual X display with a window manager, in a
# fresh portable folder, plays moves on level 1, goes on to level 2 (Ctrl+Right), plays moves
# there, comes back (Ctrl+Left) and checks with Ctrl+C that level 1 has its moves; then closes the
# window as a user does, starts the game again and checks that both levels come back with their
# moves. The clipboard is read as other programs see it.
#
#   progress_test.sh TEKAMORA RESOURCES_DIR [OUTPUT_DIR]
#
# Exit 0 passed, 1 failed, 77 skipped (no X server could be started; the reason is printed).
set -uo pipefail

game=$1
resources=$2
out=${3:-$(pwd)/window_progress}
mkdir -p "$out"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*"
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null
  exit 1
}

for tool in Xvfb openbox xdotool wmctrl xclip; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done

world=$(mktemp -d /tmp/tekamora-progress.XXXXXX)
xvfb_pid="" wm_pid="" game_pid=""
cleanup() {
  for pid in $game_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$world"
}
trap cleanup EXIT

export HOME=$world/home XDG_CONFIG_HOME=$world/config XDG_DATA_HOME=$world/data
export XDG_RUNTIME_DIR=$world/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$world/app"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$game" "$world/app/tekamora"
cp "$resources"/Crateline.xsb "$world/app/"
cp "$resources"/*.bmp "$world/app/" 2>/dev/null
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

n=$((100 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb could not start a display (see $out/xvfb.log)"
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || skip "Xvfb did not answer on :$n within 5 seconds"
openbox >"$out/openbox.log" 2>&1 &
wm_pid=$!
sleep 0.5

win=""
start_game() {
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$world/app/tekamora" >>"$out/game.log" 2>&1 &
  game_pid=$!
  win=$(timeout 30 xdotool search --sync --pid "$game_pid" --onlyvisible --name . 2>/dev/null | head -n 1)
  [ -n "$win" ] || fail "the game window did not appear within 30 seconds"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
  sleep 0.5
}
close_game() {
  wmctrl -i -c "$win" || fail "wmctrl could not close the window"
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not exit within 15 seconds of the close"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game exited with status $status (see $out/game.log)"
}
keys() {
  xdotool key --window "$win" --delay 120 "$@"
  sleep 1
}
# The moves of the level on screen, as Ctrl+C copies them (lines joined).
copied() {
  xdotool key --window "$win" ctrl+c
  sleep 0.5
  timeout 5 xclip -selection clipboard -o 2>/dev/null | tr -d '\r\n'
}

start_game
keys Left Down Left # level 1: a walk, a push, a walk
first=$(copied)
[ "$first" = "lDl" ] || fail "level 1's moves were copied as '$first', expected 'lDl'"
keys ctrl+Right
[ -z "$(copied)" ] || fail "level 2 did not start without moves"
keys Left Left Up Up Right Right Down Down # those against a wall do nothing
second=$(copied)
[ -n "$second" ] || fail "no move could be played on level 2"
keys ctrl+Left
back=$(copied)
[ "$back" = "$first" ] || fail "back on level 1 Ctrl+C gave '$back', expected '$first'"
import -window root "$out/back.png" 2>/dev/null
close_game

[ -f "$world/app/default.SokoInfo.progress" ] || fail "no progress file beside the player's database"
start_game
again=$(copied)
[ "$again" = "$first" ] || fail "after a restart level 1 gave '$again', expected '$first'"
keys ctrl+Right
again=$(copied)
[ "$again" = "$second" ] || fail "after a restart level 2 gave '$again', expected '$second'"
import -window root "$out/restarted.png" 2>/dev/null
close_game
echo "passed: levels 1 ('$first') and 2 ('$second') kept their moves across levels and a restart"
exit 0
