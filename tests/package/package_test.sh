#!/bin/sh
# The Debian package: it builds from a copy of the source tree and passes
# lintian (scripts/build-deb), holds the program, its renderer, its CUPS and
# TagLib modules in the multiarch library folder, both manual pages, the README, a
# DEP-5 copyright file and the bash completion; and the unpacked program runs
# from where it lies, finding its renderer and modules beside it as installed.
# Skipped (77) where the package cannot be built.
# Arguments: the source tree, the program's version.
set -u
source=$1 version=$2
fail() { echo "FAIL: $*"; exit 1; }

for tool in dpkg-buildpackage dh lintian; do
  command -v $tool >/dev/null 2>&1 ||
    { echo "SKIP: no $tool (scripts/install-deps deb installs it)"; exit 77; }
done
unmet=$(cd "$source" && dpkg-checkbuilddeps 2>&1) ||
  { echo "SKIP: $unmet (scripts/install-deps deb installs them)"; exit 77; }

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
# Where a build in place would leave its files.
leftovers() { ls -A "$source/debian"; ls -d "$source"/obj-* 2>/dev/null; }
before=$(leftovers)
"$source/scripts/build-deb" "$scratch/out" 2 >"$scratch/build.log" 2>&1 ||
  fail "build-deb: $(tail -n 40 "$scratch/build.log")"
[ "$(leftovers)" = "$before" ] || fail "the build left files in the source tree"

deb="$scratch/out/cdinsert_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb: debian/changelog and CMake disagree on the version? $(ls "$scratch/out")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libcairo2 libcups2 libcue2 libtag1v5; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in usr/bin/cdinsert usr/bin/cdinsert-render \
  "usr/lib/$multiarch/cdinsert/cdinsert-cups.so" \
  "usr/lib/$multiarch/cdinsert/cdinsert-tags.so" \
  usr/share/man/man1/cdinsert.1.gz usr/share/man/man1/cdinsert-render.1.gz \
  usr/share/doc/cdinsert/README.md.gz usr/share/doc/cdinsert/copyright \
  usr/share/bash-completion/completions/cdinsert; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
head -n 1 "$root/usr/share/doc/cdinsert/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in DEP-5 form"
cmp -s "$root/usr/share/bash-completion/completions/cdinsert" "$source/completion/cdinsert.bash" ||
  fail "the package's completion is not completion/cdinsert.bash"

# No PATH: the renderer can only be the one beside the program.
mkdir "$scratch/job" "$scratch/no-path"
cd "$scratch/job" || exit 1
run() { env PATH="$scratch/no-path" "$root/usr/bin/cdinsert" "$@"; }
[ "$(run --version)" = "cdinsert $version" ] || fail "--version: $(run --version 2>&1)"
run --title X -o x.pdf 2>"$scratch/job.err" || fail "--title X -o x.pdf: $(cat "$scratch/job.err")"
[ "$(head -c 5 x.pdf)" = "%PDF-" ] || fail "x.pdf is no PDF"
# No scheduler answers here: reaching that error proves the module was loaded.
CUPS_SERVER="$scratch/no-cupsd.sock" run --printers >/dev/null 2>"$scratch/printers.err"
grep -q 'CUPS scheduler' "$scratch/printers.err" || fail "--printers: $(cat "$scratch/printers.err")"
# A file named like audio that holds none: TagLib's finding proves the TagLib module was loaded.
: >silent.flac
run --tracks silent.flac -o y.prn 2>"$scratch/tracks.err"
grep -qF 'silent.flac: TagLib finds no audio in it' "$scratch/tracks.err" ||
  fail "--tracks silent.flac: $(cat "$scratch/tracks.err")"
echo ok
