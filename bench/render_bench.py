#!/usr/bin/env python3
"""Figures for the virtual printer, cdinsert-render, and the jobs cdinsert
sends it, written as one JSON object. Every figure is of whole processes, as
a user meets them (spawn to exit, libraries and fontconfig included), and
each comparison runs its two sides alternately in one run, pinned to one CPU:

- a PNG sheet of the typical insert: cdinsert-render on its stream against
  the plain cairo + libpng program (bench_plain_sheets png), wall time and
  peak memory;
- 100- and 1,000-insert PDF jobs of cdinsert against the plain cairo program
  writing the same sheets (bench_plain_sheets pdf N), CPU time;
- a 100-insert PNG job of cdinsert against the plain cairo + libpng program
  writing the same sheets (bench_plain_sheets pngs 100), and its peak memory;
- `-o x.prn` of 1,000 inserts against `cp` of the same stream;
- `-o -` of the 100-insert job into a pipe against bench_byte_writer writing
  the same bytes one at a time, and the waits (poll) cdinsert makes (perf stat);
- the renderer's writes for the 100-page PDF (perf stat);
- the peak memory of a PDF job of 10,000 inserts against one of 30;
- a PNG job of 100 inserts under a limit of 40 open files;
- hostile input: 4 MB of text (base64 lines, nothing but printable bytes and
  line feeds) rendered to PDF, and a tenth of it, so that the cost per page
  shows whether it stays linear.
"""

import argparse
import base64
import json
import os
import random
import resource
import statistics
import subprocess
import tempfile
import time

HOSTILE_BYTES = 4_000_000
PAIRED_ROUNDS = 11
JOB_RECORDS = 100
LARGE_JOB_RECORDS = 1000
SMALL_JOB, LARGE_JOB = 30, 10_000
OPEN_FILES = 40
MEASURED = None  # bench_measured_run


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


def spawn(command, cwd, stdout=subprocess.DEVNULL, limit_files=None):
    """Runs `command` through bench_measured_run, pinned to the first allowed
    CPU: its wall time from its start to its exit, its status and its peak
    memory (the largest of it and the children it waited for, so that a
    job's renderer counts)."""
    pin = pinned()

    def prepare():
        pin()
        if limit_files:
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit_files, limit_files))

    child = subprocess.run([MEASURED, *command], cwd=cwd, stdin=subprocess.DEVNULL, stdout=stdout,
                           stderr=subprocess.PIPE, preexec_fn=prepare, check=True,
                           env={**os.environ, "LC_ALL": "C"})
    errors = child.stderr.decode(errors="replace").rstrip("\n").rsplit("\n", 1)
    figures = json.loads(errors[-1])
    return {"wall_s": figures["wall_s"], "cpu_s": figures["cpu_s"], "status": figures["status"],
            "peak_bytes": figures["peak_kib"] * 1024, "stderr": errors[0] if len(errors) > 1 else ""}


def checked(run, what):
    if run["status"] != 0:
        raise SystemExit(f"render_bench: {what} failed: {run['stderr']}")
    return run


def paired(first, second):
    """Runs the two sides alternately, once each to warm the caches first;
    the medians of wall time and peak memory of each."""
    first(), second()
    runs = {"first": [], "second": []}
    for _ in range(PAIRED_ROUNDS):
        runs["first"].append(first())
        runs["second"].append(second())
    return {side: {"wall_s": statistics.median(r["wall_s"] for r in rs),
                   "cpu_s": statistics.median(r["cpu_s"] for r in rs),
                   "worst_s": max(r["wall_s"] for r in rs),
                   "peak_bytes": statistics.median(r["peak_bytes"] for r in rs),
                   "runs": len(rs)} for side, rs in runs.items()}


def write_csv(folder, name, records):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("title,line1,line2\r\n")
        for i in range(records):
            f.write(f"\"Mix {i}, the best of the year\",Side A {i},Side B\r\n")
    return path


def png_sheet(args, folder):
    stream = os.path.join(folder, "typical.prn")
    checked(spawn([args.cdinsert, "--title", "Greatest Hits", "--line", "The Best Of", "--line",
                   "1985 - 1995", "-o", stream], folder), "the typical insert's stream")
    result = paired(
        lambda: checked(spawn([args.renderer, "-o", "sheet.png", stream], folder), "the sheet"),
        lambda: checked(spawn([args.plain, "png", "plain.png"], folder), "the plain sheet"))
    return {"renderer": result["first"], "plain": result["second"]}


def pdf_job(args, folder, csv, records):
    result = paired(
        lambda: checked(spawn([args.cdinsert, "--from", csv, "-o", "job.pdf"], folder), "the job"),
        lambda: checked(spawn([args.plain, "pdf", str(records), "plain.pdf"], folder),
                        "the plain PDF"))
    return {"records": records, "cdinsert": result["first"], "plain": result["second"]}


def png_job(args, folder, csv):
    sheets = os.path.join(folder, "png-job")
    os.mkdir(sheets)
    result = paired(
        lambda: checked(spawn([args.cdinsert, "--from", csv, "-o", "job.png"], sheets), "the job"),
        lambda: checked(spawn([args.plain, "pngs", str(JOB_RECORDS), "plain"], sheets),
                        "the plain sheets"))
    return {"records": JOB_RECORDS, "cdinsert": result["first"], "plain": result["second"]}


