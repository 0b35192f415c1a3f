#!/usr/bin/env bash
# The whole suite built with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/):
#   tools/sanitize.sh [ctest options]         e.g. -R Prefs, or -E 'Offscreen|Window' for no GL
# Any report fails the test it came from; reports are also kept in build-asan/sanitizer-reports/.
# The GL driver's own leaks are suppressed (tools/sanitizers/lsan.supp); the driver is preloaded
# so that it is still loaded at exit, where the leak check names it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup.sh"
build="$here/build-asan"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNW_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

reports="$build/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -1 || true)
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:verify_asan_link_order=0:log_exe_name=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$here/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
[ -n "$driver" ] && export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
export SDL_AUDIODRIVER=dummy
unset NW_UPDATE_REFERENCES
set +e
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
rc=$?
set -e
count=$(find "$reports" -type f | wc -l)
echo "sanitizer reports: $count (in $reports)"
[ "$rc" -eq 0 ] && [ "$count" -eq 0 ]
