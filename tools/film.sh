#!/usr/bin/env bash
# Films a run of the game into an MP4 (H.264 + AAC, 30 frames a second) and, if asked, a cut of
# its highlights. The run is drawn in an offscreen window on the fixed clock: a recording
# (--replay FILE), a scenario script (--script FILE) or the bot (--bot), with the game's own
# options after "--":
#   tools/film.sh [--size WxH] [--build DIR] [--highlights CUT.mp4] OUT.mp4 -- NIGHTWARD_OPTIONS...
#   tools/film.sh --highlights CUT.mp4 --from FILM.mp4      (cuts a film made before, by its marks)
# e.g.
#   tools/film.sh --highlights docs/film/highlights.mp4 /tmp/run.mp4 -- --seed 7 --replay run.rec
# Beside OUT.mp4 go OUT.marks.txt (the way out's moments: film frame, seconds, name) and, with
# --highlights, the cut: windows round the first storage opened, the Nurse's first chase, the first
# capture, the cage shot, the generator started, the Nurse stunned, the main key taken and the
# exit, in the order they happen, joined with short fades.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
size=1280x720
build="$here/build"
cut=""
from=""
usage() {
  echo "usage: tools/film.sh [--size WxH] [--build DIR] [--highlights CUT.mp4] OUT.mp4 -- NIGHTWARD_OPTIONS..." >&2
  echo "       tools/film.sh --highlights CUT.mp4 --from FILM.mp4" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=${2:-}; shift 2 ;;
    --build) build=${2:-}; shift 2 ;;
    --highlights) cut=${2:-}; shift 2 ;;
    --from) from=${2:-}; shift 2 ;;
    --) usage ;;
    -*) usage ;;
    *) break ;;
  esac
done
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null || bash "$here/tools/setup.sh" ffmpeg

# Cuts the highlights of film $1 (its marks beside it) into $cut.
highlights() {
  local out=$1 marks="${1%.mp4}.marks.txt" fade=0.4 filter="" inputs="" i=0 windows from to names len fout
  [ -f "$out" ] && [ -f "$marks" ] || { echo "film: no $out with $marks beside it" >&2; exit 2; }
  # The first mark of each moment, seconds before and after it, in the order they happen.
  windows=$(awk -v total="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out")" '
    BEGIN { n = split("storage:7:6 chase:3:9 caught:9:5 cage:8:6 generator:7:7 stun:6:6 key:3:6 exit:8:10", w, " ")
            for (i = 1; i <= n; i++) { split(w[i], f, ":"); before[f[1]] = f[2]; after[f[1]] = f[3] } }
    !($3 in first) { first[$3] = $2 }
    END {
      for (k in first) { if (!(k in before)) continue
        a = first[k] - before[k]; b = first[k] + after[k]; if (a < 0) a = 0; if (b > total) b = total
        printf "%.3f %.3f %s\n", a, b, k } }' "$marks" | sort -n | awk '
    # Windows that meet are joined.
    m > 0 && $1 <= e[m] { if ($2 > e[m]) e[m] = $2; names[m] = names[m] "+" $3; next }
    { m++; s[m] = $1; e[m] = $2; names[m] = $3 }
    END { for (i = 1; i <= m; i++) printf "%.3f %.3f %s\n", s[i], e[i], names[i] }')
  [ -n "$windows" ] || { echo "film: no highlights marked in $marks" >&2; exit 1; }
  while read -r from to names; do
    len=$(awk -v a="$from" -v b="$to" 'BEGIN { printf "%.3f", b - a }')
    fout=$(awk -v l="$len" -v f=$fade 'BEGIN { printf "%.3f", l - f }')
    filter+="[0:v]trim=$from:$to,setpts=PTS-STARTPTS,fade=t=in:st=0:d=$fade,fade=t=out:st=$fout:d=$fade[v$i];"
    filter+="[0:a]atrim=$from:$to,asetpts=PTS-STARTPTS,afade=t=in:st=0:d=$fade,afade=t=out:st=$fout:d=$fade[a$i];"
    inputs+="[v$i][a$i]"
    echo "highlight $i: $names, $from s to $to s"
    i=$((i + 1))
  done <<<"$windows"
  filter+="${inputs}concat=n=$i:v=1:a=1[v][a]"
  mkdir -p "$(dirname "$cut")"
  ffmpeg -loglevel error -y -i "$out" -filter_complex "$filter" -map "[v]" -map "[a]" \
    -c:v libx264 -preset slow -crf 33 -pix_fmt yuv420p -c:a aac -b:a 96k -movflags +faststart "$cut"
  echo "Wrote $cut ($(ffprobe -v error -show_entries format=duration -of csv=p=0 "$cut") s)"
}

if [ -n "$from" ]; then
  [ -n "$cut" ] && [ $# -eq 0 ] || usage
  highlights "$from"
  exit 0
fi
out=${1:-}
[ -n "$out" ] && [ "${2:-}" = "--" ] || usage
shift 2
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "--size must be WIDTHxHEIGHT (got '$size')" >&2; exit 2; }
[ -x "$build/nightward" ] || { echo "no game at $build/nightward: build it first (README)" >&2; exit 2; }

fps=30
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/frames.rgba"
# The encoder reads the frames as the game draws them: nothing raw lands on the disk.
ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgba -s "$size" -r $fps -i "$work/frames.rgba" \
  -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p "$work/video.mp4" &
encoder=$!
set +e
SDL_VIDEODRIVER=offscreen "$build/nightward" --size "$size" --film "$work" "$@"
rc=$?
set -e
exec 3<>"$work/frames.rgba"; exec 3>&-  # lets the encoder go if the game never opened the pipe
wait $encoder || { echo "film: the encoder failed" >&2; exit 1; }
[ $rc -eq 0 ] || { echo "film: the run failed (exit $rc); no film written" >&2; exit $rc; }
mkdir -p "$(dirname "$out")"
ffmpeg -loglevel error -y -i "$work/video.mp4" -i "$work/sound.wav" -c:v copy -c:a aac -b:a 160k \
  -movflags +faststart "$out"
marks="${out%.mp4}.marks.txt"
cp "$work/marks.txt" "$marks"
echo "Wrote $out ($(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out") s) and $marks"
[ -z "$cut" ] || highlights "$out"
