#!/usr/bin/env bash
# Real-window test of the board drawing: a selected man cycles through his frames (two
# screenshots of his cell taken while he stays selected differ), and with fixed tiles and
# AutoShrink on, a narrow level leaves the window at least as wide as the top strip. Also takes a
# screenshot of the maximized window with the board fitted to it (fitted.png).
#
#   render_test.sh TEKAMORA RESOURCES_DIR [OUTPUT_DIR]
#
# Exit 0 passed, 1 failed, 77 skipped (no X server could be started; the reason is printed).
set -uo pipefail

game=$1
resources=$2
out=${3:-$(pwd)/window_render}
mkdir -p "$out"

. "$(dirname "$0")/window_lib.sh"
window_world "$game" "$resources"
window_display

# ---- 1. The selected man's animation (the board fitted to the window, the default) ----------
# A player who left the window unmaximized: the window keeps its size while the test looks.
mkdir -p "$(dirname "$settings")"
printf '[General]\nzoom=0\n' >"$settings"
# A room with the man at its left and nothing in his way to the right.
cat >"$world/room.xsb" <<'EOF'
#########
#@      #
#   $ . #
#       #
#########
EOF
game_start "$world/room.xsb"
xdotool mousemove --window "$win" 1 1
window_still
# Where he is: one step right changes exactly his old and his new square.
shot room_before
type_moves r
window_changed room_before
window_still
shot room_after
height=$(identify -format '%h' "$out/room_before.png")
convert "$out/room_before.png" "$out/room_after.png" -compose difference -composite \
  -crop "10000x$((height - 60))+0+0" +repage -threshold 0 "$out/moved.png"
read -r moved_w moved_h moved_x moved_y <<<"$(convert "$out/moved.png" -trim -format '%w %h %X %Y' info:)"
moved_x=${moved_x#+} moved_y=${moved_y#+}
[ "${moved_w:-0}" -gt 8 ] && [ "${moved_h:-0}" -gt 4 ] || fail "could not find the man from his first step"
# Inside his new square: just left of the changed area's right edge, at its middle.
man_x=$((moved_x + moved_w - 4))
man_y=$((moved_y + moved_h / 2))
xdotool mousemove --window "$win" "$man_x" "$man_y" click 1
sleep 0.3
xdotool mousemove --window "$win" 1 1
# His squares, while he stays selected: the frames change every 100 ms, one per paint.
crop="${moved_w}x${moved_h}+${moved_x}+${moved_y}"
frames=()
for i in 1 2 3 4; do
  shot "selected$i"
  convert "$out/selected$i.png" -crop "$crop" +repage "$out/man$i.png"
  frames+=("$(convert "$out/man$i.png" -format '%#' info:)")
  sleep 0.23
done
distinct=$(printf '%s\n' "${frames[@]}" | sort -u | wc -l)
[ "$distinct" -gt 1 ] || fail "the selected man shows one frame only (see $out/man1.png .. man4.png)"
game_close

# ---- 2. Fixed tiles with AutoShrink: the window keeps the top strip whole -------------------
# A new player takes his options from the settings file.
rm -f "$world/app/default.SokoInfo"
printf '[General]\nFitBoard=0\nAutoShrink=1\n' >"$settings"
cat >"$world/narrow.xsb" <<'EOF'
#######
#@ $ .#
#######
EOF
game_start "$world/narrow.xsb"
sleep 0.5
shot narrow
width=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
# The strip is 400 dialog units wide: at least 400 pixels at any font (a dialog unit across is a
# quarter of the font's average letter width). Seven columns of the largest skin are 252.
[ -n "$width" ] && [ "$width" -ge 400 ] ||
  fail "the window is $width pixels wide, narrower than the top strip (see $out/narrow.png)"
game_close

# ---- 3. A screenshot: the maximized window with the board fitted --------------------------
printf '[General]\nFitBoard=1\nAutoShrink=0\n' >"$settings"
rm -f "$world/app/default.SokoInfo"
game_start "$world/app/Crateline.xsb"
# A new player starts maximized already; asking again must change nothing.
wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
window_settle
xdotool mousemove --window "$win" 1 1
sleep 0.3
import -window root "$out/fitted.png" 2>/dev/null || fail "import could not grab the screen"
game_close

echo "passed: the selected man animates, the narrow window is $width pixels wide (screenshots in $out)"
exit 0
