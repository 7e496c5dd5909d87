#!/usr/bin/env bash
# Installs the Debian packages that building and running the two programs need, and any
# further packages given as arguments (scripts/install-test-deps.sh gives those of the tests).
set -euo pipefail
packages=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libqcustomplot-dev
  libqt6sql6-sqlite libqt6sql6-psql
  libgl1-mesa-dev libeigen3-dev
  libreoffice-calc libreoffice-dev
  fonts-dejavu-core fonts-liberation2
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
fi
