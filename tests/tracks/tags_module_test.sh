#!/bin/sh
# TagLib stays out of the program: cdinsert does not need libtag, the TagLib
# module does; an installed tree finds its module; a program without one
# refuses a folder and an audio file (exit 2), saying where the module was
# looked for and how to get it, and one that cannot be loaded with the
# loader's reason; a cue sheet whose audio is not there never needs it.
# Arguments: the build tree's cdinsert, its TagLib module, the build tree,
# the rips.
set -u
program=$1 module=$2 build=$3 rips=$4
fail() { echo "FAIL: $*"; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

needed "$program" | grep -E '^libtag\.' && fail "cdinsert needs the library above"
needed "$module" | grep -q '^libtag\.' || fail "the module does not link libtag"

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || fail "install failed"
"$scratch/prefix/bin/cdinsert" --tracks "$rips/formats/flac" -o "$scratch/installed.prn" \
  2>"$scratch/installed.err" || fail "installed --tracks: $(cat "$scratch/installed.err")"

mkdir "$scratch/alone" && cp "$program" "$scratch/alone/cdinsert"
missing="cannot load the TagLib module: there is no cdinsert-tags.so in $scratch/alone or"
missing="$missing $scratch/lib/cdinsert; make builds it beside the program, make install installs it"
for source in "$rips/formats/flac" "$rips/image.flac"; do
  "$scratch/alone/cdinsert" --tracks "$source" -o "$scratch/x.prn" 2>"$scratch/err"
  status=$?
  [ "$status" -eq 2 ] || fail "--tracks $source without the module: exit $status"
  grep -qxF "cdinsert: $missing" "$scratch/err" || fail "--tracks $source: $(cat "$scratch/err")"
done
# A file of that name that is no module: the loader's own reason, with its path.
: >"$scratch/alone/cdinsert-tags.so"
"$scratch/alone/cdinsert" --tracks "$rips/image.flac" -o "$scratch/x.prn" 2>"$scratch/err"
grep -qxF "cdinsert: cannot load the TagLib module: $scratch/alone/cdinsert-tags.so: file too short" \
  "$scratch/err" || fail "--tracks with a broken module: $(cat "$scratch/err")"
rm "$scratch/alone/cdinsert-tags.so"
# A cue sheet whose audio file is not beside it, and a title, never load it.
cp "$rips/times.cue" "$scratch/times.cue"
"$scratch/alone/cdinsert" --tracks "$scratch/times.cue" -o "$scratch/cue.prn" 2>"$scratch/err" ||
  fail "a cue sheet without the module: $(cat "$scratch/err")"
"$scratch/alone/cdinsert" --title X -o "$scratch/title.prn" 2>"$scratch/err" ||
  fail "--title without the module: $(cat "$scratch/err")"
echo ok
