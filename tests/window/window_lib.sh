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
  window_still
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
  sleep 0.5
  window_still
}

# clipboard: the X clipboard's text, as other programs see it.
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }

# clipboard_after KEY: sends KEY (a copy key) and prints the clipboard's text once the game has put
# something there, waiting up to about 10 seconds on a busy machine; prints nothing if it never
# does. Another program's marker is put on the clipboard first, so an old copy is never taken.
clipboard_after() {
  local marker="tekamora-window-test-marker-$RANDOM" now=""
  printf '%s' "$marker" | xclip -selection clipboard -i
  xdotool key --window "$win" "$1"
  for _ in $(seq 40); do
    sleep 0.25
    now=$(clipboard)
    [ "$now" != "$marker" ] && break
  done
  [ "$now" != "$marker" ] && printf '%s\n' "$now"
  return 0
}

# shot NAME: a screenshot of the game's window into $out/NAME.png.
shot() { import -window "$win" "$out/$1.png" 2>/dev/null || fail "import could not grab the window"; }

# pixels_differ A B: how many pixels of the two pictures differ (0 when they are the same).
pixels_differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# window_still: waits until two screenshots a quarter of a second apart are the same (the game has
# caught up with the keys and clicks sent, however busy the machine), at most about 15 seconds.
# Something that keeps moving (a selected figure) only costs the wait.
window_still() {
  shot .still_a
  for _ in $(seq 40); do
    sleep 0.25
    shot .still_b
    [ "$(pixels_differ "$out/.still_a.png" "$out/.still_b.png")" = 0 ] && return 0
    mv "$out/.still_b.png" "$out/.still_a.png"
  done
  return 0
}

# window_changed NAME: waits until the window differs from the screenshot $out/NAME.png, at most
# about 15 seconds; fails if it never does.
window_changed() {
  for _ in $(seq 50); do
    shot .changed
    [ "$(pixels_differ "$out/$1.png" "$out/.changed.png")" != 0 ] && return 0
    sleep 0.3
  done
  fail "the window did not change after what was sent (compare $out/$1.png)"
}
