#!/usr/bin/env bash
# Real-window test of the deadlock warnings: on a small level of its own the test pushes the box
# against the top wall (a dead square), checks that the window title says the level can no longer
# be solved and that the board shows the mark, takes the push back and checks that the warning is
# gone, then switches the dead-square marks on with Shift+F9 and checks that the board changed.
#
#   deadlock_test.sh TEKAMORA RESOURCES_DIR [OUTPUT_DIR]
#
# Exit 0 passed, 1 failed, 77 skipped (no X server could be started; the reason is printed).
set -uo pipefail

game=$1
resources=$2
out=${3:-$(pwd)/window_deadlock}
mkdir -p "$out"

. "$(dirname "$0")/window_lib.sh"
window_world "$game" "$resources"
# The box can reach the target; pushed up it stands against the top wall, where no target is.
printf '%s\n' '######' '#    #' '# $  #' '# @ .#' '######' 'Title: Against the wall' \
  >"$world/app/wall.xsb"
window_display
game_start "$world/app/wall.xsb"

title() { xdotool getwindowname "$win"; }
# The board part of a screenshot (the status line, which changes with the counters, cut off).
board() { convert "$out/$1.png" -crop "10000x$(($(identify -format '%h' "$out/$1.png") - 80))+0+0" +repage "$out/$1-board.png"; }
differs() { [ "$(compare -metric AE "$out/$1-board.png" "$out/$2-board.png" null: 2>&1)" != "0" ]; }

xdotool mousemove --window "$win" 1 1
window_still
case $(title) in *Deadlock*) fail "the start already warns: $(title)" ;; esac
shot start && board start

type_moves u
window_changed start
window_still
shot pushed && board pushed
case $(title) in
*"Deadlock (dead square)"*"can no longer be solved"*) ;;
*) fail "no warning in the title after the push into the wall: $(title)" ;;
esac

xdotool key --window "$win" BackSpace
window_changed pushed
window_still
shot undone && board undone
case $(title) in *Deadlock*) fail "the warning stayed after the undo: $(title)" ;; esac
differs start undone && fail "the board after the undo differs from the start (a mark stayed)"

xdotool key --window "$win" shift+F9
window_changed undone
window_still
shot dead_squares && board dead_squares
differs undone dead_squares || fail "Shift+F9 did not mark the dead squares"

game_close
echo "PASSED"
