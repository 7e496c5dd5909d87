#!/usr/bin/env bash
# Configures and builds everything into build/ (RelWithDebInfo unless BUILD_TYPE says otherwise).
# ccache, where installed, keeps rebuilds of unchanged sources cheap.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Worktrees beside this one share hits: paths relative to the parent folder, and the build
  # folder left out of the hash.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" >/dev/null
cmake --build build -j "$(nproc)"
