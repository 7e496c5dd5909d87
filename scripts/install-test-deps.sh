#!/usr/bin/env bash
# Installs what building and running need (scripts/install-deps.sh) and what the tests, the
# sanitizer runs, the fuzzing, the benchmarks' reference, the package check and the catalogue's server tests add.
set -euo pipefail
test_packages=(
  python3-openpyxl xvfb xdotool x11-apps
  clang-format ccache
  clang python3-scipy
  desktop-file-utils man-db dpkg-dev
  postgresql
)
exec "$(dirname "$0")/install-deps.sh" "${test_packages[@]}"
