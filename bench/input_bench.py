#!/usr/bin/env python3
"""Peak memory of cdinsert refusing the largest input files it reads.

Each input is as large as an input file may be (16 MiB less a byte) and is
refused: a cue sheet of TRACK lines, a cue sheet of one TITLE, a playlist of
one-letter entries, a CSV file of records whose titles are too long. Each
runs through bench_measured_run (peak memory from wait4), pinned to one CPU,
alternately with the same kind of file of about a kilobyte, which gives the
program's own memory; the figure is the difference over the file's size.
Written as one JSON object.
"""

import argparse
import json
import os
import statistics
import subprocess
import tempfile

LARGEST = (16 << 20) - 1
SMALL = 1024
ROUNDS = 3


def filled(head, line, size, tail=b""):
    body = size - len(head) - len(tail)
    return head + (line * (body // len(line) + 1))[:body] + tail


# What each kind of file is made of, to a given size.
KINDS = {
    "cue_tracks": ("a cue sheet of TRACK lines", ".cue",
                   lambda n: filled(b'FILE "d.wav" WAVE\n', b"TRACK 01 AUDIO\n", n)),
    "cue_title": ("a cue sheet of one TITLE", ".cue",
                  lambda n: filled(b'TITLE "', b"x", n, b'"\nFILE "d.wav" WAVE\nTRACK 01 AUDIO\n')),
    "playlist": ("a playlist of one-letter entries", ".m3u", lambda n: filled(b"", b"a\n", n)),
    "csv": ("a CSV file of titles too long", ".csv",
            lambda n: filled(b"", b"x" * 45 + b",line\n", n)),
}


def measure(args, path, option):
    run = subprocess.run([args.measured, args.cdinsert, option, path, "-o", os.devnull],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    figures = json.loads(run.stderr.decode(errors="replace").strip().splitlines()[-1])
    if figures["status"] != 2:
        raise SystemExit(f"input_bench: {path} was not refused ({figures['status']})")
    return figures["peak_kib"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cdinsert", required=True)
    parser.add_argument("--measured", required=True, help="bench_measured_run")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})
    result = {}
    with tempfile.TemporaryDirectory() as work:
        for key, (what, extension, make) in KINDS.items():
            paths = {}
            for size in (LARGEST, SMALL):
                paths[size] = os.path.join(work, f"{key}{size}{extension}")
                with open(paths[size], "wb") as f:
                    f.write(make(size))
            option = "--from" if extension == ".csv" else "--tracks"
            large, small = [], []
            for _ in range(ROUNDS):
                large.append(measure(args, paths[LARGEST], option))
                small.append(measure(args, paths[SMALL], option))
            peak, base = statistics.median(large), statistics.median(small)
            result[key] = {"what": what, "bytes": LARGEST, "peak_kib": large, "small_kib": small,
                           "ratio": (peak - base) * 1024 / LARGEST}
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
