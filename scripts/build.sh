#!/usr/bin/env bash
# Configures and builds everything into build/ (RelWithDebInfo unless BUILD_TYPE says otherwise),
# or only the targets that BUILD_TARGETS names (separated by blanks).
# SANITIZE=thread or SANITIZE=address (with undefined behaviour) builds into build-tsan/ or
# build-asan/ instead. CONFIGURE_ONLY=1 stops after the configure step. ccache, where installed, keeps rebuilds of unchanged sources cheap.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Worktrees beside this one share hits: paths relative to the parent folder, and the build
  # folder left out of the hash.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
fi
type=${BUILD_TYPE:-RelWithDebInfo}
case "${SANITIZE:-}" in
  "") dir=build ;;
  thread) dir=build-tsan type=${BUILD_TYPE:-Debug} ;; # with -O1 (see CMakeLists.txt)
  address) dir=build-asan type=${BUILD_TYPE:-Debug} ;;
  *) echo "SANITIZE takes thread or address, not \"$SANITIZE\"" >&2; exit 1 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
  -DLCR_SANITIZE="${SANITIZE:-}" "${launcher[@]}" >/dev/null
[ -n "${CONFIGURE_ONLY:-}" ] && exit 0
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
