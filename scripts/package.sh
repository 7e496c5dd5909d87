#!/usr/bin/env bash
# Builds the Debian package (build/package/talvo-lcr_VERSION-REVISION_ARCH.deb) and checks it with
# lintian --pedantic: any error or warning fails; pedantic and informational notes are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v lintian >/dev/null || ! command -v appstreamcli >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends lintian appstream
fi
scripts/build.sh
out=$(pwd)/build/package
rm -rf "$out"
(cd build && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/talvo-lcr_*.deb)
echo "Built $deb"
appstreamcli validate --no-net --pedantic packaging/org.talvo.talvo_lcr.metainfo.xml
lintian --pedantic --display-info --fail-on error,warning "$deb"
echo "lintian: no errors and no warnings in $(basename "$deb")."
