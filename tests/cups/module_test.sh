#!/bin/sh
# The CUPS code stays out of the program: cdinsert needs neither libcups nor
# libqpdf, the module needs libcups only; an installed tree finds its module;
# a program without one refuses the CUPS forms and --printers, saying where
# the module was looked for and how to get it, and one that cannot be loaded
# with the loader's reason.
# Arguments: the build tree's cdinsert, its CUPS module, the build tree.
set -u
program=$1 module=$2 build=$3
fail() { echo "FAIL: $*"; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

needed "$program" | grep -E '^lib(cups|qpdf)\.' && fail "cdinsert needs the libraries above"
needed "$module" | grep -q '^libcups\.' || fail "the module does not link libcups"
needed "$module" | grep -E '^libqpdf\.' && fail "the module needs libqpdf"

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || fail "install failed"
# No scheduler answers here: reaching that error proves the module was loaded.
CUPS_SERVER="$scratch/no-cupsd.sock" "$scratch/prefix/bin/cdinsert" --printers \
  >/dev/null 2>"$scratch/installed.err"
grep -q 'CUPS scheduler' "$scratch/installed.err" ||
  fail "installed --printers: $(cat "$scratch/installed.err")"

mkdir "$scratch/alone" && cp "$program" "$scratch/alone/cdinsert"
"$scratch/alone/cdinsert" --printers >"$scratch/out" 2>"$scratch/err"
status=$?
[ "$status" -eq 1 ] || fail "--printers without the module: exit $status"
[ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "--printers: not one line: $(cat "$scratch/err")"
missing="cannot load the CUPS module: there is no cdinsert-cups.so in $scratch/alone or"
missing="$missing $scratch/lib/cdinsert; make builds it beside the program, make install installs it"
[ "$(cat "$scratch/err")" = "cdinsert: $missing" ] || fail "--printers: $(cat "$scratch/err")"
for setting in cups:q print:; do
  CDINSERT_PRINTER=$setting "$scratch/alone/cdinsert" </dev/null >/dev/null 2>"$scratch/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$setting without the module: exit $status"
  grep -qxF "cdinsert: CDINSERT_PRINTER=\"$setting\": $missing" "$scratch/err" ||
    fail "$setting: $(cat "$scratch/err")"
done
# A file of that name that is no module: the loader's own reason, with its path.
: >"$scratch/alone/cdinsert-cups.so"
"$scratch/alone/cdinsert" --printers >"$scratch/out" 2>"$scratch/err"
grep -qxF "cdinsert: cannot load the CUPS module: $scratch/alone/cdinsert-cups.so: file too short" \
  "$scratch/err" || fail "--printers with a broken module: $(cat "$scratch/err")"
# Printing elsewhere never needs the module.
CDINSERT_PRINTER=file:"$scratch/x.prn" "$scratch/alone/cdinsert" --version >/dev/null ||
  fail "--version without the module"
echo ok
