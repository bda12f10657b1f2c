#!/bin/sh
# Runs one libFuzzer target of build/fuzz (make fuzz) from its kept corpus, then merges what
# grew back into fuzz/corpus/TARGET, minimized.
#
#   tools/run-fuzz.sh TARGET [SECONDS] [EXTRA SEED FOLDER]...
#
# TARGET is a file name of fuzz/ without "_fuzz.cpp" (level_reader, language_file, block_store,
# solution_database, paste, progress). It runs one process at the lowest priority; its log is
# build/fuzz/TARGET.log. A crash leaves its input as build/fuzz/crash-* and fails the script.
# RUNS=N stops the run after N inputs when that comes before SECONDS.
set -eu
cd "$(dirname "$0")/.."
target=$1
seconds=${2:-600}
shift; [ $# -gt 0 ] && shift
binary=build/fuzz/fuzz/${target}_fuzz
[ -x "$binary" ] || { echo "no $binary: run make fuzz first" >&2; exit 2; }
kept=fuzz/corpus/$target
work=build/fuzz/corpus-$target
mkdir -p "$kept" "$work"
status=0
nice -n 19 "$binary" -max_total_time="$seconds" -print_final_stats=1 -runs=${RUNS:--1} -artifact_prefix=build/fuzz/ \
    -max_len=${MAX_LEN:-4096} -timeout=20 -rss_limit_mb=1024 "$work" "$kept" "$@" \
    > "build/fuzz/$target.log" 2>&1 || status=$?
# Keep a minimal set that reaches the same coverage: merge into a fresh folder, then replace.
fresh=build/fuzz/merged-$target
rm -rf "$fresh"; mkdir -p "$fresh"
nice -n 19 "$binary" -merge=1 -max_len=${MAX_LEN:-4096} -timeout=20 "$fresh" "$kept" "$work" \
    > "build/fuzz/$target.merge.log" 2>&1
rm -rf "$kept"; mv "$fresh" "$kept"
grep -E 'inline 8-bit counters' "build/fuzz/$target.log" | head -1
grep -E '^#[0-9]+.*(DONE|cov:)' "build/fuzz/$target.log" | tail -1
grep -E 'stat::(number_of_executed_units|average_exec_per_sec)' "build/fuzz/$target.log"
echo "kept $(ls "$kept" | wc -l) inputs in $kept"
exit $status
