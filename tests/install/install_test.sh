#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks what a user
# meets there: both programs with their version, a connection to the simulated instrument,
# the help page where the program looks for it, a valid desktop entry and icon, manual pages
# that read cleanly and name every option of every command, and the bash completion.
# Usage: install_test.sh BUILD_DIR VERSION_TEXT DATA_DIR_FROM_BIN MODULE_DIR_FROM_BIN
set -euo pipefail
build=$1 version=$2 data_from_bin=$3 module_from_bin=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A program this check runs, or a failure that names the Debian package to install.
need() { command -v "$1" >/dev/null || fail "$1 is not installed (Debian package $2; scripts/install-test-deps.sh installs it)"; }
need desktop-file-validate desktop-file-utils
need man man-db

"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null
cli=$prefix/bin/talvo-lcr-cli
[ -x "$prefix/bin/talvo-lcr" ] || fail "talvo-lcr not installed in bin/"

[ "$("$cli" --version)" = "talvo-lcr-cli $version" ] || fail "talvo-lcr-cli --version"
# Without any display or platform choice, as over ssh: --version and --help still answer.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
[ "$(nodisplay "$prefix/bin/talvo-lcr" --version)" = "talvo-lcr $version" ] ||
  fail "talvo-lcr --version without a display"
help=$(nodisplay "$prefix/bin/talvo-lcr" --help)
grep -q -- '--simulate' <<<"$help" ||
  fail "talvo-lcr --help without a display"
[ "$(head -n 1 <<<"$help")" = "Usage: talvo-lcr [options]" ] ||
  fail "talvo-lcr --help names the program: $(head -n 1 <<<"$help")"

identity=$("$cli" identify 2>/dev/null) || fail "identify on the simulated instrument"
grep -q 7660 <<<"$identity" || fail "identify printed: $identity"

[ -f "$prefix/bin/$data_from_bin/lcr.html" ] || fail "help page not in the data folder"

# The installed tool loads its modules for the runs that use them: a picture is drawn, and with
# an office program that exits at once a run to a sheet fails at the office's start, not at
# the module.
"$cli" sweep --mode freq --auto 100,1000,3 --plot "$prefix/sweep.png" >/dev/null 2>&1 ||
  fail "a picture from the installed tool"
[ -s "$prefix/sweep.png" ] || fail "no picture from the installed tool"
for module in talvo-lcr-calc.so talvo-lcr-plot.so; do
  [ -f "$prefix/bin/$module_from_bin/$module" ] || fail "$module not in the module folder"
done
sheet=$(env -u DISPLAY -u WAYLAND_DISPLAY TALVO_LCR_SOFFICE=/bin/false "$cli" sweep --mode freq \
  --auto 100,1000,3 --sheet new --office-pipe "talvo_lcr_install_$$" 2>&1 >/dev/null) && fail "a sheet run with no office"
grep -q "could not be started" <<<"$sheet" || fail "sheet run of the installed tool: $sheet"

desktop=$prefix/share/applications/talvo-lcr.desktop
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx 'Categories=Science;Electronics;' "$desktop" || fail "desktop categories"
for icon in scalable/apps/talvo-lcr.svg 48x48/apps/talvo-lcr.png 256x256/apps/talvo-lcr.png; do
  [ -s "$prefix/share/icons/hicolor/$icon" ] || fail "icon $icon"
done

# Manual pages: no warnings from man and groff, and every option of every command named.
for page in talvo-lcr-cli talvo-lcr; do
  file=$prefix/share/man/man1/$page.1.gz
  text=$(MANWIDTH=100 man --warnings -l "$file" 2>"$prefix/man-warnings") || fail "man -l $page"
  ! grep -i warning "$prefix/man-warnings" || fail "$page manual page has formatting warnings"
  grep -q "$version" <<<"$text" || fail "$page manual page without the version"
done
manual=$(MANWIDTH=200 man -l "$prefix/share/man/man1/talvo-lcr-cli.1.gz" 2>/dev/null)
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
[ "$(complete_words "$cli" sweep --mode volt-c)" = volt-cv ] || fail "completion of --mode"
[ "$(complete_words "$cli" sweep --sheet c)" = cursor ] || fail "completion of --sheet"
[ "$(complete_words "$cli" sweep --params Z,de)" = Z,deg ] || fail "completion of --params"
[ "$(complete_words "$cli" measure --trigger e)" = ext ] || fail "completion of --trigger"
[ "$(complete_words "$cli" sweep --plot "$prefix/bin/talvo-lcr-c")" = "$cli" ] ||
  fail "completion of a file name after --plot"
[ "$(complete_words "$cli" sweep --workbook-out "$prefix/bin/talvo-lcr-c")" = "$cli" ] ||
  fail "completion of a file name after --workbook-out"
[ "$(complete_words "$cli" fit "$prefix/bin/talvo-lcr-c")" = "$cli" ] ||
  fail "completion of the spectrum file of fit"
[ "$(complete_words "$cli" validate "$prefix/bin/talvo-lcr-c")" = "$cli" ] ||
  fail "completion of the spectrum file of validate"
[ "$(complete_words "$cli" fit x.csv --circuit leaky)" = leaky-capacitor ] ||
  fail "completion of --circuit"
[ "$(complete_words "$cli" fit x.csv --weight u)" = unit ] || fail "completion of --weight"
# (Captured first: grep -q closing the pipe early would fail the pipeline under pipefail.)
paths=$(complete_words "$cli" identify --port /dev/pt)
grep -qx /dev/ptmx <<<"$paths" || fail "completion of a device path after --port"
entries=$(complete_words "$cli" identify --port "")
grep -qx COM1 <<<"$entries" || fail "completion of the port entries"

# The uninstall target removes what the install put in place.
"${CMAKE:-cmake}" --build "$build" --target uninstall >/dev/null || fail "uninstall target"
[ ! -e "$prefix/bin/talvo-lcr" ] && [ ! -e "$prefix/share/man/man1/talvo-lcr.1.gz" ] ||
  fail "uninstall left the programs behind"
echo "Installed into a temporary prefix: programs, help page, desktop entry, icons, manual pages and completion check out."
