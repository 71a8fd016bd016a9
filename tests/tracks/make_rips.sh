#!/bin/sh
# Makes the rips the tests read, once per test run, in OUT: a second of
# silence per file, written and tagged by the Debian tools rippers use.
#   set/       a two-disc set: CD1 and CD2 of FLAC, MP3, Ogg Vorbis, Opus and
#              WavPack, beside a picture, a log, a cue sheet and files named
#              like audio that hold none
#   formats/   two tracks per format, one folder each
#   image.flac a disc image holding its cue sheet; plain.flac one without
#   beside/    a cue sheet beside the audio its FILE lines name
#   times.cue  a cue sheet whose times need the frame arithmetic
#   playlist.m3u8  a playlist with #EXTINF seconds
#   empty/     a picture and a log, no audio
# usage: make_rips.sh OUT
set -eu
out=$1
rm -rf "$out.new"
mkdir -p "$out.new"
cd "$out.new"

sox -n -r 44100 -b 16 -e signed-integer -c 2 second.wav trim 0 1

# A tiny PNG (1 x 1, grey), as rippers save the cover beside the tracks.
picture() {
  printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\010\0\0\0\0\072\176\233\125' >"$1"
  printf '\0\0\0\nIDAT\010\327c\370\017\0\001\001\001\0\030\335\215\260\0\0\0\0IEND\256B`\202' >>"$1"
}

# flac|mp3|ogg|opus|wv FILE TITLE ARTIST ALBUM ALBUMARTIST TRACK DISC (empty: no tag)
track() {
  kind=$1 file=$2 title=$3 artist=$4 album=$5 albumartist=$6 number=$7 disc=$8
  set --
  case $kind in
  flac)
    for tag in "TITLE=$title" "ARTIST=$artist" "ALBUM=$album" "ALBUMARTIST=$albumartist" \
      "TRACKNUMBER=$number" "DISCNUMBER=$disc"; do
      [ -n "${tag#*=}" ] && set -- "$@" -T "$tag"
    done
    flac -s -f "$@" -o "$file" second.wav ;;
  mp3)
    [ -n "$title" ] && set -- "$@" --tt "$title"
    [ -n "$artist" ] && set -- "$@" --ta "$artist"
    [ -n "$album" ] && set -- "$@" --tl "$album"
    [ -n "$number" ] && set -- "$@" --tn "$number"
    [ -n "$albumartist" ] && set -- "$@" --tv "TPE2=$albumartist"
    [ -n "$disc" ] && set -- "$@" --tv "TPOS=$disc"
    lame --quiet -b 32 --id3v2-only --id3v2-utf16 "$@" second.wav "$file" ;;
  ogg | opus)
    flag=-c
    [ "$kind" = opus ] && flag=--comment
    for tag in "TITLE=$title" "ARTIST=$artist" "ALBUM=$album" "ALBUMARTIST=$albumartist" \
      "TRACKNUMBER=$number" "DISCNUMBER=$disc"; do
      [ -n "${tag#*=}" ] && set -- "$@" "$flag" "$tag"
    done
    if [ "$kind" = ogg ]; then
      oggenc -Q "$@" -o "$file" second.wav
    else
      opusenc --quiet "$@" second.wav "$file"
    fi ;;
  wv)
    for tag in "Title=$title" "Artist=$artist" "Album=$album" "Album Artist=$albumartist" \
      "Track=$number" "Disc=$disc"; do
      [ -n "${tag#*=}" ] && set -- "$@" -w "$tag"
    done
    wavpack -q -y "$@" second.wav -o "$file" ;;
  esac
}

