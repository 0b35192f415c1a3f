#!/usr/bin/env bash
# The game in a window on a real X server (Xvfb), driven by xdotool as a player's mouse and keys:
# the mouse turns the view while the pointer is held, Escape pauses, and quick clicks (press and
# release at once, as a touchpad's tap) on the pause menu's buttons all register.
# Usage: tools/xcheck.sh [BUILD_DIR]. Exits 77 (skipped) without Xvfb or xdotool: tools/setup.sh
# installs both.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
game=$build/nightward
pngdiff=$build/nw_pngdiff
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "xcheck: skipped, $tool is missing (bash tools/setup.sh installs it)"; exit 77; }
done
for program in "$game" "$pngdiff"; do
  [ -x "$program" ] || { echo "xcheck: $program is not built"; exit 1; }
done

work=$(mktemp -d)
data=$work/data
xvfb=
player=
cleanup() {
  [ -n "$player" ] && kill "$player" 2> /dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and names it on fd 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "xcheck: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(cat "$work/display")

SDL_AUDIODRIVER=dummy "$game" --windowed --size 1280x720 --data-dir "$data" --seed 7 \
  --set brightnesschecked=1 --set difficulty=0 --scene MainGame > "$work/game.log" 2>&1 &
player=$!
window=$(timeout 20 xdotool search --sync --name '^Night Ward$' | head -1) || true
[ -n "$window" ] || { echo "xcheck: no game window"; cat "$work/game.log"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 4  # the scene loads and the day's banner passes

failed=0
shots=0
# F12 writes the frame to DATA/Screenshots/shot-NNNN.png; waits for it and names it in $file.
shot() {
  shots=$((shots + 1))
  file=$(printf '%s/Screenshots/shot-%04d.png' "$data" "$shots")
  xdotool key F12
  for _ in $(seq 50); do [ -s "$file" ] && break; sleep 0.1; done
  sleep 0.2  # written in full
}
stored() { "$game" prefs --data-dir "$data" get "$1" 2> /dev/null || echo none; }

# Mouse look: the held pointer's motion turns the view; a frame without motion is the yardstick.
shot; still_a=$file
shot; still_b=$file
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative -- 60 0; sleep 0.05; done
sleep 0.3
shot; turned=$file
still=$("$pngdiff" "$still_a" "$still_b")
moved=$("$pngdiff" "$still_b" "$turned")
if awk -v s="$still" -v m="$moved" 'BEGIN { exit !(m > 5 && m > 3 * s + 1) }'; then
  echo "mouse look: the view turned (frames differ by $moved, $still without motion)"
else
  echo "mouse look: FAILED, the view did not turn (frames differ by $moved, $still without motion)"
  failed=1
fi

# Escape pauses: the pause menu darkens the view, and its Settings button answers below.
xdotool key Escape
sleep 0.5
shot; paused=$file
dimmed=$("$pngdiff" "$turned" "$paused")
if awk -v d="$dimmed" 'BEGIN { exit !(d > 5) }'; then
  echo "escape: the pause menu opened (frames differ by $dimmed)"
else
  echo "escape: FAILED, no pause menu (frames differ by $dimmed)"
  failed=1
fi

# Quick clicks: the pause menu's Settings (canvas 640,380 in a 1280x720 window), the Comfort
# tab (640,122), then Invert look (490,310) ten times, each click checked in the store.
xdotool mousemove 640 380 click 1
sleep 0.5
xdotool mousemove 640 122 click 1
sleep 0.5
registered=0
for i in $(seq 10); do
  before=$(stored inverty)
  xdotool mousemove 490 310 click 1
  for _ in $(seq 20); do
    now=$(stored inverty)
    [ "$now" != "$before" ] && break
    sleep 0.1
  done
  if [ "$now" != "$before" ]; then registered=$((registered + 1)); else echo "  click $i: not registered (inverty stayed $before)"; fi
done
echo "quick clicks: $registered of 10 registered"
[ "$registered" -eq 10 ] || failed=1

exit $failed
