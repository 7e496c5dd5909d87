#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libqcustomplot-dev
  libreoffice-calc libreoffice-dev python3-openpyxl
  libgl1-mesa-dev xvfb xdotool x11-apps fonts-dejavu-core fonts-liberation2
  clang-format ccache
  libeigen3-dev clang python3-scipy
  desktop-file-utils man-db dpkg-dev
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
