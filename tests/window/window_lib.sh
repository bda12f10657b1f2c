#!/usr/bin/env bash
# Shared set-up of the real-window tests: a fresh world (settings, data and a portable copy of the
# game), a virtual X display with a window manager, starting and closing the game, keys, the
# clipboard and screenshots. Source it from a test script after setting `out` (the folder for logs
# and screenshots); the script then calls the functions below.
#
# Exit codes of a test: 0 passed, 1 failed, 77 skipped (no X server could be started).

skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*"
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null
  exit 1
}

world="" xvfb_pid="" wm_pid="" game_pid="" win=""
window_cleanup() {
  for pid in $game_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  [ -n "$world" ] && rm -rf "$world"
}

# window_world GAME RESOURCES: checks the tools, makes the fresh world under a temporary folder
# ($world, the game's copy in $world/app) and sets the cleanup trap.
window_world() {
  local game=$1 resources=$2 tool
  mkdir -p "$out"
  for tool in Xvfb openbox xdotool wmctrl xclip import; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
  done
  world=$(mktemp -d /tmp/tekamora-window.XXXXXX)
  trap window_cleanup EXIT
  export HOME=$world/home XDG_CONFIG_HOME=$world/config XDG_DATA_HOME=$world/data
  export XDG_RUNTIME_DIR=$world/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$world/app"
  chmod 700 "$XDG_RUNTIME_DIR"
  cp "$game" "$world/app/tekamora"
  cp "$resources"/Crateline.xsb "$world/app/"
  cp "$resources"/*.bmp "$world/app/" 2>/dev/null
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  settings=$XDG_CONFIG_HOME/KVT/Tekamora.conf
}

# window_display: a free display number with Xvfb (1280x1024) and openbox on it; sets DISPLAY.
window_display() {
  local n attempt
  # Two tests may pick the same free number at once; the loser's Xvfb exits, and it tries another.
  for attempt in 1 2 3 4 5; do
    n=$((100 + RANDOM % 400))
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      xdotool getdisplaygeometry >/dev/null 2>&1 && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    [ "$attempt" -eq 5 ] && skip "Xvfb could not start a display in five tries (see $out/xvfb.log)"
  done
  openbox >"$out/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 0.5
}

# game_start [ARGS...]: starts the game's copy with ARGS and waits for its window ($win), focused.
# Leaks of the X and font libraries are no concern here; the window's own code is checked for
# leaks by the offscreen tests.
game_start() {
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$world/app/tekamora" "$@" >>"$out/game.log" 2>&1 &
  game_pid=$!
  win=$(timeout 30 xdotool search --sync --pid "$game_pid" --onlyvisible --name . 2>/dev/null | head -n 1)
  [ -n "$win" ] || fail "the game window did not appear within 30 seconds"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
  # A first start opens maximized: wait until the window manager has settled its size.
  window_settle
}

# window_settle: waits until the window's place and size have stayed the same for a moment, then
# a little longer for the game to paint at that size.
window_settle() {
  local last="" now
  for _ in $(seq 25); do
    sleep 0.3
    now=$(xdotool getwindowgeometry "$win" 2>/dev/null | tail -n 2 | tr -d '\n')
    [ -n "$now" ] && [ "$now" = "$last" ] && break
    last=$now
  done
  sleep 0.5
}

# game_close: closes the window as a user does and checks that the game exits with status 0.
game_close() {
  local status
  wmctrl -i -c "$win" || fail "wmctrl could not close the window"
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not exit within 15 seconds of the close"
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game exited with status $status (see $out/game.log)"
}

# type_moves MOVES: types the moves (lurd letters, either case) with the arrow keys, slower than
# the move timer plays them, and waits for them to end.
type_moves() {
  local moves=$1 keys=() i
  for ((i = 0; i < ${#moves}; i++)); do
    case ${moves:i:1} in
    l | L) keys+=(Left) ;;
    r | R) keys+=(Right) ;;
    u | U) keys+=(Up) ;;
    d | D) keys+=(Down) ;;
    esac
  done
  xdotool key --window "$win" --delay 120 "${keys[@]}"
  sleep 1
}

# clipboard: the X clipboard's text, as other programs see it.
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }

# shot NAME: a screenshot of the game's window into $out/NAME.png.
shot() { import -window "$win" "$out/$1.png" 2>/dev/null || fail "import could not grab the window"; }
