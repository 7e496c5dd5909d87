#!/usr/bin/env bash
# Installs what the build and the tests need, builds, and runs every test through ctest.
# SANITIZE=thread runs the suite under the thread sanitizer (build-tsan/), SANITIZE=address
# under the address and undefined-behaviour sanitizers (build-asan/); the reports that come
# from Qt itself not being instrumented are suppressed by the files in tests/sanitizers/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
scripts/build.sh
dir=build
suppressions="$(pwd)/tests/sanitizers"
case "${SANITIZE:-}" in
  thread)
    dir=build-tsan
    # die_after_fork=0: the office and the X server of the office suites are started by fork
    # and exec from a test process that already runs threads; the child only execs.
    export TSAN_OPTIONS="suppressions=$suppressions/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0"
    ;;
  address)
    dir=build-asan
    export ASAN_OPTIONS="detect_leaks=1 abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
    ;;
esac
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2 "$@"