def raw_job(args, folder, csv):
    stream = os.path.join(folder, "large.prn")
    checked(spawn([args.cdinsert, "--from", csv, "-o", stream], folder), "the raw stream")
    result = paired(
        lambda: checked(spawn([args.cdinsert, "--from", csv, "-o", "x.prn"], folder), "-o x.prn"),
        lambda: checked(spawn(["cp", stream, "copy.prn"], folder), "cp"))
    writes = system_calls([args.cdinsert, "--from", csv, "-o", "x.prn"], folder, ["write"])
    return {"records": LARGE_JOB_RECORDS, "bytes": os.path.getsize(stream),
            "writes": writes["write"], "cdinsert": result["first"], "cp": result["second"]}


def piped(command, folder):
    """`command` writing into a pipe that cat empties, both on one CPU."""
    reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                              preexec_fn=pinned())
    try:
        return checked(spawn(command, folder, stdout=reader.stdin), command[0])
    finally:
        reader.stdin.close()
        reader.wait()


WAITS = ("poll", "ppoll", "select", "pselect6")


def system_calls(command, folder, calls, stdout=subprocess.DEVNULL):
    """How many of each system call in `calls` `command` makes (perf stat)."""
    log = os.path.join(folder, "calls.perf")
    events = ",".join(f"syscalls:sys_enter_{call}" for call in calls)
    checked(spawn(["perf", "stat", "-x,", "-e", events, "-o", log, "--", *command], folder,
                  stdout=stdout), f"perf stat of {command[0]}")
    counts = {}
    with open(log) as f:
        for line in f:
            fields = line.split(",")
            if len(fields) > 2 and fields[2].startswith("syscalls:sys_enter_"):
                counts[fields[2].removeprefix("syscalls:sys_enter_")] = int(fields[0])
    if set(counts) != set(calls):
        raise SystemExit(f"render_bench: perf counted {counts}, not {calls}")
    return counts


def standard_output(args, folder, csv):
    stream = os.path.join(folder, "job.prn")
    with open(stream, "wb") as f:
        checked(spawn([args.cdinsert, "--from", csv, "-o", "-"], folder, stdout=f), "-o -")
    size = os.path.getsize(stream)
    result = paired(lambda: piped([args.cdinsert, "--from", csv, "-o", "-"], folder),
                    lambda: piped([args.byte_writer, stream], folder))
    reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                              preexec_fn=pinned())
    counts = system_calls([args.cdinsert, "--from", csv, "-o", "-"], folder, WAITS,
                          stdout=reader.stdin)
    reader.stdin.close()
    reader.wait()
    waits = sum(counts.values())
    return {"bytes": size, "waits": waits, "cdinsert": result["first"],
            "byte_writer": result["second"]}


def pdf_writes(args, folder, csv):
    stream = os.path.join(folder, "hundred.prn")
    checked(spawn([args.cdinsert, "--from", csv, "-o", stream], folder), "the 100-insert stream")
    # On success the renderer writes nothing but its file.
    writes = system_calls([args.renderer, "-o", "hundred.pdf", stream], folder, ["write"])["write"]
    return {"writes": writes, "bytes": os.path.getsize(os.path.join(folder, "hundred.pdf"))}


def pdf_memory(args, folder):
    result = {}
    for records in (SMALL_JOB, LARGE_JOB):
        csv = write_csv(folder, f"job{records}.csv", records)
        run = checked(spawn([args.cdinsert, "--from", csv, "-o", "memory.pdf"], folder),
                      f"the {records}-insert PDF job")
        result[str(records)] = {"peak_bytes": run["peak_bytes"], "wall_s": run["wall_s"]}
    return result


def png_limit(args, folder, csv):
    sheets = os.path.join(folder, "sheets")
    os.mkdir(sheets)
    run = spawn([args.cdinsert, "--from", csv, "-o", os.path.join(sheets, "many.png")], folder,
                limit_files=OPEN_FILES)
    return {"status": run["status"], "stderr": run["stderr"].strip(),
            "files": len(os.listdir(sheets)), "records": JOB_RECORDS, "limit": OPEN_FILES,
            "wall_s": run["wall_s"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--renderer", required=True, help="the built cdinsert-render")
    parser.add_argument("--cdinsert", required=True, help="the built cdinsert")
    parser.add_argument("--plain", required=True, help="the built bench_plain_sheets")
    parser.add_argument("--byte-writer", required=True, help="the built bench_byte_writer")
    parser.add_argument("--measured", required=True, help="the built bench_measured_run")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    global MEASURED
    for program in ("renderer", "cdinsert", "plain", "byte_writer", "measured"):
        setattr(args, program, os.path.abspath(getattr(args, program)))
    MEASURED = args.measured
    with tempfile.TemporaryDirectory(prefix="cdinsert-bench-") as folder:
        csv = write_csv(folder, "hundred.csv", JOB_RECORDS)
        large_csv = write_csv(folder, "thousand.csv", LARGE_JOB_RECORDS)
        result = {"png_sheet": png_sheet(args, folder), "pdf_job": pdf_job(args, folder, csv,
                                                                           JOB_RECORDS),
                  "large_pdf_job": pdf_job(args, folder, large_csv, LARGE_JOB_RECORDS),
                  "png_job": png_job(args, folder, csv),
                  "raw_job": raw_job(args, folder, large_csv),
                  "standard_output": standard_output(args, folder, csv),
                  "pdf_writes": pdf_writes(args, folder, csv),
                  "png_limit": png_limit(args, folder, csv), "pdf_memory": pdf_memory(args, folder)}
        text = hostile_text(HOSTILE_BYTES)
        result["hostile_tenth"] = render_pdf(args.renderer, text[:HOSTILE_BYTES // 10], folder)
        result["hostile"] = render_pdf(args.renderer, text, folder)
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
