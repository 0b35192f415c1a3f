#!/usr/bin/env bash
# Fuzzes one reader with libFuzzer (clang, AddressSanitizer + UndefinedBehaviorSanitizer):
#   tools/fuzz.sh TARGET SECONDS [JOBS]     TARGET: scene | script | recording | store
# The build goes to build-fuzz/; the working corpus, grown from the project's own files, to
# build-fuzz/corpus/TARGET (kept between runs); a crashing input to build-fuzz/crashes/TARGET,
# with a non-zero exit. The last line says how many inputs ran, how long, the coverage and crashes.
# NW_FUZZ_MAX_LEN caps the input size (default 16384 bytes; smaller runs faster).
# NW_FUZZ_SEED=N runs one process from a fixed seed, so a run is the same inputs in the same order
# wherever it runs (CI uses it: a shorter run on a slower machine tries a prefix of ours).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-}
seconds=${2:-}
jobs=${3:-1}
case "$target" in scene | script | recording | store) ;; *)
  echo "usage: tools/fuzz.sh scene|script|recording|store SECONDS [JOBS]" >&2
  exit 2
  ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number (got '$seconds')" >&2; exit 2; }
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a whole number above 0 (got '$jobs')" >&2; exit 2; }

bash "$here/tools/setup.sh" clang libclang-rt-14-dev  # libFuzzer and the sanitizers' runtimes
build="$here/build-fuzz"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNW_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "fuzz_$target"

corpus="$build/corpus/$target"
crashes="$build/crashes/$target"
mkdir -p "$corpus" "$crashes"
seed() { for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$corpus/" || true; done; }
case "$target" in
  scene) seed "$here"/assets/scenes/*.json "$here"/tests/fixtures/*.json; find "$here/assets/prefabs" -name '*.json' -exec cp -n {} "$corpus/" \; ;;
  script) seed "$here"/tests/fixtures/*.nws ;;
  *) ;;
esac
seed "$here/tests/fuzz/seeds/$target"/*

# The store target writes its scratch store into memory when it can.
export NW_FUZZ_SCRATCH=${NW_FUZZ_SCRATCH:-$([ -d /dev/shm ] && echo /dev/shm || echo /tmp)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
log="$build/fuzz-$target.log"
cd "$crashes"
set +e
# -fork runs JOBS workers and survives none of their crashes quietly: each is reported and kept.
if [ -n "${NW_FUZZ_SEED:-}" ]; then
  [[ "$NW_FUZZ_SEED" =~ ^[1-9][0-9]*$ ]] || { echo "NW_FUZZ_SEED must be a whole number above 0 (got '$NW_FUZZ_SEED')" >&2; exit 2; }
  mode=(-seed="$NW_FUZZ_SEED")
else
  mode=(-fork="$jobs" -ignore_crashes=0)
fi
"$build/fuzz_$target" "${mode[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -max_len="${NW_FUZZ_MAX_LEN:-16384}" -dict="$here/tests/fuzz/$target.dict" -close_fd_mask=3 -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1
rc=$?
set -e
last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
runs=$(echo "$last" | sed -nE 's/^#([0-9]+).*/\1/p')
cov=$(echo "$last" | sed -nE 's/.* cov: ([0-9]+).*/\1/p')
found=$(find "$crashes" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
echo "fuzz $target: ${runs:-0} inputs in ${seconds} s with $jobs job(s), coverage ${cov:-?} edges, $found crash(es); log $log"
if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
  grep -E 'ERROR|SUMMARY|==[0-9]+==' "$log" | head -20 >&2 || true
  exit 1
fi
