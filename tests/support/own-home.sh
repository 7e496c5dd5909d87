#!/usr/bin/env bash
# Runs one test with a home and XDG folders of its own, made fresh for the run and removed
# after it, so no test reads or writes the user's real settings, data or recovery files.
set -u
top=$(mktemp -d "${TMPDIR:-/tmp}/lcr-test-home.XXXXXX") || exit 1
trap 'rm -rf "$top"' EXIT
mkdir -p "$top/home" "$top/config" "$top/data" "$top/cache" "$top/state" "$top/runtime"
chmod 700 "$top/runtime"
export HOME="$top/home" XDG_CONFIG_HOME="$top/config" XDG_DATA_HOME="$top/data" \
  XDG_CACHE_HOME="$top/cache" XDG_STATE_HOME="$top/state" XDG_RUNTIME_DIR="$top/runtime"
"$@"
