#!/bin/bash
# tekamora-cli under a file size limit (prlimit --fsize set to the player file's size): a write
# past the limit fails like a full disk, so `db import` exits 3 and names the cause instead of
# dying of SIGXFSZ; the file it could not grow still checks clean. Then `db import` into a damaged
# file exits 3 and says the file is damaged, and `db salvage` brings it back.
#   import_size_limit_test.sh TEKAMORA_CLI WORK_DIR
set -u
cli=$1
work=$2
command -v prlimit > /dev/null || { echo "no prlimit: skipped"; exit 77; }
rm -rf "$work"; mkdir -p "$work"; cd "$work" || exit 1
fail() { echo "FAIL: $*"; cat err.txt 2> /dev/null; exit 1; }

printf '#######\r\n#@$  .#\r\n# $  .#\r\n#######\r\nSolution: RRRllldRRR\r\n\r\n' > one.txt
printf '########\r\n#@$   .#\r\n# $   .#\r\n########\r\nSolution: RRRRlllldRRRR\r\n\r\n' > two.txt
"$cli" db import Ann.SokoInfo one.txt > out.txt 2> err.txt || fail "first import"
size=$(stat -c %s Ann.SokoInfo)

prlimit --fsize="$size" "$cli" db import Ann.SokoInfo two.txt > out.txt 2> err.txt
status=$?
[ "$status" -eq 3 ] || fail "import past the size limit exited $status, not 3"
grep -q "disk full" err.txt || fail "the cause is not named"
[ "$(stat -c %s Ann.SokoInfo)" -eq "$size" ] || fail "the file grew past the limit"
"$cli" db check Ann.SokoInfo > out.txt 2> err.txt || fail "the file does not check clean"

# A cut-off file: import refuses, salvage restores.
head -c $((size - 8)) Ann.SokoInfo > Cut.SokoInfo
"$cli" db import Cut.SokoInfo two.txt > out.txt 2> err.txt
status=$?
[ "$status" -eq 3 ] || fail "import into a damaged file exited $status, not 3"
grep -q "damaged" err.txt || fail "import into a damaged file does not say so"
"$cli" db salvage Cut.SokoInfo Saved.SokoInfo > out.txt 2> err.txt || fail "salvage"
ls Saved.SokoInfo Cut.SokoInfo.damaged-* > /dev/null || fail "salvage did not keep both files"
"$cli" db check Saved.SokoInfo > out.txt 2> err.txt || fail "the salvaged file does not check clean"
echo "ok"
