#!/usr/bin/env bash
# Runs the command-line examples of the README, as a newcomer would type them, and checks that
# each one ends well and writes what it says. The examples are the shell block that follows the
# marker line "<!-- examples: tests/cli/readme_examples.sh -->".
#
# What a newcomer has and this machine has not is given in their place:
# - the meter on /dev/ttyUSB0 is a simulated one on a pseudo-terminal;
# - the Enter key presses of `acquire` are three empty lines on standard input;
# - the examples that write into Calc go to a headless office that this script starts with a
#   private profile (as a user's open office, it is shared: the cursor examples need one);
# Usage: readme_examples.sh README BIN_DIR WORK_FOLDER
set -euo pipefail
readme=$1
bin=$2
work=$3
rm -rf "$work"
mkdir -p "$work/home"
cd "$work"
export PATH="$bin:$PATH" HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
unset DISPLAY WAYLAND_DISPLAY

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The examples, one command per entry: continuation lines joined.
mapfile -t examples < <(awk '
  /<!-- examples: tests\/cli\/readme_examples.sh -->/ { marked = 1; next }
  marked && /^```sh/ { inside = 1; next }
  inside && /^```/ { exit }
  inside {
    if (sub(/\\[ \t]*$/, "")) { pending = pending $0; next }
    print pending $0; pending = ""
  }' "$readme")
((${#examples[@]} >= 10)) || fail "found ${#examples[@]} examples in $readme"

pids=()
officeGroup=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n "$officeGroup" ]] && kill -TERM -- "-$officeGroup" 2>/dev/null || true
  # Ends anything the group left, after a moment for the office to save its profile.
  if [[ -n "$officeGroup" ]]; then
    sleep 1
    kill -KILL -- "-$officeGroup" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# The first line a background program writes to FILE, waited for.
firstLine() {
  local tries
  for ((tries = 0; tries < 200; tries++)); do
    [[ -s "$1" ]] && head -n 1 "$1" && return 0
    sleep 0.05
  done
  fail "$1 stayed empty"
}

talvo-lcr-cli simulate --model 7680 >meter.txt &
pids+=($!)
meter=$(firstLine meter.txt)

pipe="talvo_lcr_readme_$$"
soffice=$(command -v soffice || echo /usr/lib/libreoffice/program/soffice)
[[ -x "$soffice" ]] || fail "soffice not found (Debian package libreoffice-calc)"
setsid "$soffice" "--accept=pipe,name=$pipe;urp;StarOffice.ComponentContext" --headless \
  --norestore --nologo --nodefault "-env:UserInstallation=file://$work/office-profile" \
  >office.log 2>&1 </dev/null &
officeGroup=$!

printf '\n\n\n' >enter.txt # three presses of Enter

# The office answers once its pipe exists.
for ((tries = 0; tries < 600; tries++)); do
  [[ -S "/tmp/OSL_PIPE_$(id -u)_$pipe" ]] && break
  sleep 0.1
done
[[ -S "/tmp/OSL_PIPE_$(id -u)_$pipe" ]] || fail "the office did not open its pipe; see $work/office.log"

for example in "${examples[@]}"; do
  command=${example//\/dev\/ttyUSB0/$meter}
  if [[ "$command" == *"--sheet "* ]]; then
    command="${command%%#*} --office-pipe $pipe"
  fi
  echo "== $example"
  if [[ "$command" =~ \&[[:space:]]*(#.*)?$ ]]; then
    eval "$command" # the simulated meter in the background
    pids+=($!)
    continue
  fi
  input=/dev/null
  [[ "$command" == *"talvo-lcr-cli acquire"* ]] && input=enter.txt
  status=0
  eval "$command" <"$input" >out.txt 2>err.txt || status=$?
  cat out.txt err.txt
  ((status == 0)) || fail "exit $status from: $command"
done

# The files that the examples name hold what they say.
sim=$(firstLine sim.txt)
[[ -c "$sim" ]] || fail "sim.txt does not start with a device: $sim"
[[ $(grep -c . freq.csv) -eq 40 ]] || fail "freq.csv: $(grep -c . freq.csv) lines, not 8 + 1 + 31"
grep -q '^Frequency,' freq.csv || fail "freq.csv has no header"
[[ $(grep -c . log.csv) -gt 20 ]] || fail "log.csv holds $(grep -c . log.csv) lines"
[[ $(grep -c . rows.csv) -eq 4 ]] || fail "rows.csv: header and three rows expected"
grep -q '^Frequency,Rs,X' cell.csv || fail "cell.csv has no header of Rs and X"
grep -q '^data,points,R0 (ohm),' coils.csv || fail "coils.csv has no table header"
[[ $(grep -c '^coil.*,valid,' coils.csv) -eq 2 ]] || fail "coils.csv: two fitted coils expected"
# The last example lists the coil's run from the catalogue of runs, with its 61 points.
python3 - <<'EOF' || fail "runs --note L1 --json: $(cat out.txt)"
import json
runs = json.load(open("out.txt"))
assert len(runs) == 1 and runs[0]["points"] == 61 and runs[0]["status"] == "complete", runs
EOF
for picture in freq.svg coil.svg; do
  grep -q '<svg' "$picture" || fail "$picture is no SVG picture"
done
python3 - <<'EOF' || fail "freq.xlsx"
import zipfile
with zipfile.ZipFile("freq.xlsx") as book:
    names = book.namelist()
assert any(n.startswith("xl/charts/") for n in names), "no chart in freq.xlsx"
EOF
echo "All ${#examples[@]} README examples ran."
