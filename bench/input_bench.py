#!/usr/bin/env python3
"""Peak memory and time of cdinsert refusing the largest input files it reads.

Memory: each input is as large as an input file may be (16 MiB less a byte)
and is refused: a cue sheet of TRACK lines, a cue sheet of one TITLE, a
playlist of one-letter entries, a CSV file of records whose titles are too
long. Each runs through bench_measured_run (peak memory from wait4), pinned
to one CPU, alternately with the same kind of file of about a kilobyte,
which gives the program's own memory; the figure is the difference over the
file's size.

The wrap's cost: a playlist of one entry without a space, its name wrapped
into far more rows than the card has and refused, at 4 MiB and at 16 MiB
less a byte, alternately with one of 2 KiB (refused too), whose time is the
program's own; the figure is the time a byte of the large one over the time
a byte of the 4 MiB one, each less the small one's time. A wrap that goes
back over the text for every row makes it about 4.

Written as one JSON object: "memory" and "wrap".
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
WRAP_SIZES = (4 << 20, LARGEST)
WRAP_SMALL = 2048
WRAP_ROUNDS = 5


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
    return figures


def write_file(path, content):
    with open(path, "wb") as f:
        f.write(content)
    return path


def memory_figures(args, work):
    result = {}
    for key, (what, extension, make) in KINDS.items():
        paths = {size: write_file(os.path.join(work, f"{key}{size}{extension}"), make(size))
                 for size in (LARGEST, SMALL)}
        option = "--from" if extension == ".csv" else "--tracks"
        large, small = [], []
        for _ in range(ROUNDS):
            large.append(measure(args, paths[LARGEST], option)["peak_kib"])
            small.append(measure(args, paths[SMALL], option)["peak_kib"])
        peak, base = statistics.median(large), statistics.median(small)
        result[key] = {"what": what, "bytes": LARGEST, "peak_kib": large, "small_kib": small,
                       "ratio": (peak - base) * 1024 / LARGEST}
    return result


def wrap_figures(args, work):
    sizes = (WRAP_SMALL,) + WRAP_SIZES
    paths = {size: write_file(os.path.join(work, f"entry{size}.m3u"), b"x" * size)
             for size in sizes}
    times = {size: [] for size in sizes}
    for size in sizes:  # once each to warm the caches
        measure(args, paths[size], "--tracks")
    for _ in range(WRAP_ROUNDS):
        for size in sizes:
            times[size].append(measure(args, paths[size], "--tracks")["wall_s"])
    base = statistics.median(times[WRAP_SMALL])
    per_byte = {size: (statistics.median(times[size]) - base) / size for size in WRAP_SIZES}
    small, large = WRAP_SIZES
    return {"sizes": list(WRAP_SIZES), "small_bytes": WRAP_SMALL,
            "wall_s": {str(size): times[size] for size in sizes},
            "ns_per_byte": {str(size): per_byte[size] * 1e9 for size in WRAP_SIZES},
            "ratio": per_byte[large] / per_byte[small]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cdinsert", required=True)
    parser.add_argument("--measured", required=True, help="bench_measured_run")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})
    with tempfile.TemporaryDirectory() as work:
        result = {"memory": memory_figures(args, work), "wrap": wrap_figures(args, work)}
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
