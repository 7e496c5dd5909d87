#!/usr/bin/env bash
# Installs what building and running the program need, builds the two programs (no tests, no
# benchmarks) and starts the window program on the built-in simulated instrument. Without a
# display it runs a short demonstration with the command-line tool.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_TARGETS="talvo-lcr talvo-lcr-cli" scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/talvo-lcr --simulate "$@"
fi
echo "No display found: running a short demonstration with the command-line tool on the simulated instrument instead." >&2
cli=build/bin/talvo-lcr-cli
set -x
"$cli" identify --port sim
"$cli" measure --port sim --params Cs,D --monitor
"$cli" settings --port sim
"$cli" sweep --port sim --auto 100,100000,7,log --note "run.sh demonstration"
"$cli" runs --note "run.sh demonstration"
