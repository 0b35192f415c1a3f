#!/usr/bin/env bash
# Soak: DAYS days in a row on one fresh data folder, dying and winning by script, the store
# checked after each day (tools/soak/main.cpp); under AddressSanitizer + UndefinedBehaviorSanitizer.
#   tools/soak.sh [DAYS]        (default 1000; reports in build-asan/soak-reports/)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
days=${1:-1000}
[[ "$days" =~ ^[1-9][0-9]*$ ]] || { echo "DAYS must be a whole number above 0 (got '$days')" >&2; exit 2; }
bash "$here/tools/setup.sh"
build="$here/build-asan"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNW_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"  # all: the game needs its generated sounds too
reports="$build/soak-reports"
data="$build/soak-data"
rm -rf "$reports" "$data" && mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
export SDL_AUDIODRIVER=dummy
set +e
time "$build/nw_soak" "$days" --data-dir "$data"
rc=$?
set -e
count=$(find "$reports" -type f | wc -l)
echo "soak: exit $rc, sanitizer reports: $count (in $reports)"
[ "$rc" -eq 0 ] && [ "$count" -eq 0 ]
