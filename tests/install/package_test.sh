#!/usr/bin/env bash
# Builds the Debian package with CPack into a temporary folder and checks its declared
# dependencies and its contents; the programs unpacked from it run.
# Usage: package_test.sh BUILD_DIR VERSION_TEXT
set -euo pipefail
build=$1 version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A program this check runs, or a failure that names the Debian package to install.
need() { command -v "$1" >/dev/null || fail "$1 is not installed (Debian package $2; scripts/install-deps.sh installs it)"; }
need dpkg-deb dpkg

"${CPACK:-cpack}" -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" ||
  { cat "$out/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$out"/talvo-lcr_*.deb)
info=$(dpkg-deb --info "$deb")
echo "$info"
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins \
  fonts-liberation2 libqt6sql6 libqt6sql6-sqlite; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb --field "$deb" Recommends)" = "libreoffice-calc, libqt6sql6-psql" ] || fail "Recommends"
grep -q ';' <<<"$(dpkg-deb --field "$deb" Description)" && fail "Description garbled"

contents=$(dpkg-deb --contents "$deb")
for path in usr/bin/talvo-lcr usr/bin/talvo-lcr-cli usr/share/talvo-lcr/lcr.html \
  usr/share/applications/talvo-lcr.desktop usr/share/icons/hicolor/scalable/apps/talvo-lcr.svg \
  usr/share/man/man1/talvo-lcr-cli.1.gz usr/share/doc/talvo-lcr/copyright \
  usr/share/metainfo/org.talvo.talvo_lcr.metainfo.xml usr/share/bash-completion/completions/talvo-lcr-cli; do
  grep -q "\./$path" <<<"$contents" || fail "$path not in the package"
done

dpkg-deb -x "$deb" "$out/root"
[ "$("$out/root/usr/bin/talvo-lcr-cli" --version)" = "talvo-lcr-cli $version" ] ||
  fail "unpacked talvo-lcr-cli --version"
echo "Package $(basename "$deb") built and checked."