# The set: two discs in subfolders, tagged as a tagger leaves them. Disc 2's
# Opus has no TITLE (its file name stands in) and its WavPack no TRACKNUMBER.
mkdir -p set/CD1 set/CD2
picture set/folder.png
printf 'Exact Audio Copy V1.6\r\nTrack  1\r\n' >set/rip.log
printf 'FILE "CD1.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >set/Rumours.cue
album="Rumours (Live)"
track flac set/CD1/01.flac "Second Hand News" "Fleetwood Mac" "$album" "Fleetwood Mac" 1 1/2
track mp3 set/CD1/02.mp3 "Café Dreams" "Fleetwood Mac" "$album" "Fleetwood Mac" 2 1/2
track ogg set/CD1/03.ogg "Don't Stop" "Fleetwood Mac" "$album" "Fleetwood Mac" 3 1/2
track opus "set/CD2/01 - Go Your Own Way.opus" "" "Fleetwood Mac" "$album" "Fleetwood Mac" 1 2/2
track flac set/CD2/02.flac "Songbird" "Christine McVie" "$album" "Fleetwood Mac" 2 2/2
track wv set/CD2/bonus.wv "The Chain" "Fleetwood Mac" "$album" "Fleetwood Mac" "" 2
# Named like audio, holding none: passed over.
printf 'not an MPEG stream\n' >set/CD2/notes.mp3
head -c 200 set/CD1/01.flac >set/CD2/cut.flac

# A folder per format: no ALBUMARTIST, so the performer is the ARTIST both
# share, or none when they differ.
for kind in flac mp3 ogg opus wv; do
  mkdir -p "formats/$kind"
  track "$kind" "formats/$kind/b.$kind" "Wave of Mutilation" "Pixies" "Doolittle" "" 02 ""
  track "$kind" "formats/$kind/a.$kind" "Debaser" "Pixies" "Doolittle" "" 01 ""
done
track flac formats/flac/c.flac "Here Comes Your Man" "Frank Black" "Doolittle" "" 03 ""

# A disc image with its cue sheet inside, as whipper or EAC embed it; the
# tracks start at 0, 40 and 60 frames (75 to the second).
sheet='PERFORMER "Pixies"
TITLE "Surfer Rosa"
FILE "Surfer Rosa.wav" WAVE
  TRACK 01 AUDIO
    TITLE "Bone Machine"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Break My Body"
    INDEX 00 00:00:30
    INDEX 01 00:00:40
  TRACK 03 AUDIO
    TITLE "Something Against You"
    INDEX 01 00:00:60
'
flac -s -f -T "CUESHEET=$sheet" -o image.flac second.wav
track flac plain.flac "Bone Machine" "Pixies" "Surfer Rosa" "" 1 ""

# A cue sheet beside its audio: disc.flac is found, gone.wav is not.
mkdir -p beside
flac -s -f -o beside/disc.flac second.wav
printf '%s\r\n' 'TITLE "Beside"' 'FILE "disc.flac" WAVE' '  TRACK 01 AUDIO' '    INDEX 01 00:00:00' \
  '  TRACK 02 AUDIO' '    INDEX 01 00:00:37' 'FILE "gone.wav" WAVE' '  TRACK 03 AUDIO' \
  '    INDEX 01 00:00:00' >beside/disc.cue

# Times that need the frame arithmetic (75 frames a second), past an hour,
# with no audio beside the sheet for its last track.
printf '%s\n' 'TITLE "Times"' 'FILE "times.wav" WAVE' '  TRACK 01 AUDIO' '    INDEX 01 00:00:00' \
  '  TRACK 02 AUDIO' '    INDEX 00 04:31:00' '    INDEX 01 04:33:16' '  TRACK 03 AUDIO' \
  '    INDEX 01 08:59:74' '  TRACK 04 AUDIO' '    INDEX 01 70:00:00' '  TRACK 05 AUDIO' \
  '    INDEX 01 70:00:38' '  TRACK 06 AUDIO' '    INDEX 01 70:01:00' >times.cue

# A playlist's #EXTINF seconds: known, unknown (-1), past an hour.
printf '%s\r\n' '#EXTM3U' '#EXTINF:200,Debaser' 'formats/flac/a.flac' '#EXTINF:-1,Gigantic' \
  'gigantic.flac' '#EXTINF:3727,Live at the BBC' 'bbc.flac' >playlist.m3u8

mkdir -p empty
picture empty/cover.png
printf 'no audio here\n' >empty/rip.log

rm second.wav
cd ..
rm -rf "$out"
mv "$out.new" "$out"
