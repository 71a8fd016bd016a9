#!/usr/bin/env python3
"""Whole-process figures for --tracks on a folder of tagged audio files.

Folders of tagged FLAC files (a second of silence each, written and tagged
by flac) are read by `cdinsert --tracks FOLDER --times -o card.prn`, each a
whole process through bench_measured_run, pinned to one CPU, in alternating
pairs, and its CPU time (user and system) compared:

- with TagLib in a plain loop over the same files (bench_plain_tags: the
  least that reading those tags costs), for the 58 a card holds (in two
  columns), its card
  printed to a file; and what the tags cost each (the job less a cue sheet
  job of the same tracks, the loop less the loop over an empty folder);
- with one --tracks cue sheet job of the same 58 tracks;
- for 99 files, which no card holds, with the plain loop over all of them:
  the job stops at the first file past the card's tracks.
"""

import argparse
import json
import os
import statistics
import subprocess
import tempfile

ROUNDS = 11
FILES, CARD_FILES = 99, 58
MEASURED = None  # bench_measured_run


def pinned():
    first = min(os.sched_getaffinity(0))
    return lambda: os.sched_setaffinity(0, {first})


def spawn(command, cwd, expected):
    child = subprocess.run([MEASURED, *command], cwd=cwd, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           preexec_fn=pinned(), check=True, env={**os.environ, "LC_ALL": "C"})
    errors = child.stderr.decode(errors="replace").rstrip("\n").rsplit("\n", 1)
    figures = json.loads(errors[-1])
    if figures["status"] != expected:
        raise SystemExit(f"rips_bench: {command} ended with {figures['status']}: {errors[0]}")
    return figures


def paired(first, second):
    """Both sides alternately, once each to warm the caches; their medians."""
    first(), second()
    runs = ([], [])
    for _ in range(ROUNDS):
        runs[0].append(first())
        runs[1].append(second())
    return [{"cpu_s": statistics.median(r["cpu_s"] for r in rs),
             "wall_s": statistics.median(r["wall_s"] for r in rs),
             "worst_cpu_s": max(r["cpu_s"] for r in rs), "runs": len(rs)} for rs in runs]


def title(number):
    return f"Take {number} (Live)"


def make_folder(folder, count):
    """`count` tagged FLAC files, made from one encoded second."""
    os.makedirs(folder)
    wav = os.path.join(folder, "..", "second.wav")
    if not os.path.exists(wav):
        subprocess.run(["sox", "-n", "-r", "44100", "-b", "16", "-e", "signed-integer", "-c", "2",
                        wav, "trim", "0", "1"], check=True)
    for number in range(1, count + 1):
        tags = {"TITLE": title(number), "ARTIST": "The Band", "ALBUMARTIST": "The Band",
                "ALBUM": "Ninety-Nine Takes", "TRACKNUMBER": str(number), "DISCNUMBER": "1"}
        arguments = [a for key, value in tags.items() for a in ("-T", f"{key}={value}")]
        subprocess.run(["flac", "-s", "-f", *arguments, "-o",
                        os.path.join(folder, f"{number:02d} - {title(number)}.flac"), wav],
                       check=True)


def make_cue_sheet(path, count):
    lines = ['PERFORMER "The Band"', 'TITLE "Ninety-Nine Takes"', 'FILE "takes.flac" WAVE']
    for number in range(1, count + 1):
        seconds = (number - 1) * 200
        lines += [f"  TRACK {number:02d} AUDIO", f'    TITLE "{title(number)}"',
                  f"    INDEX 01 {seconds // 60:02d}:{seconds % 60:02d}:00"]
    with open(path, "w") as f:
        f.write("\r\n".join(lines) + "\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cdinsert", required=True, help="the built cdinsert")
    parser.add_argument("--plain", required=True, help="the built bench_plain_tags")
    parser.add_argument("--measured", required=True, help="the built bench_measured_run")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    global MEASURED
    MEASURED = os.path.abspath(args.measured)
    cdinsert, plain = os.path.abspath(args.cdinsert), os.path.abspath(args.plain)
    with tempfile.TemporaryDirectory(prefix="cdinsert-rips-") as work:
        all_files, card = os.path.join(work, "all"), os.path.join(work, "card")
        empty = os.path.join(work, "empty")
        os.makedirs(empty)
        make_folder(all_files, FILES)
        make_folder(card, CARD_FILES)
        cue = os.path.join(work, "card.cue")
        make_cue_sheet(cue, CARD_FILES)
        job = lambda source, expected: lambda: spawn(
            [cdinsert, "--tracks", source, "--times", "-o", "card.prn"], work, expected)
        loop = lambda folder: lambda: spawn([plain, folder], work, 0)
        result = {
            "files": FILES, "card_files": CARD_FILES,
            "card_against_loop": paired(job(card, 0), loop(card)),
            "card_against_cue": paired(job(card, 0), job(cue, 0)),
            "loop_against_empty": paired(loop(card), loop(empty)),
            "all_against_loop": paired(job(all_files, 2), loop(all_files)),
        }
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
