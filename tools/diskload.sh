#!/usr/bin/env bash
# Keeps the disk busy the way a build beside the game does: writers that each write a file of MB
# megabytes, fsync it and remove it, over and over, until stopped (Ctrl-C or kill). Used to
# measure the store's slowest write under disk load (bench_prefs' latency runs keep their store in
# the temporary folder, so DIR defaults to it).
#   tools/diskload.sh [DIR] [MB] [WRITERS]        e.g. taskset -c 14 tools/diskload.sh &
set -euo pipefail
dir=${1:-${TMPDIR:-/tmp}}
mb=${2:-64}
writers=${3:-2}
work=$(mktemp -d "$dir/nw-diskload-XXXXXX")
pids=()
stop() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 0' INT TERM
for ((w = 0; w < writers; ++w)); do
    (
        trap 'exit 0' TERM
        while :; do
            dd if=/dev/zero of="$work/$w" bs=1M count="$mb" conv=fsync status=none
            rm -f "$work/$w"
        done
    ) &
    pids+=($!)
done
echo "diskload: $writers writer(s) of $mb MB with fsync in $work (pid $$)" >&2
wait
