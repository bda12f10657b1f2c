#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots/ from the real game: starts a portable copy of the
# built game on a virtual X display with a fresh player, plays with real key presses, and saves
# the window. Run it again whenever the look of the game changes.
#
#   tools/screenshots.sh          (BUILD=build/release by default; builds the game when missing)
#
# Needs xvfb, openbox, xdotool, wmctrl, x11-utils and imagemagick (installed when missing).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD:-build/release}
out=docs/screenshots
width=620
height=440

TEKAMORA_EXTRA_PACKAGES="xvfb openbox xdotool wmctrl x11-utils imagemagick" scripts/install-deps.sh
[ -x "$build/app/tekamora" ] || make build BUILD="$build"

tmp=$(mktemp -d)
display_pid=""
wm_pid=""
game_pid=""
cleanup() {
  set +e
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# A portable copy: the game and its files in a folder of its own, so that the player's database
# starts empty and nothing is left in the build.
mkdir -p "$tmp/app" "$tmp/config" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
cp "$build/app/tekamora" "$build/app/"*.xsb "$build/app/"*.i18n "$tmp/app/"
cp "$build/app/"*.bmp "$tmp/app/" 2>/dev/null || true
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/runtime
export LANG=C.UTF-8
unset QT_QPA_PLATFORM

n=$((RANDOM % 400 + 100))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
display_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.2; done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

win=""
# Starts the game on FILE and waits (up to 20 s) for its window, then gives it a fixed size.
start_game() {
  "$tmp/app/tekamora" "$1" >/dev/null 2>&1 &
  game_pid=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --pid "$game_pid" --name . 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { echo "the game showed no window" >&2; exit 1; }
  xdotool windowsize --sync "$win" "$width" "$height"
  xdotool windowactivate --sync "$win"
  sleep 1
}
stop_game() {
  wmctrl -i -c "$win"
  wait "$game_pid" || true
  game_pid=""
}
# Plays moves written as letters (l r u d, in either case) with the arrow keys, slower than the
# move timer plays them.
play() {
  local keys=() c
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    case ${c,,} in
    l) keys+=(Left) ;; r) keys+=(Right) ;; u) keys+=(Up) ;; d) keys+=(Down) ;;
    esac
  done
  xdotool key --window "$win" --delay 120 "${keys[@]}"
  sleep 1
}
# Finds the board in the window (the bounding box of the floor colour of the skins) and sets
# board_x, board_y and tile for a level COLUMNS wide.
find_board() {
  local geometry
  import -window "$win" "$tmp/find.png"
  geometry=$(convert "$tmp/find.png" -fill black +opaque '#d6cdba' -fill white -opaque '#d6cdba' \
    -format '%@' info:)
  [[ "$geometry" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || {
    echo "no board found in the window" >&2
    exit 1
  }
  tile=$((BASH_REMATCH[1] / $1))
  board_x=${BASH_REMATCH[3]}
  board_y=${BASH_REMATCH[4]}
}
# Clicks the left button on the cell in ROW and COLUMN (from 0, the level text's own numbering).
click_cell() {
  xdotool mousemove --window "$win" $((board_x + $2 * tile + tile / 2)) $((board_y + $1 * tile + tile / 2))
  xdotool click 1
  sleep 0.8
}
shot() {
  import -window "$win" "$out/$1.png"
  echo "wrote $out/$1.png"
}

mkdir -p "$out"
# Cherta #56, the first level of the bundled collection, and a solution of it.
first_level_solution=lDlDDrrruuLrddlllDldRRdrUUdlluurRlluuurrdLDuulDDDDldRRdrUU

start_game "$tmp/app/Crateline.xsb"
shot start
# The mouse: with the push hints on (F9), a click on a box shows where it can be pushed.
find_board 7
xdotool key --window "$win" F9
click_cell 3 2
shot mouse
click_cell 3 2
xdotool key --window "$win" F9
# A right click on a target marks the boxes that can be pushed onto it.
xdotool mousemove --window "$win" $((board_x + 3 * tile + tile / 2)) $((board_y + 4 * tile + tile / 2)) click 3
sleep 0.8
shot pushable
xdotool key --window "$win" Escape
sleep 1
play "${first_level_solution:0:26}"
shot game
play "${first_level_solution:26}"
shot solved
# The menu (F10) pops up outside the window: take the screen around the window.
xdotool key --window "$win" F10
sleep 1
x=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ {print $4}')
import -window root -crop "$((width + 240))x${height}+${x}+${y}" +repage "$out/menu.png"
echo "wrote $out/menu.png"
xdotool key Escape
stop_game
