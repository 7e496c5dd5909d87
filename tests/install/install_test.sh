#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks what a user
# meets there: both programs with their version, a connection to the simulated instrument,
# the help page where the program looks for it, a valid desktop entry and icon, manual pages
# that read cleanly and name every option of every command, and the bash completion.
# Usage: install_test.sh BUILD_DIR VERSION_TEXT DATA_DIR_FROM_BIN
set -euo pipefail
build=$1 version=$2 data_from_bin=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null
cli=$prefix/bin/talvo-lcr-cli
[ -x "$prefix/bin/talvo-lcr" ] || fail "talvo-lcr not installed in bin/"

[ "$("$cli" --version)" = "talvo-lcr-cli $version" ] || fail "talvo-lcr-cli --version"
[ "$(QT_QPA_PLATFORM=offscreen "$prefix/bin/talvo-lcr" --version)" = "talvo-lcr $version" ] ||
  fail "talvo-lcr --version"

identity=$("$cli" identify 2>/dev/null) || fail "identify on the simulated instrument"
grep -q 7660 <<<"$identity" || fail "identify printed: $identity"

[ -f "$prefix/bin/$data_from_bin/lcr.html" ] || fail "help page not in the data folder"

desktop=$prefix/share/applications/talvo-lcr.desktop
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx 'Categories=Science;Electronics;' "$desktop" || fail "desktop categories"
for icon in scalable/apps/talvo-lcr.svg 48x48/apps/talvo-lcr.png 256x256/apps/talvo-lcr.png; do
  [ -s "$prefix/share/icons/hicolor/$icon" ] || fail "icon $icon"
done

# Manual pages: no warnings from man and groff, and every option of every command named.
for page in talvo-lcr-cli talvo-lcr; do
  file=$prefix/share/man/man1/$page.1
  text=$(MANWIDTH=100 man --warnings -l "$file" 2>"$prefix/man-warnings") || fail "man -l $page"
  ! grep -i warning "$prefix/man-warnings" || fail "$page manual page has formatting warnings"
  grep -q "$version" <<<"$text" || fail "$page manual page without the version"
done
manual=$(MANWIDTH=200 man -l "$prefix/share/man/man1/talvo-lcr-cli.1" 2>/dev/null)
commands=$("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p')
[ -n "$commands" ] || fail "no commands in the usage text"
for command in $commands; do
  grep -qE "^       $command( |\$)" <<<"$manual" || fail "command $command missing from the manual page"
  for option in $("$cli" "$command" --help | grep -oE -- '--[a-z0-9][a-z0-9-]*' | sort -u); do
    grep -qF -- "$option" <<<"$manual" ||
      grep -qF -- "--${option#--sim-}" <<<"$manual" ||
      fail "option $option of $command missing from the manual page"
  done
done
for code in 0 1 2 3 4; do
  grep -qE "^       $code( |\$)" <<<"$manual" || fail "exit code $code missing from the manual page"
done

# Bash completion: commands after the program name, a command's options after it.
completion=$prefix/share/bash-completion/completions/talvo-lcr-cli
[ -f "$prefix/share/bash-completion/completions/talvo-lcr" ] || fail "completion of talvo-lcr"
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _talvo_lcr_cli
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
[ "$(complete_words "$cli" sw)" = sweep ] || fail "completion of a command"
[ "$(complete_words "$cli" sweep --step)" = --step-interval ] || fail "completion of an option"
echo "Installed into a temporary prefix: programs, help page, desktop entry, icons, manual pages and completion check out."
