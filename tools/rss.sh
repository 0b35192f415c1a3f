#!/usr/bin/env bash
# Where the windowed game's resident memory goes, in one line per part.
#   tools/rss.sh [BUILD] [SECONDS] [nightward options...]     (default: build, 5 s, --scene MainGame)
#   NW_RSS_HEAPTRACK=1 tools/rss.sh ...                        also the heap by caller (needs heaptrack)
# Runs 1280x720 offscreen on two llvmpipe threads, pinned to NW_RSS_CORES (default 0,1), reads
# /proc/PID/smaps after SECONDS and sums its mappings by kind. File pages count only where touched.
set -euo pipefail
build=${1:-build}
seconds=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--scene MainGame)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {  # in a subshell: exec keeps the game's own pid
  exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 taskset -c "${NW_RSS_CORES:-0,1}" \
    "$@" --windowed --size 1280x720 --data-dir "$data" "${args[@]}"
}
(run "$build/nightward" >/dev/null 2>&1) &
pid=$!
sleep "$seconds"
smaps=$(cat /proc/$pid/smaps)
kill $pid; wait $pid 2>/dev/null || true
awk '
  /^[0-9a-f]+-[0-9a-f]+ / {
    perms = $2; name = $6; kind = ""
    if (name == "[heap]") kind = "heap (main arena)"
    else if (name ~ /^\[stack/) kind = "stacks"
    else if (name == "") kind = (perms ~ /x/) ? "JIT code (llvmpipe shaders)" : "anonymous (big mallocs, thread arenas, stacks of threads)"
    else if (name ~ /libLLVM/) kind = "libLLVM (the GL driver'"'"'s compiler)"
    else if (name ~ /dri|gallium|libGL|libEGL|libglapi|libepoxy/) kind = "GL driver (Mesa swrast)"
    else if (name ~ /nightward$/) kind = "nightward"
    else if (name ~ /^\//) kind = "other libraries and files"
    else kind = "other " name
    next
  }
  /^Rss:/ { rss[kind] += $2; total += $2 }
  END {
    printf "%-58s %7.1f MB\n", "resident (RSS)", total / 1024
    n = 0; for (k in rss) order[++n] = k
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (rss[order[j]] > rss[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 1; i <= n; i++) printf "  %-56s %7.1f MB\n", order[i], rss[order[i]] / 1024
  }' <<<"$smaps"

[ "${NW_RSS_HEAPTRACK:-0}" = 1 ] || exit 0
out="$data/heap"
(run heaptrack -o "$out" "$build/nightward" --seconds "$seconds" >/dev/null 2>&1) || true
heaptrack_print -f "$out.zst" -F "$data/stacks" --flamegraph-cost-type peak -p 0 -a 0 -T 0 -l 0 >/dev/null 2>&1
# Each allocation goes to the game's last frame on its stack and what it called: "-> driver" is
# what the GL driver holds for that call (programs, buffers, textures, its JIT and scene bins).
awk '
  {
    cost = $NF; $NF = ""; n = split($0, f, ";"); key = ""
    for (i = n; i >= 1; i--) {
      fr = f[i]; sub(/ \(.*$/, "", fr); sub(/\(.*$/, "", fr)
      if (f[i] ~ /\.(cpp|h)\)/ && fr !~ /^(std::|__gnu|void std::|decltype|operator)/ && f[i] !~ /stl_|alloc/) {
        key = fr; nx = f[i + 1]; callee = (nx ~ /^ *0x/) ? "driver" : nx; sub(/ \(.*$/, "", callee)
        key = key " -> " substr(callee, 1, 40); break
      }
    }
    if (key == "") key = "(before main or no frame of the game)"
    heap[key] += cost; total += cost
  }
  END {
    printf "%-58s %7.1f MB\n", "heap in use at its peak, by caller", total / 1048576
    n = 0; for (k in heap) order[++n] = k
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (heap[order[j]] > heap[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 1; i <= n && i <= 20; i++) printf "  %-56s %7.1f MB\n", substr(order[i], 1, 56), heap[order[i]] / 1048576
  }' "$data/stacks"
