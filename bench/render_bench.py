#!/usr/bin/env python3
"""Figures for the virtual printer, cdinsert-render, written as one JSON object:

- a PNG sheet of the typical insert at 300 dpi: CPU time and the peak memory a
  sheet adds, the renderer's grayscale way against the colour way it replaced,
  measured alternately in one run (bench_png_page, pinned to one CPU);
- hostile input: 4 MB of text (base64 lines, nothing but printable bytes and
  line feeds) rendered to PDF by the built cdinsert-render, pinned to one CPU:
  wall and CPU time, the pages and the output's size; and the same for a
  tenth of it, so that the cost per page shows whether it stays linear.
"""

import argparse
import base64
import json
import os
import random
import statistics
import subprocess
import tempfile
import time

HOSTILE_BYTES = 4_000_000
PNG_ROUNDS = 3
PNG_PAGES = 5


def pinned():
    cpu = os.sched_getaffinity(0)
    first = min(cpu)
    return lambda: os.sched_setaffinity(0, {first})


def hostile_text(size):
    rng = random.Random(1985)
    text = base64.encodebytes(bytes(rng.getrandbits(8) for _ in range(size * 3 // 4 + 3)))
    return text[:size]


def render_pdf(renderer, text, folder):
    source = os.path.join(folder, "hostile.txt")
    out = os.path.join(folder, "hostile.pdf")
    with open(source, "wb") as f:
        f.write(text)
    start = time.monotonic()
    child = subprocess.Popen([renderer, "-o", out, source], preexec_fn=pinned(),
                             env={**os.environ, "LC_ALL": "C"})
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        raise SystemExit(f"render_bench: {renderer} failed on {len(text)} bytes")
    info = subprocess.run(["pdfinfo", out], capture_output=True, text=True, check=True).stdout
    pages = int(next(line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")))
    return {"input_bytes": len(text), "wall_s": wall, "cpu_s": usage.ru_utime + usage.ru_stime,
            "pages": pages, "output_bytes": os.path.getsize(out)}


def png_pages(bench):
    figures = {"gray": [], "colour": []}
    for _ in range(PNG_ROUNDS):
        for mode in ("gray", "colour"):
            out = subprocess.run([bench, mode, str(PNG_PAGES)], capture_output=True, text=True,
                                 check=True).stdout
            figures[mode].append(json.loads(out))
    result = {}
    for mode, runs in figures.items():
        result[mode] = {
            "cpu_s_per_page": statistics.median(r["cpu_s_per_page"] for r in runs),
            "page_peak_bytes": statistics.median(r["page_peak_bytes"] for r in runs),
        }
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--renderer", required=True, help="the built cdinsert-render")
    parser.add_argument("--png-bench", required=True, help="the built bench_png_page")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        text = hostile_text(HOSTILE_BYTES)
        tenth = render_pdf(args.renderer, text[:HOSTILE_BYTES // 10], folder)
        whole = render_pdf(args.renderer, text, folder)
    result = {"png": png_pages(args.png_bench), "hostile": whole, "hostile_tenth": tenth}
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
