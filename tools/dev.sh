#!/usr/bin/env bash
# The two set-up commands of the README:
#   tools/dev.sh play [nightward options]   install what is missing, build, start the game
#   tools/dev.sh test                       install what is missing, build, run every test
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-play}
shift || true

bash "$here/tools/setup.sh"
build="$here/build"
jobs=$(nproc)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

case "$mode" in
  play)
    exec "$build/nightward" "$@"
    ;;
  test)
    # Window tests render offscreen (no X server needed); audio uses the dummy driver.
    export SDL_AUDIODRIVER=dummy
    unset NW_UPDATE_REFERENCES  # a test run checks the reference pictures, never rewrites them
    ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
    ;;
  *)
    echo "usage: tools/dev.sh play [options] | tools/dev.sh test" >&2
    exit 2
    ;;
esac
