#!/usr/bin/env bash
# The bot's table: every difficulty over SEEDS seeds (default 20), victories and days used.
#   bash tools/bot_table.sh [SEEDS] [BUILD_DIR]
# Each run starts on a fresh save in a scratch folder; the per-run reports go to $OUT (default
# a temporary folder) so a loss can be read back day by day.
set -euo pipefail
SEEDS=${1:-20}
BUILD=${2:-build}
OUT=${OUT:-$(mktemp -d)}
mkdir -p "$OUT"
BIN="$BUILD/nightward"
[ -x "$BIN" ] || { echo "no $BIN: build first (cmake --build $BUILD)" >&2; exit 2; }
names=(easy normal hard ghost)
budgets=("none" 10 5 "none")
printf '| difficulty | victories | days median | days worst | budget | what beat it |\n'
printf '|---|---|---|---|---|---|\n'
for d in 0 1 2 3; do
  wins=0; days=(); lost=()
  for seed in $(seq 1 "$SEEDS"); do
    dir="$OUT/d$d-s$seed"; rm -rf "$dir"
    report="$OUT/d$d-s$seed.txt"
    if "$BIN" --bot --headless --difficulty "$d" --seed "$seed" --data-dir "$dir" >"$report" 2>"$OUT/d$d-s$seed.trace"; then
      wins=$((wins + 1))
      days+=("$(grep -c '^day ' "$report")")
    else
      # The commonest way its days ended.
      lost+=("$(grep '^day ' "$report" | sed 's/.*  end \([a-z ]*\)  game.*/\1/' | sort | uniq -c | sort -rn | head -1 | awk '{$1=""; print substr($0,2)}')")
    fi
  done
  median="-"; worst="-"
  if [ ${#days[@]} -gt 0 ]; then
    sorted=($(printf '%s\n' "${days[@]}" | sort -n))
    median=${sorted[$(( (${#sorted[@]} - 1) / 2 ))]}
    worst=${sorted[-1]}
  fi
  beat="-"
  [ ${#lost[@]} -gt 0 ] && beat=$(printf '%s\n' "${lost[@]}" | sort | uniq -c | sort -rn | awk '{n=$1; $1=""; printf "%s%s x%d", (NR>1?", ":""), substr($0,2), n}')
  printf '| %s | %d of %d | %s | %s | %s | %s |\n' "${names[$d]}" "$wins" "$SEEDS" "$median" "$worst" "${budgets[$d]}" "$beat"
done
echo "reports: $OUT" >&2
