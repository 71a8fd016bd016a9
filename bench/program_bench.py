#!/usr/bin/env python3
"""Whole-program figures for cdinsert, measured on the built binary.

cdinsert runs on a pseudo-terminal of 25 x 80 (UTF-8, TERM=xterm-256color)
and prints through CDINSERT_PRINTER=unix:... to bench_socket_printer. The
figures, written as one JSON object:

- start-up: from the spawn to the first drawn screen on the terminal;
- a typical run: its peak resident memory and its terminal output;
- the print job against a bare loop that sends the same bytes over the same
  kind of socket to the same emulator, reading each answer;
- a 40,000-byte paste into the title: CPU time and terminal output from the
  paste to the error 14 screen;
- the binary: its stripped size and the libraries it needs;
- the command line without a terminal: one insert, and a 100-record CSV
  file, each to its PDF through the virtual printer, pinned to one CPU.
"""

import argparse
import contextlib
import fcntl
import json
import os
import re
import select
import signal
import statistics
import struct
import subprocess
import tempfile
import termios
import time

ROWS, COLUMNS = 25, 80
DEADLINE = 30.0

INTRO = b"Control-Break will get you out of this program."
QUALITY = b"Quality mode (y/n)?"
TITLE = b"in both end windows of the jewel case."
COUNT = b"on the cover (2 max)?"
CLOSING = b"folding first then cutting works best."
ERROR_14 = b"error 14 - Out of string space memory. Limit 64k."
# What the printer gets for "y" at the quality question, before the job.
SETUP = b"\x1bx\x01\x1bG"

PASTE_BYTES = 40000
GRAPHICS = re.compile(r"cairo|fontconfig|freetype|pixman|png|harfbuzz|X11|xcb", re.I)


class Failure(Exception):
    pass


