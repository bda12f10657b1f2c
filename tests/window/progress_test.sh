#!/usr/bin/env bash
# Real-window test of the games in progress: in a fresh portable folder on a virtual display,
# plays moves on level 1, goes on to level 2 (Ctrl+Right), plays moves there, comes back
# (Ctrl+Left) and checks with Ctrl+C that level 1 has its moves; then closes the window as a user
# does, starts the game again and checks that both levels come back with their moves, reading
# the clipboard as other programs see it.
#
#   progress_test.sh TEKAMORA RESOURCES_DIR [OUTPUT_DIR]
#
# Exit 0 passed, 1 failed, 77 skipped (no X server could be started; the reason is printed).
set -uo pipefail

game=$1
resources=$2
out=${3:-$(pwd)/window_progress}
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"

window_world "$game" "$resources"
window_display

# The moves of the level on screen, as Ctrl+C copies them (lines joined).
copied() { clipboard_after ctrl+c | tr -d '\r\n'; }
keys() {
  xdotool key --window "$win" --delay 120 "$@"
  sleep 0.5
  window_still
}

game_start
type_moves lDl # level 1: a walk, a push, a walk
first=$(copied)
[ "$first" = "lDl" ] || fail "level 1's moves were copied as '$first', expected 'lDl'"
keys ctrl+Right
[ -z "$(copied)" ] || fail "level 2 did not start without moves"
type_moves lluurrdd # those against a wall do nothing
second=$(copied)
[ -n "$second" ] || fail "no move could be played on level 2"
keys ctrl+Left
back=$(copied)
[ "$back" = "$first" ] || fail "back on level 1 Ctrl+C gave '$back', expected '$first'"
shot back
game_close

[ -f "$world/app/default.SokoInfo.progress" ] || fail "no progress file beside the player's database"
game_start
again=$(copied)
[ "$again" = "$first" ] || fail "after a restart level 1 gave '$again', expected '$first'"
keys ctrl+Right
again=$(copied)
[ "$again" = "$second" ] || fail "after a restart level 2 gave '$again', expected '$second'"
shot restarted
game_close
echo "passed: levels 1 ('$first') and 2 ('$second') kept their moves across levels and a restart"
exit 0
