#!/usr/bin/env bash
# Fails when a C++ source differs from the style that .clang-format describes.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --style=file --dry-run -Werror
echo "Formatting: every source file matches .clang-format."
