#!/usr/bin/env bash
# The suite built with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/):
#   tools/sanitize.sh [ctest options]              everything, e.g. -R Prefs
#   tools/sanitize.sh --no-window [ctest options]  only the test folders that open no window and
#                                                  no GL (what CI runs): builds just those
# Any report fails the test it came from; reports are also kept in build-asan/sanitizer-reports/.
# The GL driver's own leaks are suppressed (tools/sanitizers/lsan.supp); the driver is preloaded
# so that it is still loaded at exit, where the leak check names it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# core: scenes, prefabs, scripts, the scheduler; prefs: the store and `nightward prefs` (headless);
# physics: bodies, rays, the navmesh bake; ui: widgets, input tapes, audio on the dummy driver; net.
no_window_areas=(core prefs physics ui net)
targets=()
labels=()
if [ "${1:-}" = "--no-window" ]; then
  shift
  for area in "${no_window_areas[@]}"; do targets+=(test_"$area"); done
  targets+=(nightward nw_full_disk)  # the prefs tests run the game binary, some on a full disk
  labels=(-L "^($(IFS='|'; echo "${no_window_areas[*]}"))\$")
fi
bash "$here/tools/setup.sh"
build="$here/build-asan"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNW_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" ${targets[@]:+--target "${targets[@]}"}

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
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" ${labels[@]:+"${labels[@]}"} "$@"
rc=$?
set -e
count=$(find "$reports" -type f | wc -l)
echo "sanitizer reports: $count (in $reports)"
[ "$rc" -eq 0 ] && [ "$count" -eq 0 ]
