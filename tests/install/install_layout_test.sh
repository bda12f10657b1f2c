#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs from it: the programs
# in bin/, the game's files in share/tekamora/, a desktop entry, file types and AppStream data that
# agree with each other, icons of the sizes their folders promise, and the game's command line.
#   install_layout_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
app_id=org.kvt.Tekamora
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
passed=0
failed=0
expect() { # expect DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what"; fi
}

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

for file in bin/tekamora bin/tekamora-cli share/tekamora/Crateline.xsb \
  share/tekamora/TekamoraLng_English.i18n share/tekamora/TekamoraLng_German.i18n \
  share/tekamora/TekamoraHelp_German.txt \
  share/tekamora/skin28.bmp share/tekamora/skin28@2x.bmp \
  share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
  share/mime/packages/$app_id.xml share/icons/hicolor/scalable/apps/$app_id.svg \
  share/doc/tekamora/README.levels.md; do
  expect "$file is installed" test -s "$prefix/$file"
done
expect "the programs are executable" test -x "$prefix/bin/tekamora" -a -x "$prefix/bin/tekamora-cli"

# PNG width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  expect "the ${size}x${size} icon is ${size} pixels" test "$(png_size "$icon" 2>/dev/null)" = "${size}x${size}"
done

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
mime=$prefix/share/mime/packages/$app_id.xml
desktop_value() { sed -n "s/^$1=//p" "$desktop"; }
desktop_types=$(desktop_value MimeType | tr ';' '\n' | sed '/^$/d' | sort)
mime_types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime" | sort)
meta_types=$(sed -n 's/.*<mediatype>\([^<]*\)<.*/\1/p' "$metainfo" | sort)
expect "the desktop entry lists file types" test -n "$desktop_types"
expect "the desktop entry opens exactly the defined file types" test "$desktop_types" = "$mime_types"
expect "the AppStream data names the same file types" test "$meta_types" = "$mime_types"
for glob in '*.xsb' '*.sok' '*.tss'; do
  expect "a file type claims $glob" grep -qF "<glob pattern=\"$glob\"/>" "$mime"
done
expect "the desktop entry starts the game on one file" test "$(desktop_value Exec)" = "tekamora %f"
expect "the desktop entry names the installed icon" test "$(desktop_value Icon)" = "$app_id"
expect "the AppStream data launches the desktop entry" grep -qF "<launchable type=\"desktop-id\">$app_id.desktop<" "$metainfo"
expect "the AppStream data names this version" grep -qF "<release version=\"$version\"" "$metainfo"
expect "the AppStream data has a screenshot" grep -qE '<image>https?://[^<]+\.png</image>' "$metainfo"
expect "no placeholder is left in the AppStream data" bash -c "! grep -q '@[A-Z_]*@' '$metainfo'"
if command -v desktop-file-validate >/dev/null; then
  expect "desktop-file-validate accepts the entry" desktop-file-validate "$desktop"
fi
if command -v appstreamcli >/dev/null; then
  expect "appstreamcli accepts the AppStream data" appstreamcli validate --no-net --no-color "$metainfo" >/dev/null
fi

# The command line of the installed game: each case is arguments, exit status, a line it prints.
game=$prefix/bin/tekamora
run_case() { # run_case STATUS TEXT ARGS...
  local want_status=$1 want_text=$2 output status
  shift 2
  output=$(QT_QPA_PLATFORM=offscreen "$game" "$@" 2>&1)
  status=$?
  [ "$status" -eq "$want_status" ] && grep -qF -- "$want_text" <<<"$output"
}
expect "--version prints the version" run_case 0 "Tekamora $version" --version
expect "-v is --version" run_case 0 "Tekamora $version" -v
expect "--help names the file argument" run_case 0 "[options] [file]" --help
expect "--help works without a display" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$game" --help >/dev/null
expect "an unknown option is refused" run_case 1 "Unknown option 'bogus'" --bogus
expect "two files are refused" run_case 1 "Only one file" one.xsb two.xsb

echo "install layout: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