class Program:
    """cdinsert on its own pseudo-terminal, as the session leader with the
    terminal as its controlling terminal."""

    def __init__(self, binary, env, arguments=()):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.errors = tempfile.TemporaryFile()
        actions = [
            (os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1),
            (os.POSIX_SPAWN_DUP2, self.errors.fileno(), 2),
        ]
        self.started = time.monotonic()
        self.pid = os.posix_spawn(binary, [binary, *arguments], env, file_actions=actions,
                                  setsid=True,
                                  setsigdef=(signal.SIGPIPE, signal.SIGXFSZ), setsigmask=())
        self.reaped = False
        os.close(slave)
        os.set_blocking(self.master, False)
        self.output = bytearray()
        self.closed = False
        self.status = None
        self.rusage = None

    def pump(self, timeout):
        """Reads what the program wrote, waiting up to `timeout` for some."""
        if self.closed:
            return
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if ready:
            self._read()

    def _read(self):
        try:
            data = os.read(self.master, 65536)
        except BlockingIOError:
            return
        except OSError:  # EIO: every slave descriptor is closed
            data = b""
        if data:
            self.output += data
        else:
            self.closed = True

    def wait_for(self, needle, start=0):
        """Pumps until `needle` appears after `start`; returns the moment."""
        deadline = time.monotonic() + DEADLINE
        while self.output.find(needle, start) < 0:
            if self.closed or time.monotonic() > deadline:
                raise Failure(f"cdinsert never showed {needle!r}; stderr: {self.stderr()!r}")
            self.pump(deadline - time.monotonic())
        return time.monotonic()

    def settle(self, quiet=0.05):
        """Pumps until the program has written nothing for `quiet` seconds."""
        while not self.closed:
            before = len(self.output)
            self.pump(quiet)
            if len(self.output) == before:
                return

    def type(self, data, stop=lambda: False):
        """Writes `data` as typed keys, reading the output meanwhile; stops
        early when `stop()` holds or the program has closed the terminal."""
        view = memoryview(data)
        deadline = time.monotonic() + DEADLINE
        while view and not self.closed and not stop():
            if time.monotonic() > deadline:
                raise Failure("cdinsert stopped reading its keys")
            readable, writable, _ = select.select([self.master], [self.master], [], 1)
            if readable:
                self._read()
            if writable:
                try:
                    view = view[os.write(self.master, view):]
                except BlockingIOError:
                    pass

    def type_keys(self, keys):
        """Types one key at a time, each once the one before has been drawn."""
        for key in keys:
            before = len(self.output)
            self.type(key.encode())
            deadline = time.monotonic() + DEADLINE
            while len(self.output) == before and not self.closed:
                if time.monotonic() > deadline:
                    raise Failure(f"nothing drawn for the key {key!r}")
                self.pump(deadline - time.monotonic())
            self.settle(0.005)

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/schedstat") as stat:
            return int(stat.read().split()[0]) / 1e9

    def peak_rss_kib(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise Failure("no VmHWM in /proc")

    def finish(self):
        """Reads the rest of the output and waits for the exit."""
        deadline = time.monotonic() + DEADLINE
        while not self.closed and time.monotonic() < deadline:
            self.pump(deadline - time.monotonic())
        if not self.closed:
            raise Failure("cdinsert did not end")
        self._reap()
        if self.status != 0:
            raise Failure(f"cdinsert ended with status {self.status}: {self.stderr()!r}")

    def _reap(self):
        _, self.status, self.rusage = os.wait4(self.pid, 0)
        self.reaped = True
        os.close(self.master)

    def discard(self):
        """Ends the program if it still runs, and lets go of its terminal."""
        if self.reaped:
            return
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self._reap()

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read()


class Printer:
    """bench_socket_printer serving one connection at `socket`."""

    def __init__(self, tool, socket, *options):
        self.process = subprocess.Popen([tool, "serve", socket, *options], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self._expect("ready")

    def _expect(self, word):
        line = self.process.stdout.readline().strip()
        if line != word:
            self.process.kill()
            raise Failure(f"the socket printer said {line!r}, not {word!r}")

    def wait_for_hold(self):
        self._expect("holding")

    def release(self):
        self.process.stdin.write("\n")
        self.process.stdin.flush()

    def result(self):
        out, _ = self.process.communicate(timeout=DEADLINE)
        return json.loads(out)


def program_env(socket):
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/"),
        "TERM": "xterm-256color",
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "CDINSERT_PRINTER": f"unix:{socket}",
    }


def reach_title(program):
    program.wait_for(INTRO)
    program.wait_for(QUALITY)
    program.type_keys(["y", "\r"])
    program.wait_for(TITLE)


def typical_dialogue(program, before_last_enter=lambda: None):
    """NLQ, a title in large type, two cover lines, typed key by key; returns
    once the last Enter has been typed."""
    reach_title(program)
    program.type_keys(list("Hello World\r"))
    program.wait_for(COUNT)
    program.type_keys(["2", "\r"])
    program.wait_for(b"Line 1")
    program.type_keys(list("First line\r"))
    program.wait_for(b"Line 2")
    program.type_keys(list("Second"))
    before_last_enter()
    program.type_keys(["\r"])


SYSCALLS = ["perf", "stat", "-x,", "-e", "raw_syscalls:sys_enter"]


def syscall_count(path):
    """The count a `perf stat -x,` run wrote to `path`."""
    with open(path) as out:
        for line in out:
            fields = line.split(",")
            if len(fields) > 2 and fields[2] == "raw_syscalls:sys_enter" and fields[0].isdigit():
                return int(fields[0])
    raise Failure(f"perf counted no system calls: {open(path).read()!r}")


def counting(pid, path):
    """perf counting the system calls of process `pid` until it exits."""
    perf = subprocess.Popen([*SYSCALLS, "-o", path, "-p", str(pid)], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    time.sleep(0.3)  # perf has attached
    return perf


def typical_run(args, work, save=None, hold_at=None, count=False):
    """One typical run; the print job's seconds, the terminal output and,
    with `hold_at`, the peak resident memory sampled while the printer holds
    the answer to that byte (the job's last), so nothing is left but the
    closing screen; with `count`, the system calls the program makes from
    its last key to its exit."""
    socket = os.path.join(work, "printer.sock")
    options = ["--from", str(len(SETUP))]
    if save:
        options += ["--save", save]
    if hold_at is not None:
        options += ["--hold-at", str(hold_at)]
    with pinned():
        printer = Printer(args.printer, socket, *options)
        program = Program(args.cdinsert, program_env(socket))
    perf, counted = [], os.path.join(work, "program.perf")
    try:
        typical_dialogue(program, lambda: count and perf.append(counting(program.pid, counted)))
        peak = None
        if hold_at is not None:
            printer.wait_for_hold()
            peak = program.peak_rss_kib()
            printer.release()
        program.wait_for(CLOSING)
        program.finish()
    except Exception:
        program.discard()
        printer.process.kill()
        printer.process.wait()
        raise
    job = printer.result()
    syscalls = None
    if perf:
        perf[0].wait(timeout=DEADLINE)
        syscalls = syscall_count(counted)
    return {"job_seconds": job["seconds"], "printed_bytes": job["bytes"],
            "terminal_bytes": len(program.output), "peak_rss_kib": peak,
            "cpu_seconds": program.rusage.ru_utime + program.rusage.ru_stime,
            "syscalls": syscalls}


def bare_loop(args, work, body_file, count=False):
    """The bare loop's seconds; with `count`, its system calls instead."""
    socket = os.path.join(work, "bare.sock")
    counted = os.path.join(work, "bare.perf")
    perf = [*SYSCALLS, "-o", counted, "--"] if count else []
    with pinned():
        printer = Printer(args.printer, socket, "--from", "0")
        # A session of its own, as cdinsert on its terminal has: with the
        # scheduler's session groups, both clients then reach the printer alike.
        sender = subprocess.Popen([*perf, args.printer, "send", socket, body_file],
                                  start_new_session=True)
    if sender.wait(timeout=DEADLINE) != 0:
        raise Failure("the bare loop failed")
    seconds = printer.result()["seconds"]
    return syscall_count(counted) if count else seconds


# The CPU that both ends of a print job share, and the others, where the
# benchmark itself runs meanwhile; None outside on_one_cpu.
PRINT_CPU = None


@contextlib.contextmanager
def pinned():
    """Processes started in this block run on PRINT_CPU alone."""
    if PRINT_CPU is None:
        yield
        return
    own = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {PRINT_CPU})
    try:
        yield
    finally:
        os.sched_setaffinity(0, own)


def on_one_cpu(figures):
    """Runs `figures` with both ends of every print job on one CPU, so that
    the scheduler cannot decide how the two ends of the socket meet: each
    byte's answer comes while its sender waits for it. The benchmark keeps
    off that CPU, where there is another, so that reading the program's
    screen takes nothing from the job."""
    global PRINT_CPU
    allowed = os.sched_getaffinity(0)
    PRINT_CPU = max(allowed)
    os.sched_setaffinity(0, allowed - {PRINT_CPU} or allowed)
    try:
        return figures()
    finally:
        os.sched_setaffinity(0, allowed)
        PRINT_CPU = None


def print_figures(args, work):
    stream_file = os.path.join(work, "stream.prn")
    typical_run(args, work, save=stream_file)
    with open(stream_file, "rb") as f:
        stream = f.read()
    if not stream.startswith(SETUP):
        raise Failure(f"the printer stream does not start with the set-up codes: {stream[:8]!r}")
    body_file = os.path.join(work, "body.prn")
    with open(body_file, "wb") as f:
        f.write(stream[len(SETUP):])
    # The first run only warms the caches and saves the stream; the figure
    # compares warm runs with warm bare loops, alternating.
    runs, bare = [], []
    for _ in range(args.runs):
        bare.append(bare_loop(args, work, body_file))
        runs.append(typical_run(args, work))
    bare.append(bare_loop(args, work, body_file))
    held = typical_run(args, work, hold_at=len(stream) - 1)
    program_calls = typical_run(args, work, count=True)["syscalls"]
    bare_calls = bare_loop(args, work, body_file, count=True)
    job = [run["job_seconds"] for run in runs]
    job_bytes = len(stream) - len(SETUP)
    return {
        "job_bytes": job_bytes,
        "job_syscalls_per_byte": program_calls / job_bytes,
        "bare_syscalls_per_byte": bare_calls / job_bytes,
        "job_seconds": job,
        "bare_seconds": bare,
        "job_median_s": statistics.median(job),
        "bare_median_s": statistics.median(bare),
        "job_ratio": statistics.median(job) / statistics.median(bare),
        "terminal_bytes": statistics.median(run["terminal_bytes"] for run in runs),
        "run_cpu_s": statistics.median(run["cpu_seconds"] for run in runs),
        "peak_rss_kib": held["peak_rss_kib"],
    }


def startup_once(env, needle, binary, *arguments):
    program = Program(binary, env, arguments)
    try:
        shown = program.wait_for(needle)
    finally:
        program.discard()
    return shown - program.started


def startup_figures(args, work):
    env = program_env(os.path.join(work, "unused.sock"))
    times = [startup_once(env, INTRO, args.cdinsert) for _ in range(args.startups)]
    # A minimal dynamically linked program on the same kind of terminal: the
    # floor that spawning and the terminal itself set.
    floor = [startup_once(env, b"x", "/usr/bin/printf", "x") for _ in range(args.startups)]
    return {"startup_s": times, "startup_median_s": statistics.median(times),
            "startup_max_s": max(times), "spawn_floor_median_s": statistics.median(floor)}


def paste_once(args, work):
    socket = os.path.join(work, "paste.sock")
    program = Program(args.cdinsert, program_env(socket))
    try:
        reach_title(program)
        program.settle()
        cpu_before, shown_before = program.cpu_seconds(), len(program.output)
        words = b"The quick brown fox jumps over the lazy dog. "
        paste = (words * (PASTE_BYTES // len(words) + 1))[:PASTE_BYTES]
        started = time.monotonic()
        program.type(paste, stop=lambda: program.output.find(ERROR_14, shown_before) >= 0)
        shown = program.wait_for(ERROR_14, shown_before)
        program.finish()
    except Exception:
        program.discard()
        raise
    cpu = program.rusage.ru_utime + program.rusage.ru_stime - cpu_before
    return {"cpu_s": cpu, "terminal_bytes": len(program.output) - shown_before,
            "wall_s": shown - started}


def paste_figures(args, work):
    runs = [paste_once(args, work) for _ in range(args.pastes)]
    return {"paste_cpu_s": [run["cpu_s"] for run in runs],
            "paste_cpu_median_s": statistics.median(run["cpu_s"] for run in runs),
            "paste_cpu_max_s": max(run["cpu_s"] for run in runs),
            "paste_terminal_bytes_max": max(run["terminal_bytes"] for run in runs),
            "paste_wall_median_s": statistics.median(run["wall_s"] for run in runs)}


CSV_RECORDS = 100


def command_line_once(binary, work, arguments):
    """Wall time of one command-line run with no terminal at all (a new
    session, standard input from /dev/null), pinned with the renderer it
    starts to one CPU, so the figure does not depend on where the scheduler
    puts the two processes."""
    cpu = min(os.sched_getaffinity(0))
    start = time.perf_counter()
    subprocess.run([os.path.abspath(binary), *arguments], stdin=subprocess.DEVNULL, capture_output=True,
                   check=True, timeout=DEADLINE, start_new_session=True, cwd=work,
                   preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
    return time.perf_counter() - start


def command_line_figures(args, work):
    csv = os.path.join(work, "hundred.csv")
    with open(csv, "w") as f:
        f.write("title,line1,line2\r\n")
        for i in range(CSV_RECORDS):
            f.write(f"\"Mix {i}, the best of the year\",Side A {i},Side B\r\n")
    one = [command_line_once(args.cdinsert, work, ["--title", "Summer Mix", "--line", "Side A",
                                                   "-o", "card.pdf"]) for _ in range(args.runs)]
    hundred = [command_line_once(args.cdinsert, work, ["--from", csv, "-o", "all.pdf"])
               for _ in range(args.runs)]
    pages = subprocess.run(["qpdf", "--show-npages", os.path.join(work, "all.pdf")], check=True,
                           capture_output=True, text=True).stdout.strip()
    if pages != str(CSV_RECORDS):
        raise Failure(f"the {CSV_RECORDS}-record file made {pages} pages")
    return {"cli_one_s": one, "cli_one_median_s": statistics.median(one),
            "cli_hundred_s": hundred, "cli_hundred_median_s": statistics.median(hundred),
            "cli_records": CSV_RECORDS}


def binary_figures(binary, work):
    stripped = os.path.join(work, "cdinsert.stripped")
    subprocess.run(["strip", "-o", stripped, binary], check=True)
    dynamic = subprocess.run(["readelf", "-d", binary], check=True, capture_output=True,
                             text=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    ldd = subprocess.run(["ldd", binary], check=True, capture_output=True, text=True).stdout
    loaded = [line.split()[0] for line in ldd.splitlines() if line.strip()]
    return {"stripped_bytes": os.path.getsize(stripped), "needed": needed, "loaded": loaded,
            "graphics_libraries": sorted({lib for lib in needed + loaded if GRAPHICS.search(lib)})}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cdinsert", required=True, help="the built cdinsert")
    parser.add_argument("--printer", required=True, help="the built bench_socket_printer")
    parser.add_argument("--out", required=True, help="where the JSON goes")
    parser.add_argument("--runs", type=int, default=11, help="typical runs for the print job")
    parser.add_argument("--startups", type=int, default=20)
    parser.add_argument("--pastes", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="cdinsert-bench-") as work:
        figures = {}
        figures.update(binary_figures(args.cdinsert, work))
        figures.update(startup_figures(args, work))
        figures.update(on_one_cpu(lambda: print_figures(args, work)))
        figures.update(paste_figures(args, work))
        figures.update(command_line_figures(args, work))
    with open(args.out, "w") as out:
        json.dump(figures, out, indent=2)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        raise SystemExit(f"program_bench: {failure}")
