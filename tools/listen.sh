#!/usr/bin/env bash
# Renders what the game plays through SDL's disk audio driver and draws its spectrogram.
#   tools/listen.sh BUILD OUT_PREFIX [nightward options...]
#   tools/listen.sh build /tmp/ward --scene MainGame --seconds 20 --set difficulty=3
# writes OUT_PREFIX.wav (44.1 kHz stereo) and OUT_PREFIX.png, and prints the RMS level.
# The game's clock runs its own pace offscreen; the audio device runs in real time.
set -euo pipefail
build=$1 out=$2
shift 2
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
data=$(mktemp -d)
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
  "$build/nightward" --windowed --size 640x360 --data-dir "$data" "$@" 2>/dev/null
rm -rf "$data"
# The game mixes in float (its limiter keeps it under full scale); the WAV is 16-bit.
sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$raw" -b 16 "$out.wav"
sox "$out.wav" -n remix 1,2 spectrogram -x 1200 -y 320 -z 90 -t "$(basename "$out")" -o "$out.png"
sox "$out.wav" -n remix 1,2 stats 2>&1 | grep -E "RMS lev dB|Pk lev dB"
