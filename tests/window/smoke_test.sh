#!/usr/bin/env bash
# Real-window smoke test: runs the game on a virtual X display with a window manager, in a fresh
# portable folder with empty settings, plays a known solution of the first bundled level with
# the arrow keys and, for two stretches of it, with the mouse (a box push: the box clicked, then
# the cell below it; a walk: the cell clicked), copies the moves (Ctrl+C), pastes a level text
# another program put on the clipboard (Ctrl+V) and copies it back (Ctrl+L), closes the window as
# a user does, and checks what the game left behind: the solution in the player's database and
# the level number in the settings file.
#
#   smoke_test.sh TEKAMORA TEKAMORA_CLI RESOURCES_DIR [OUTPUT_DIR]
#
# Exit 0 passed, 1 failed, 77 skipped (no X server could be started; the reason is printed).
set -uo pipefail

game=$1
cli=$2
resources=$3
out=${4:-$(pwd)/window_smoke}
mkdir -p "$out"

# A moves-optimal solution of Crateline level 1 ("Cherta #56").
solution=lDlDDrrruuLrddlllDldRRdrUUdlluurRlluuurrdLDuulDDDDldRRdrUU

. "$(dirname "$0")/window_lib.sh"
window_world "$game" "$resources"
window_display
game_start

# Where the board is: the first move ("l") takes the man from column 4 to column 3 of row 1 (of
# the level text). The window's pictures before and after differ only where the man's figure
# was and is (the status line below is cut off): two copies of the figure, one tile apart. The
# figure is taken to sit in the middle of its tile.
xdotool mousemove --window "$win" 1 1
window_still
shot before
type_moves "${solution:0:1}"
window_changed before
window_still
shot after
height=$(identify -format '%h' "$out/before.png")
convert "$out/before.png" "$out/after.png" -compose difference -composite \
  -crop "10000x$((height - 80))+0+0" +repage -threshold 0 "$out/moved.png"
read -r moved_w moved_h moved_x moved_y <<<"$(convert "$out/moved.png" -trim -format '%w %h %X %Y' info:)"
moved_x=${moved_x#+} moved_y=${moved_y#+}
# The figures' columns: the second figure starts one tile after the first.
tile=$(convert "$out/moved.png" -trim +repage -scale "${moved_w}x1!" -colorspace gray txt:- |
  awk 'NR > 1 { split($1, at, ","); split($2, v, /[(,]/);
                if (int(v[2]) == 0) gap = 1; else if (gap) { print at[1]; exit } }')
[ -n "$tile" ] && [ "$tile" -gt 4 ] || fail "could not find the board from the first move"
# Two figures side by side, one tile apart: anything else was not the man's step alone.
[ "$moved_h" -le "$tile" ] && [ "$moved_w" -gt "$tile" ] && [ "$moved_w" -le $((2 * tile)) ] ||
  fail "the first move changed a ${moved_w}x${moved_h} area, not two figures ${tile} pixels apart"
left=$((moved_x - (tile - (moved_w - tile)) / 2)) # column 3's left edge
top=$((moved_y - (tile - moved_h) / 2))           # row 1's top edge
# Clicks the middle of column $1, row $2 of the level text with the left button.
click_cell() {
  xdotool mousemove --window "$win" $((left + ($1 - 3) * tile + tile / 2)) \
    $((top + ($2 - 1) * tile + tile / 2)) click 1
  sleep 0.4
}

# "D" with the mouse: select the box below the man, then click the cell below the box.
click_cell 3 2
click_cell 3 3
window_still
type_moves "${solution:2:3}"
# "rrruu" with the mouse: the only shortest walk from (2,4) to (5,2).
click_cell 5 2
window_still
xdotool mousemove --window "$win" 1 1
type_moves "${solution:10}"
import -window root "$out/solved.png" 2>/dev/null

# The clipboard, as other programs see it. Ctrl+C after the solve gives the moves typed, in lines
# of 40.
board() { tr -d '\r' | sed -n 's/[[:space:]]*$//; /^ *#/p'; }
copied=$(clipboard_after ctrl+c | tr -d '\r\n')
[ "$copied" = "$solution" ] || fail "Ctrl+C copied '$copied', expected the moves typed"

# A level text put on the clipboard by another program is pasted with Ctrl+V (on the next
# level: a solved game takes no paste) and copied back with Ctrl+L: the boards agree.
pasted='  #####
###   #
# $ # ##
# #  . #
#    # #
## #   #
 #@  ###
 #####'
xdotool key --window "$win" Return
window_still
printf '%s\n' "$pasted" | xclip -selection clipboard -i
xdotool key --window "$win" ctrl+v
sleep 0.5
window_still
back=$(clipboard_after ctrl+l | board)
[ "$back" = "$(printf '%s\n' "$pasted" | board)" ] ||
  fail "Ctrl+L after pasting gave the board '$back'"
import -window root "$out/pasted.png" 2>/dev/null

game_close

# The solution as the database keeps it: import the same solution into a reference database.
{ sed -n '8,18p' "$resources/Crateline.xsb"; echo "Solution: $solution"; } >"$world/level1.xsb"
"$cli" db import "$world/reference.SokoInfo" "$world/level1.xsb" >/dev/null ||
  fail "the reference import failed"
expected=$("$cli" db dump "$world/reference.SokoInfo" | grep '^Solution: ')
[ -f "$world/app/default.SokoInfo" ] || fail "the player's database default.SokoInfo was not created"
stored=$("$cli" db dump "$world/app/default.SokoInfo" | grep '^Solution: ')
[ -n "$expected" ] || fail "the reference database holds no solution"
[ "$stored" = "$expected" ] || fail "the player's database holds '$stored', expected '$expected'"

[ -f "$settings" ] || fail "no settings file at $settings"
grep -q '^levelNo=1$' "$settings" || fail "the settings file holds no levelNo=1"
echo "passed: the solution is stored, levelNo=1 is kept (screenshot: $out/solved.png)"
exit 0
