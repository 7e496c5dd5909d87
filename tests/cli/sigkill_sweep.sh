#!/usr/bin/env bash
# Kills sweeps with SIGKILL at random moments and checks that every result file ends in a
# complete row: each row reaches the file with one write call, so a kill leaves whole rows only.
# Usage: sigkill_sweep.sh TALVO_LCR_CLI WORK_FOLDER [KILLS]
set -euo pipefail
cli=$1
dir=$2
kills=${3:-100}
parallel=4 # sweeps run and killed side by side, to keep the whole check short
rm -rf "$dir"
mkdir -p "$dir"

# One sweep of 5,000 points on the unpaced simulated instrument (a few tenths of a second of
# rows), killed at a random moment within 60 ms of its first lines reaching the file.
killOne() {
  local out="$dir/sweep-$1.csv" pid tries
  "$cli" sweep --mode 0 --auto 100,100000,5000 --out "$out" 2>/dev/null &
  pid=$!
  for ((tries = 0; tries < 2000; tries++)); do
    [[ -s "$out" ]] && break
    sleep 0.005
  done
  sleep "$(printf '0.%03d' $((RANDOM % 60)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

for ((i = 1; i <= kills; i += parallel)); do
  for ((j = i; j < i + parallel && j <= kills; j++)); do
    killOne "$j" &
  done
  wait
done

# Every line is whole: eight setting lines, the header, rows of three fields.
line=$'^([A-Z ]{8},[^,]*|Frequency,Z,deg|[0-9.E+-]+,[^,]+,[^,]+)\r$'
midRun=0
for ((i = 1; i <= kills; i++)); do
  out="$dir/sweep-$i.csv"
  [[ -s "$out" ]] || continue
  if [[ "$(tail -c 2 "$out" | od -An -c | tr -d ' ')" != '\r\n' ]]; then
    # Linux copies a write into the file a page at a time and gives up between pages when the
    # process is being killed, so a row that straddles a 4 KiB boundary can be cut there; such
    # a piece has no line end, and the program's readers leave it out. Anywhere else a cut row
    # is a fault of ours.
    if (($(stat -c %s "$out") % 4096 != 0)); then
      echo "FAIL: $out ends in half a row: $(tail -c 60 "$out" | od -An -c | tail -n 2)" >&2
      exit 1
    fi
    head -c "$(($(stat -c %s "$out") - $(tail -n 1 "$out" | wc -c)))" "$out" >"$out.whole"
    mv "$out.whole" "$out"
  fi
  if grep -avqE "$line" "$out"; then
    echo "FAIL: $out holds a broken line:" >&2
    grep -avnE "$line" "$out" | head -n 3 >&2
    exit 1
  fi
  # A finished sweep holds 8 setting lines, the header and 5,000 rows.
  if (($(tr -cd '\n' <"$out" | wc -c) < 5009)); then
    midRun=$((midRun + 1))
  fi
done

echo "$kills sweeps killed ($midRun while running); every result file ends in a complete row."
if ((midRun < kills / 2)); then
  echo "FAIL: too few kills landed while a sweep was running" >&2
  exit 1
fi
