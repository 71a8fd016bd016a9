#!/usr/bin/env python3
"""Writes bench/RESULTS.md from the figures of one `make bench`: the machine,
every figure beside its target with PASS or MISS, and for a miss by how much,
why and what could improve it."""

import argparse
import datetime
import json
import os
import platform
import re
import statistics
import subprocess
import sys

FIELD_CASES = {
    "FieldKey/CoverLine/letters": "cover line, ASCII letters",
    "FieldKey/CoverLine/accented": "cover line, é typed as UTF-8",
    "FieldKey/CoverLine/left_arrow": "cover line, Left arrow (an escape sequence)",
    "FieldKey/Title/letters": "title, ASCII letters",
    "FieldKey/Title/beyond_view": "title longer than row 6 (every key redraws the row)",
}

# Why a target can be missed and what would help, shown beside a miss.
WHY = {
    "key_cpu": (
        "Most of a key's CPU is system calls on the terminal. Per key the terminal code "
        "makes two poll calls (the look for keys already typed before a refresh, and the "
        "wait), one read of the pseudo-terminal and one write "
        "(src/terminal/posix_terminal.cpp takeReady, wait, readAvailable); the screen "
        "painter compares all 2,000 cells on every paint (src/terminal/screen_painter.cpp "
        "paint). Could improve: let the painter skip rows the console did not touch."),
    "key_bytes": (
        "A cover-line key should cost its glyph, plus a short cursor move for Backspace. "
        "More means the painter sent an absolute move or redrew unchanged cells "
        "(src/terminal/screen_painter.cpp, src/terminal/cursor_motion.cpp)."),
    "paste_cpu": (
        "Each pasted key makes a title one byte longer while the old one is still held and "
        "writes the title's visible 77 bytes into the screen model "
        "(src/dialogue/field_editors.cpp drawTitle); the paste is decoded byte by byte "
        "(src/terminal/key_decoder.cpp). Could improve: draw the title once per burst of "
        "queued keys instead of once per key."),
    "paste_bytes": (
        "The terminal gets one refresh per burst the program reads; many refreshes mean the "
        "paste arrived in small reads (src/terminal/posix_terminal.cpp readAvailable)."),
    "output_ratio": (
        "The painter sends changed cells with the cheapest cursor move, but no erase (EL, "
        "ECH), insert/delete or scrolling sequences, which ncurses uses when a row is "
        "cleared or moved (src/terminal/screen_painter.cpp). Could improve: erase to the end "
        "of the line when the rest of a row has become blank."),
    "startup": (
        "Start-up includes spawning the process and loading libstdc++; the floor a minimal "
        "program sets on the same terminal is given beside it. Could improve: link "
        "libstdc++ statically, or do less before the first paint (src/main.cpp)."),
    "rss": (
        "Resident memory is mostly the pages of libstdc++ and libc the program touches. "
        "Something linked into cdinsert that should be a module loaded on first use, as "
        "libcups and libtag are (cdinsert-cups.so, cdinsert-tags.so), costs every run its "
        "pages: Debian links its libraries with BIND_NOW, so each is mapped and all its "
        "symbols resolved at start (src/CMakeLists.txt)."),
    "size": (
        "Something large has been linked into cdinsert (src/CMakeLists.txt); the virtual "
        "printer's renderer belongs in cdinsert-render."),
    "graphics": (
        "cdinsert needs a graphics library: the renderer's code has leaked into its link "
        "(src/CMakeLists.txt, src/ports/CMakeLists.txt)."),
    "pause": (
        "A pause outside the window has counted the ticks wrongly or slept past a tick's "
        "start (src/terminal/monotonic_clock.cpp waitForTickChange); on a heavily loaded "
        "machine a late wake-up alone can push the longest past 1.98 s."),
    "print_ratio": (
        "Per byte cdinsert sends the byte and reads the answer from a non-blocking socket, "
        "polling only when the answer is not there yet (src/ports/descriptor_io.cpp "
        "readByte); the poll also watches the break. More than the bare loop's time means "
        "work around each byte: the channel's refresh before a wait, the port's checks."),
    "print_calls": (
        "On one CPU the emulator answers while cdinsert is preempted after its send, so "
        "the read finds the answer; more than two calls a byte means reads that found "
        "nothing and polls (src/ports/descriptor_io.cpp readByte), or calls the "
        "channel makes around each byte (src/print/printer_channel.cpp)."),
    "png_time": (
        "A sheet is drawn on one A8 surface kept for the whole job (src/render/png_writer.cpp) "
        "and written as 4-bit grey, blank rows without a look at their pixels, with the Up "
        "filter and zlib's run-length strategy (src/render/png_encoder.cpp); the rest of the "
        "process is loading cairo, fontconfig and the faces (src/render/typeface.cpp). Could "
        "improve: the near-letter-quality faces looked up only when a sheet uses them."),
    "png_memory": (
        "A job's memory is one sheet's A8 surface (2480 x 3508 bytes on A4), reused for every "
        "sheet, libpng's row buffers and the libraries' pages; more means a surface a sheet "
        "again. Could improve: draw and write the sheet in bands."),
    "png_job": (
        "Per sheet the renderer paints the cells and compresses 4.3 MB of 4-bit rows "
        "(src/render/png_encoder.cpp: zlib's adler32 and run-length deflate are most of it); "
        "more means 8-bit rows, a fresh surface a sheet or zlib's default strategy again."),
    "raw_job": (
        "`-o x.prn` gathers the stream in pieces of 64 KiB (src/ports/port_base.cpp) and "
        "writes each with one call (src/ports/file_port.cpp); beyond cp it reads the CSV "
        "twice and builds each insert's bytes through the channel "
        "(src/print/printer_channel.cpp). A write a byte would mean the pieces are gone."),
    "png_limit": (
        "Each sheet's file is written whole and closed before the next is drawn "
        "(src/render/png_writer.cpp, OutputFile::close); a failure here means the sheets "
        "hold descriptors again."),
    "pdf_memory": (
        "cairo writes each page to the file as it is drawn (src/render/pdf_writer.cpp); what "
        "it writes while finishing is kept for the incremental update "
        "(src/render/print_at_actual_size.cpp), and grows by its cross-reference entries. "
        "More means the document is held again."),
    "pdf_writes": (
        "The renderer's output goes through a 64 kB buffer (src/render/output_file.cpp); "
        "smaller writes mean something writes around it."),
    "stdout_waits": (
        "`-o -` hands a pipe its pieces at each page's end and waits only when the pipe has "
        "no room (src/ports/stdout_port.cpp); a wait a piece means it waits first again."),
    "stdout_time": (
        "Beyond the byte writer's one write a byte, cdinsert reads the CSV, builds each "
        "insert's stream and passes each byte through the channel to the port's piece "
        "(src/print/printer_channel.cpp, src/ports/port_base.cpp)."),
    "pdf_job": (
        "The job's stream reaches the renderer in pieces of 64 KiB (src/ports/port_base.cpp), "
        "which it reads as they come (src/render/stream_input.cpp); the renderer joins each "
        "sheet's box-drawing strokes into runs before the one fill (src/render/stroke_runs.cpp). "
        "More means bytes handed over one at a time again, or a rectangle a cell, whose "
        "numbers cairo prints one by one."),
    "rips_loop": (
        "Beyond TagLib's reading of each file, the job opens each file itself to check its "
        "kind, walks the folder, sorts the files and makes each track's row "
        "(src/tracks/tagged_file.cpp, src/tracks/audio_folder.cpp); more means one of those "
        "costs as much as TagLib's parse."),
    "rips_stop": (
        "The folder job reads the files in the order the folder lists them and refuses at "
        "the first audio file past the card's tracks (src/tracks/audio_folder.cpp); a job "
        "that costs the loop's reads them all."),
    "rips_cue": (
        "A folder job opens and parses every audio file through TagLib, where the cue sheet "
        "job reads one text file (src/tracks/audio_folder.cpp)."),
    "hostile_time": (
        "Each look of text on a sheet goes to cairo in one call (src/render/page_painter.cpp "
        "paintPage), so a sheet costs what its characters cost; most of the time is zlib "
        "compressing cairo's content streams and cairo printing numbers. Could improve: "
        "fewer pages held by cairo at once."),
    "hostile_linear": (
        "The cost per page grew with the input: something in the painter or cairo is no "
        "longer linear in the characters of a sheet (src/render/page_painter.cpp)."),
    "wrap_linear": (
        "The cost a byte grew with the entry: the wrap looks back over the text for each row "
        "(src/print/entry_wrap.cpp RowBreaker, which should look at no more than a row's width "
        "of it), or a reader copies the entry again for each thing it does (src/tracks/)."),
}


class Row:
    def __init__(self, what, figure, target, passed, over="", why=""):
        self.what, self.figure, self.target, self.passed = what, figure, target, passed
        self.over, self.why = over, why


def over_by(figure, limit, unit):
    excess = figure - limit
    return f"over by {excess:.3g} {unit} ({excess / limit:.0%})"


def field_rows(micro):
    medians = {re.sub(r"/repeats:\d+$", "", b["run_name"]): b for b in micro["benchmarks"]
               if b.get("aggregate_name") == "median"}
    rows = []
    for name, label in FIELD_CASES.items():
        bench = medians.get(name)
        if bench is None:
            rows.append(Row(f"Typed key, {label}", "not measured", "< 20 µs CPU", False,
                            "the benchmark did not run", ""))
            continue
        cpu = bench["cpu_time"]
        rows.append(Row(f"Typed key, {label}: CPU from its bytes to the terminal write",
                        f"{cpu:.1f} µs", "< 20 µs", cpu < 20, over_by(cpu, 20, "µs"),
                        WHY["key_cpu"]))
        most = bench["most_bytes_per_key"]
        label_bytes = f"Typed key, {label}: bytes written (most for one key; mean " \
                      f"{bench['bytes_per_key']:.2f})"
        if name.startswith("FieldKey/CoverLine"):
            rows.append(Row(label_bytes, f"{most:.0f} B", "≤ 16 B", most <= 16,
                            over_by(most, 16, "B"), WHY["key_bytes"]))
        else:
            rows.append(Row(label_bytes, f"{most:.0f} B", "(none for the title)", None))
    return rows


def find(micro, prefix):
    for bench in micro["benchmarks"]:
        if bench["name"].startswith(prefix):
            return bench
    return None


def output_rows(micro, program):
    whole = Row("The same typical run of the built program on a pseudo-terminal: all it wrote, "
                "with the restoration at its end", f"{program['terminal_bytes']:,.0f} B",
                "(for comparison)", None)
    return [*drawing_rows(micro), whole]


def drawing_rows(micro):
    bench = find(micro, "TypicalRunOutput")
    if bench is None or "ratio" not in bench:
        message = bench.get("error_message", "did not run") if bench else "did not run"
        return [Row("Terminal output of a typical run against ncurses", message, "≤ 1.2 ×",
                    False, "not measured", "")]
    ratio = bench["ratio"]
    figure = (f"{ratio:.3f} × ({bench['painter_bytes']:.0f} B against ncurses' "
              f"{bench['ncurses_bytes']:.0f} B, {bench['screens']:.0f} screens)")
    return [Row("Terminal output of a typical run, against ncurses drawing the same screens",
                figure, "≤ 1.2 ×", ratio <= 1.2, over_by(ratio, 1.2, "×"),
                WHY["output_ratio"])]


def pause_rows(micro):
    bench = find(micro, "Pause2")
    if bench is None or "within" not in bench:
        return [Row("pause(2) on the real clock", "did not run", "100 of 100", False,
                    "not measured", "")]
    within = int(bench["within"])
    figure = (f"{within} of {bench['runs']:.0f} took 36 ticks in the window; "
              f"{bench['shortest_s']:.4f} s to {bench['longest_s']:.4f} s, "
              f"{bench['fewest_ticks']:.0f} to {bench['most_ticks']:.0f} ticks")
    return [Row("pause(2): 36 ticks, 1.92 s to 1.98 s (100 pauses at once, starts spread "
                "over one tick)", figure, "100 of 100", within == 100,
                f"{100 - within} runs outside", WHY["pause"])]


def paste_rows(program):
    cpu_ms = program["paste_cpu_median_s"] * 1000
    paste_bytes = program["paste_terminal_bytes_max"]
    return [
        Row("40,000-byte paste into the title: CPU to the error 14 screen (median of "
            f"{len(program['paste_cpu_s'])}; worst {program['paste_cpu_max_s'] * 1000:.1f} ms)",
            f"{cpu_ms:.1f} ms", "< 50 ms", cpu_ms < 50, over_by(cpu_ms, 50, "ms"),
            WHY["paste_cpu"]),
        Row("40,000-byte paste: bytes written to the terminal (worst)", f"{paste_bytes:,} B",
            "< 20,000 B", paste_bytes < 20000, over_by(paste_bytes, 20000, "B"),
            WHY["paste_bytes"]),
    ]


def footprint_rows(program):
    start_ms = program["startup_median_s"] * 1000
    rss = program["peak_rss_kib"] * 1024
    size = program["stripped_bytes"]
    graphics = program["graphics_libraries"]
    return [
        Row(f"Start-up to the first drawn screen (median of {len(program['startup_s'])}; "
            f"worst {program['startup_max_s'] * 1000:.2f} ms; a minimal program: "
            f"{program['spawn_floor_median_s'] * 1000:.2f} ms)",
            f"{start_ms:.2f} ms", "< 5 ms", start_ms < 5, over_by(start_ms, 5, "ms"),
            WHY["startup"]),
        Row("Peak resident memory of a typical run", f"{rss / 1e6:.2f} MB", "< 4 MB",
            rss < 4e6, over_by(rss / 1e6, 4, "MB"), WHY["rss"]),
        Row("cdinsert stripped", f"{size / 1e6:.3f} MB", "< 1 MB", size < 1e6,
            over_by(size / 1e6, 1, "MB"), WHY["size"]),
        Row("Graphics libraries cdinsert needs (readelf -d and ldd; it needs "
            f"{', '.join(program['needed'])})", ", ".join(graphics) or "none", "none",
            not graphics, f"needs {', '.join(graphics)}", WHY["graphics"]),
    ]


def print_rows(program):
    ratio = program["job_ratio"]
    figure = (f"{ratio:.2f} × ({program['job_median_s'] * 1000:.1f} ms against "
              f"{program['bare_median_s'] * 1000:.1f} ms for {program['job_bytes']:,} bytes)")
    calls, bare_calls = program["job_syscalls_per_byte"], program["bare_syscalls_per_byte"]
    return [Row("Print job through the socket emulator, both ends on one CPU, against a bare "
                f"loop (medians of {len(program['job_seconds'])} and "
                f"{len(program['bare_seconds'])})",
                figure, "≤ 1.1 ×", ratio <= 1.1, over_by(ratio, 1.1, "×"), WHY["print_ratio"]),
            Row("System calls per printer byte: the whole program from the last Enter to its "
                f"exit, on one CPU (perf; the bare loop makes {bare_calls:.2f})",
                f"{calls:.2f}", "≤ 2.1", calls <= 2.1, over_by(calls, 2.1, ""),
                WHY["print_calls"])]


def ms(seconds):
    return f"{seconds * 1000:.0f} ms"


def png_rows(render):
    sheet, plain = render["png_sheet"]["renderer"], render["png_sheet"]["plain"]
    ratio = sheet["wall_s"] / plain["wall_s"]
    peak = sheet["peak_bytes"] / 1e6
    limit = render["png_limit"]
    completed = limit["status"] == 0 and limit["files"] == limit["records"]
    told = (f"completed: {limit['files']} files in {limit['wall_s']:.1f} s" if completed else
            f"failed (status {limit['status']}, {limit['files']} files): {limit['stderr']}")
    return [
        Row("PNG sheet of the typical insert at 300 dpi, whole process (cdinsert-render on "
            "its stream, spawn to exit, one CPU), against the plain cairo + libpng program "
            f"(medians of {sheet['runs']} alternating runs; worst {ms(sheet['worst_s'])} "
            f"and {ms(plain['worst_s'])})",
            f"{ratio:.2f} × ({ms(sheet['wall_s'])} against {ms(plain['wall_s'])})",
            "≤ 1.0 ×", ratio <= 1.0, over_by(ratio, 1.0, "×"), WHY["png_time"]),
        Row("PNG sheet: peak memory of the whole process (wait4; the plain program: "
            f"{plain['peak_bytes'] / 1e6:.1f} MB)", f"{peak:.1f} MB", "< 16 MB", peak < 16,
            over_by(peak, 16, "MB"), WHY["png_memory"]),
        Row(f"PNG job of {limit['records']} inserts (`--from`, `-o many.png`) under a limit of "
            f"{limit['limit']} open files", told, "completes", completed, "it did not complete",
            WHY["png_limit"]),
    ]


def pdf_rows(render):
    memory = render["pdf_memory"]
    small_records, large_records = sorted(memory, key=int)
    small, large = memory[small_records]["peak_bytes"], memory[large_records]["peak_bytes"]
    memory_ratio = large / small
    writes = render["pdf_writes"]
    average = writes["bytes"] / max(writes["writes"], 1)
    rows = []
    for key in ("pdf_job", "large_pdf_job"):
        job, plain = render[key]["cdinsert"], render[key]["plain"]
        ratio = job["cpu_s"] / plain["cpu_s"]
        rows.append(Row(
            f"{render[key]['records']:,}-insert PDF, whole job (cdinsert and its renderer, one "
            "CPU), against the plain cairo program writing the same sheets: CPU (wait4; medians "
            f"of {job['runs']} alternating runs; wall {ms(job['wall_s'])} against "
            f"{ms(plain['wall_s'])})",
            f"{ratio:.2f} × ({ms(job['cpu_s'])} against {ms(plain['cpu_s'])})", "≤ 1.2 ×",
            ratio <= 1.2, over_by(ratio, 1.2, "×"), WHY["pdf_job"]))
    return rows + [
        Row(f"PDF job of {int(large_records):,} inserts, peak memory of the whole job (wait4 of "
            f"cdinsert: the largest of it and its renderer; {small_records} inserts: "
            f"{small / 1e6:.1f} MB)",
            f"{large / 1e6:.1f} MB ({memory_ratio:.2f} ×, {(large - small) / 1e6:+.1f} MB)",
            f"≤ 1.3 × {small_records} inserts", memory_ratio <= 1.3,
            over_by(memory_ratio, 1.3, "×"), WHY["pdf_memory"]),
        Row(f"Renderer's writes for a 100-page PDF (perf stat: {writes['writes']} writes for "
            f"{writes['bytes']:,} bytes): bytes a write", f"{average / 1000:.1f} kB", "≥ 4 kB",
            average >= 4000, f"under by {4 - average / 1000:.2f} kB", WHY["pdf_writes"]),
    ]


def job_rows(render):
    png, plain = render["png_job"]["cdinsert"], render["png_job"]["plain"]
    png_ratio = png["wall_s"] / plain["wall_s"]
    png_peak = png["peak_bytes"] / 1e6
    raw, cp = render["raw_job"]["cdinsert"], render["raw_job"]["cp"]
    raw_ratio = raw["wall_s"] / cp["wall_s"]
    return [
        Row(f"PNG job of {render['png_job']['records']} inserts (`--from`, `-o job.png`), whole "
            "job (cdinsert and its renderer, one CPU), against the plain cairo + libpng program "
            f"writing the same sheets (medians of {png['runs']} alternating runs)",
            f"{png_ratio:.2f} × ({ms(png['wall_s'])} against {ms(plain['wall_s'])})", "≤ 0.4 ×",
            png_ratio <= 0.4, over_by(png_ratio, 0.4, "×"), WHY["png_job"]),
        Row(f"PNG job of {render['png_job']['records']} sheets: peak memory of the whole job "
            f"(wait4; one sheet: {render['png_sheet']['renderer']['peak_bytes'] / 1e6:.1f} MB)",
            f"{png_peak:.1f} MB", "< 16 MB", png_peak < 16, over_by(png_peak, 16, "MB"),
            WHY["png_memory"]),
        Row(f"`-o x.prn`, {render['raw_job']['records']:,} inserts "
            f"({render['raw_job']['bytes']:,} bytes in {render['raw_job']['writes']:,} writes, "
            "perf stat), whole process, one CPU, against `cp` of the same stream (medians of "
            f"{raw['runs']} alternating runs)",
            f"{raw_ratio:.2f} × ({ms(raw['wall_s'])} against {ms(cp['wall_s'])})", "≤ 10 ×",
            raw_ratio <= 10, over_by(raw_ratio, 10, "×"), WHY["raw_job"]),
    ]


def stdout_rows(render):
    out = render["standard_output"]
    job, bare = out["cdinsert"], out["byte_writer"]
    ratio = job["wall_s"] / bare["wall_s"]
    return [
        Row(f"`-o -`, 100 inserts into a pipe: waits (poll) for its {out['bytes']:,} bytes "
            "(perf stat)", f"{out['waits']:,} (one every "
            f"{out['bytes'] / out['waits']:,.0f} bytes)" if out["waits"] else "0",
            "≤ 1 every 20 bytes", out["waits"] * 20 <= out["bytes"],
            f"{out['waits']:,} waits", WHY["stdout_waits"]),
        Row("`-o -`, 100 inserts into a pipe, whole process, one CPU with its reader, against "
            "a program writing the same bytes one at a time (medians of "
            f"{job['runs']} alternating runs)",
            f"{ratio:.2f} × ({ms(job['wall_s'])} against {ms(bare['wall_s'])})", "≤ 1.5 ×",
            ratio <= 1.5, over_by(ratio, 1.5, "×"), WHY["stdout_time"]),
    ]


def render_rows(render):
    whole, tenth = render["hostile"], render["hostile_tenth"]
    per_page = whole["wall_s"] / whole["pages"]
    tenth_per_page = tenth["wall_s"] / tenth["pages"]
    bytes_per_page = whole["output_bytes"] / whole["pages"]
    tenth_bytes_per_page = tenth["output_bytes"] / tenth["pages"]
    return png_rows(render) + pdf_rows(render) + job_rows(render) + stdout_rows(render) + [
        Row(f"4 MB of text to PDF ({whole['pages']:,} pages, one CPU): wall time "
            f"(CPU {whole['cpu_s']:.2f} s)", f"{whole['wall_s']:.2f} s", "< 10 s",
            whole["wall_s"] < 10, over_by(whole["wall_s"], 10, "s"), WHY["hostile_time"]),
        Row("4 MB of text to PDF: output size", f"{whole['output_bytes'] / 1e6:.1f} MB "
            f"({bytes_per_page / 1000:.1f} kB a page)", "(for comparison)", None),
        Row("4 MB against 0.4 MB of text: time a page (0.4 MB: "
            f"{tenth_per_page * 1000:.1f} ms) and bytes a page "
            f"(0.4 MB: {tenth_bytes_per_page / 1000:.1f} kB)",
            f"{per_page * 1000:.1f} ms, {bytes_per_page / 1000:.1f} kB",
            "≤ 1.25 × and ≤ 1.1 ×",
            per_page <= 1.25 * tenth_per_page and bytes_per_page <= 1.1 * tenth_bytes_per_page,
            f"{per_page / tenth_per_page:.2f} × and {bytes_per_page / tenth_bytes_per_page:.2f} ×",
            WHY["hostile_linear"]),
    ]


COMMAND_LINE_TARGET_S = 0.5


def command_line_rows(program):
    rows = []
    for key, what in (("cli_one", "one insert (`--title`, `--line`, `-o card.pdf`)"),
                      ("cli_hundred", f"a {program['cli_records']}-record CSV file to one PDF "
                                      f"of {program['cli_records']} pages")):
        median = program[f"{key}_median_s"]
        runs = program[f"{key}_s"]
        rows.append(Row(f"Command line without a terminal, {what}: wall time, pinned to one CPU "
                        f"(median of {len(runs)}; worst {max(runs) * 1000:.0f} ms)",
                        f"{median * 1000:.0f} ms", f"< {COMMAND_LINE_TARGET_S * 1000:.0f} ms",
                        median < COMMAND_LINE_TARGET_S,
                        over_by(median * 1000, COMMAND_LINE_TARGET_S * 1000, "ms"),
                        "The printer stream goes a byte at a time to the renderer's pipe."))
    return rows


INPUT_TARGET_RATIO = 4
WRAP_TARGET_RATIO = 1.5


def input_rows(inputs):
    rows = []
    for figures in inputs["memory"].values():
        peak = statistics.median(figures["peak_kib"])
        ratio = figures["ratio"]
        rows.append(Row(f"Refused input file of {figures['bytes'] / (1 << 20):.0f} MiB, "
                        f"{figures['what']}: peak memory beyond the program's own, over the "
                        f"file's size (median of {len(figures['peak_kib'])}; peak "
                        f"{peak / 1024:.1f} MiB)",
                        f"{ratio:.2f} ×", f"≤ {INPUT_TARGET_RATIO} ×", ratio <= INPUT_TARGET_RATIO,
                        over_by(ratio, INPUT_TARGET_RATIO, "×"),
                        "A reader holds the file, its UTF-8 text and what it keeps of it."))
    return rows + [wrap_row(inputs["wrap"])]


def wrap_row(wrap):
    small, large = (str(size) for size in wrap["sizes"])
    mib = {size: int(size) / (1 << 20) for size in (small, large)}
    ratio = wrap["ratio"]
    return Row(f"A playlist of one entry without a space, refused ({mib[large]:.0f} MiB against "
               f"{mib[small]:.0f} MiB, each less a {wrap['small_bytes'] // 1024} KiB one; medians "
               f"of {len(wrap['wall_s'][large])}, pinned): time a byte",
               f"{ratio:.2f} × ({wrap['ns_per_byte'][large]:.1f} ns against "
               f"{wrap['ns_per_byte'][small]:.1f} ns)",
               f"≤ {WRAP_TARGET_RATIO} ×", ratio <= WRAP_TARGET_RATIO,
               over_by(ratio, WRAP_TARGET_RATIO, "×"), WHY["wrap_linear"])


def first_line(command):
    try:
        out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "unknown"
    return out.splitlines()[0] if out else "unknown"


def cache_value(build, key):
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            for line in cache:
                if line.startswith(key + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ""


def cpu_model():
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def memory_total():
    try:
        with open("/proc/meminfo") as info:
            kib = int(re.search(r"MemTotal:\s+(\d+)", info.read()).group(1))
            return f"{kib / 1024 / 1024:.1f} GiB"
    except (OSError, AttributeError):
        return "unknown"


def machine_lines(micro, build):
    context = micro["context"]
    uname = platform.uname()
    compiler = cache_value(build, "CMAKE_CXX_COMPILER") or "c++"
    flags = cache_value(build, "CMAKE_CXX_FLAGS_RELEASE")
    return [
        f"- CPU: {cpu_model()}, {os.cpu_count()} logical CPUs at {context['mhz_per_cpu']} MHz "
        f"(frequency scaling {'on' if context['cpu_scaling_enabled'] else 'off'}), "
        f"{memory_total()} of memory",
        f"- Kernel: {uname.system} {uname.release} {uname.version} {uname.machine}",
        f"- Compiler: {first_line([compiler, '--version'])}; "
        f"{cache_value(build, 'CMAKE_BUILD_TYPE')} build, flags `{flags}`",
        f"- Google Benchmark {first_line(['pkg-config', '--modversion', 'benchmark'])} "
        f"(its library reports a {context.get('library_build_type', '?')} build); "
        f"{context.get('ncurses', 'ncurses')}; Python {platform.python_version()}",
        f"- Load average when the benchmarks started: "
        + ", ".join(f"{load:.2f}" for load in context.get("load_avg", [])),
        pinning_line(context),
    ]


def rips_rows(rips):
    def ms(seconds):
        return f"{seconds * 1000:.2f} ms"

    def pair(name):
        job, other = rips[name]
        return job, other, job["cpu_s"] / other["cpu_s"]

    files, card = rips["files"], rips["card_files"]
    card_job, card_loop, card_ratio = pair("card_against_loop")
    _, cue_job, cue_ratio = pair("card_against_cue")
    loop, empty_loop, _ = pair("loop_against_empty")
    all_job, all_loop, all_ratio = pair("all_against_loop")
    job_tags = card_job["cpu_s"] - cue_job["cpu_s"]
    loop_tags = loop["cpu_s"] - empty_loop["cpu_s"]
    tags_ratio = job_tags / loop_tags
    return [
        Row(f"`--tracks` on a folder of {card} tagged FLAC files with `--times`, its card "
            "printed to a file: CPU of the whole process, one CPU, against TagLib in a plain "
            f"loop over the same files (medians of {card_job['runs']} alternating runs)",
            f"{card_ratio:.2f} × ({ms(card_job['cpu_s'])} against {ms(card_loop['cpu_s'])})",
            "(for comparison)", None),
        Row(f"What the {card} files' tags cost that job (less a cue sheet job of the same "
            f"tracks: {ms(cue_job['cpu_s'])}) against what they cost the plain loop (less the "
            f"loop over an empty folder: {ms(empty_loop['cpu_s'])})",
            f"{tags_ratio:.2f} × ({ms(job_tags)} against {ms(loop_tags)})", "≤ 1.5 ×",
            tags_ratio <= 1.5, over_by(tags_ratio, 1.5, "×"), WHY["rips_loop"]),
        Row(f"The same {card}-file folder job against one `--tracks` cue sheet job of the same "
            f"{card} tracks (CPU)",
            f"{cue_ratio:.2f} × ({ms(card_job['cpu_s'])} against {ms(cue_job['cpu_s'])})",
            "≤ 3 ×", cue_ratio <= 3, over_by(cue_ratio, 3, "×"), WHY["rips_cue"]),
        Row(f"`--tracks` on a folder of {files} tagged FLAC files, which no card holds (CPU), "
            "against the plain loop over all of them: reading stops at the first track past "
            "the card's",
            f"{all_ratio:.2f} × ({ms(all_job['cpu_s'])} against {ms(all_loop['cpu_s'])})",
            "≤ 1 ×", all_ratio <= 1, over_by(all_ratio, 1, "×"), WHY["rips_stop"]),
    ]


def pinning_line(context):
    """Which CPUs the run was given, and whether other work shared the machine."""
    cpus = sorted(os.sched_getaffinity(0))
    given = (f"pinned to CPU {', '.join(map(str, cpus))} (taskset)" if len(cpus) < os.cpu_count()
             else "not pinned as a whole (each whole-process comparison pins itself to one CPU)")
    shared = max(context.get("load_avg", [0])) >= 1
    return (f"- The run was {given}; " +
            ("other work loaded the machine meanwhile (the load average above), so the figures "
             "compare sides run alternately in one run rather than against earlier runs"
             if shared else "the machine was otherwise idle"))


def result_word(passed):
    return {True: "PASS", False: "MISS", None: "—"}[passed]


HOW = """\
## How each figure is measured

- **Typed key**: `cdinsert_bench` (Google Benchmark, in process). The real
  `PosixTerminal` reads keys from a pseudo-terminal and paints into a pipe; the
  Console runs the real field editor. One iteration is one key: from the
  moment its bytes are waiting on the terminal, through reading, decoding, the
  editor, the paint and the write, to the next wait. CPU is the thread's CPU
  time (user and system), median of 5 repetitions; it includes up to about a
  microsecond of the benchmark's own clock reads around the paused part, where
  the pipe is drained (bytes counted) and the next key typed. Each case types
  its key into an empty field until it is full (22 for a cover line, 44 for the
  title), then Backspaces it empty; "beyond view" starts from a 100-byte title.
- **Paste**: `program_bench.py` runs the built `cdinsert` on a pseudo-terminal,
  answers the quality question, waits for the title editor to be idle, reads
  the process's CPU time (`/proc/PID/schedstat`), pastes 40,000 bytes of text
  and waits for the error 14 line and the exit. CPU is the process's total
  (`wait4`) less the figure before the paste, so it also holds the error
  screen, the terminal's restoration and the exit; the bytes are everything
  written from the paste to the exit. Median of {pastes} runs.
- **Terminal output against ncurses**: the dialogue runs on the in-memory
  stand-ins (tests/fakes) with each key of a typical run (NLQ, a title, two
  cover lines) typed on its own; every screen the console asks the terminal to
  show is recorded. The same screens are drawn by the screen painter and by
  ncurses (`newterm` on xterm-256color, 25 x 80, UTF-8, every cell of the model
  into stdscr, the cursor's visibility, place and style, one refresh a
  screen), each into a file. A terminal emulator (libvterm) first checks that
  both drawings show every screen exactly. ncurses' set-up before its first
  clear (alternate screen, scroll region, modes) and its `endwin` are not
  counted, nor the painter's restoration at exit.
- **Start-up**: the time from `posix_spawn` of `cdinsert` on a pseudo-terminal
  to the first screen's text arriving on the terminal's other side, median of
  20 runs; the same for `printf x` gives the floor of spawning a program there.
- **Peak resident memory**: `VmHWM` of a typical run, read while the printer
  emulator holds its answer to the last byte of the print job, so the whole
  run but the closing screen is behind it.
- **Binary**: `strip` of the built `cdinsert`, its size; `readelf -d` (NEEDED)
  and `ldd` for the libraries.
- **pause(2)**: `Console::pause(2)` on the real `MonotonicClock`, 100 pauses
  run at once in threads whose starts are spread evenly over one tick; each
  counts its tick changes and times itself on the steady clock.
- **Print job**: `bench_socket_printer` answers every byte with 0x90 over a
  Unix stream socket and times from the arrival of the job's first byte (after
  the set-up codes sent at the line count) to its answer to the last. The bare
  loop (`bench_socket_printer send`) sends the same bytes to a fresh emulator
  over the same kind of socket, one byte and one answer at a time. Typical runs
  and bare loops alternate, and the medians are compared. Both ends of each run
  (and the benchmark itself) are pinned to one CPU, so the figure does not
  depend on where the scheduler puts two processes: each byte costs its system
  calls and two switches. The bare loop runs in a session of its own, as
  cdinsert does on its terminal, so that both clients stand alike to the
  scheduler's session groups (autogroup), which otherwise cost cdinsert about
  a fifth more for the switches alone. The system calls are counted by `perf stat -e
  raw_syscalls:sys_enter` in one more run of each: for cdinsert from just
  before the last Enter to its exit (the job, its dots and the closing screen),
  for the bare loop its whole process; each is divided by the job's bytes.
- **Whole processes** (`render_bench.py`): every program is started through
  `bench_measured_run`, a small launcher that forks, execs and `wait4`s it:
  wall time from its start to its exit, peak memory as `wait4` gives it (the
  largest of the process and the children it waited for, so a job's renderer
  counts; nothing is subtracted, and none of the benchmark's own memory is
  counted, as a process forked from Python would count it from before its
  exec). Everything runs pinned to one CPU, the launcher, the program, its
  renderer and a pipe's reader alike, so that the scheduler decides nothing.
  Each comparison runs its two sides alternately, once each to warm the
  caches and then {rounds} times, and compares the medians.
- **PNG sheet**: the typical insert's stream (NLQ, a title, two cover lines,
  saved by `cdinsert -o typical.prn`) rendered by `cdinsert-render -o
  sheet.png`, against `bench_plain_sheets png`, a plain C program built here
  with cairo and libpng: it paints the same insert cell by cell (the frame's
  box-drawing cells, the title in both end strips and two cover lines in
  double width, the cut and fold marks) on an A8 surface at 300 dpi and
  writes it as 8-bit grayscale with libpng's defaults.
- **PNG job under a limit of open files**: `cdinsert --from` a 100-record file
  to `many.png` with `RLIMIT_NOFILE` at {limit}; it must end well with all 100
  files.
- **PDF job memory**: `cdinsert --from` files of {small} and {large} records
  (the command-line file below) to one PDF each; the peak memory of each
  whole job.
- **Renderer's writes**: `perf stat -e syscalls:sys_enter_write` of
  `cdinsert-render` making the 100-page PDF from the saved stream of the
  100-record file; on success it writes nothing but the file, so its bytes
  over the writes are the bytes a write.
- **`-o -`**: `cdinsert --from` the 100-record file with `-o -` into a pipe
  that `cat` empties, against `bench_byte_writer` writing the same bytes
  (saved from one run) one `write` at a time into the same kind of pipe; the
  waits are the poll, ppoll, select and pselect6 calls `perf stat` counts in
  one more run of cdinsert.
- **100- and 1,000-insert PDF jobs**: `cdinsert --from` the 100- and the
  1,000-record file to a PDF (the whole job: cdinsert and its renderer),
  against `bench_plain_sheets pdf N`, the plain program's same sheets written
  by cairo's PDF surface to a file; CPU time (user and system) from `wait4`,
  which holds the children a process waited for.
- **PNG job**: `cdinsert --from` the 100-record file to `job.png` (100
  sheets), against `bench_plain_sheets pngs 100`, the plain program's sheet
  painted and written 100 times; its peak memory is the job's.
- **`-o x.prn`**: `cdinsert --from` the 1,000-record file to a raw stream file,
  against `cp` of that stream (saved from one run) to another file; the
  writes are those `perf stat` counts in one more run of cdinsert.
- **Hostile input**: `render_bench.py` writes 4,000,000 bytes of base64 text
  (lines of 76 characters, fixed seed) and runs the built `cdinsert-render -o
  FILE.pdf` on it, pinned to one CPU; wall time from the spawn to the exit,
  CPU from `wait4`, pages from `pdfinfo`. Its first tenth runs the same way,
  so that the time and bytes a page of the two show whether the cost stays
  linear in the pages.
- **Command line**: `program_bench.py` runs the built `cdinsert` with the
  insert options in a new session with standard input from /dev/null (no
  terminal at all), pinned, with the renderer it starts, to one CPU, and times
  the run from its spawn to its exit (the PDF written); median of {cli_runs} runs. The
  100-record file has a header row and quoted titles; the PDF's pages are
  counted with qpdf.
- **Refused input files**: `input_bench.py` writes each kind of input file
  at 16 MiB less a byte, the most the program reads, made to be refused (a
  cue sheet of TRACK lines, one of a single TITLE, a playlist of one-letter
  entries, a CSV file of titles too long), and the same kind at a kilobyte.
  Each runs through `bench_measured_run`, pinned to one CPU, the two sizes
  alternately, {input_rounds} times; the figure is the median peak of the
  large file less that of the small one, over the large file's size.
- **The wrap's cost**: `input_bench.py` writes a playlist of one entry of
  `x` bytes without a space at 2 KiB, 4 MiB and 16 MiB less a byte; each is
  refused, its one track wrapping into far more rows than the card has. The
  three run through `bench_measured_run`, pinned to one CPU, in turn, once to
  warm the caches and then {wrap_rounds} times; the time a byte of each large
  one is its median wall time less the 2 KiB one's, over its size.
- **Folders of tagged files** (`rips_bench.py`): folders of 58 and of 99
  FLAC files (a second of silence each, made by `flac` with TITLE, ARTIST,
  ALBUMARTIST, ALBUM, TRACKNUMBER and DISCNUMBER), and a cue sheet of the same
  58 tracks. `cdinsert --tracks FOLDER --times -o card.prn` runs as a whole
  process through `bench_measured_run`, pinned to one CPU, against
  `bench_plain_tags FOLDER`, a plain C++ loop that reads the same tags and
  lengths of every file with TagLib's FileRef (the least it can cost), and
  against `cdinsert --tracks card.cue --times -o card.prn`; each pair runs
  alternately, once to warm the caches and then {rounds} times, and the
  medians of the CPU time (user and system, from `wait4`) are compared, as
  the wall time of a process this short is mostly the machine's other load.
  What the tags cost each is the job less the cue sheet job (the same card,
  printed the same way) and the loop less the loop over an empty folder
  (its start and TagLib's loading).
"""


def write(rows, machine, how, out):
    lines = ["# Benchmark results", "",
             f"Written by `make bench` on {datetime.date.today().isoformat()}. "
             "Speed targets are measured here and never in the tests.", "",
             "## Machine", "", *machine, "",
             "## Figures and targets", "",
             "| Measure | Figure | Target | Result |", "| --- | --- | --- | --- |"]
    for row in rows:
        lines.append(f"| {row.what} | {row.figure} | {row.target} | {result_word(row.passed)} |")
    misses = [row for row in rows if row.passed is False]
    lines += ["", "## Misses", ""]
    if not misses:
        lines.append("None: every target is met on this machine.")
    for row in misses:
        lines.append(f"- **{row.what}**: {row.figure}, {row.over}. {row.why}")
    lines += ["", HOW.format(**how)]
    with open(out, "w") as f:
        f.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--micro", required=True, help="cdinsert_bench's JSON output")
    parser.add_argument("--program", required=True, help="program_bench.py's JSON output")
    parser.add_argument("--render", required=True, help="render_bench.py's JSON output")
    parser.add_argument("--input", required=True, help="input_bench.py's JSON output")
    parser.add_argument("--rips", required=True, help="rips_bench.py's JSON output")
    parser.add_argument("--build", required=True, help="the benchmark build tree")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.micro) as f:
        micro = json.load(f)
    with open(args.program) as f:
        program = json.load(f)
    with open(args.render) as f:
        render = json.load(f)
    with open(args.input) as f:
        inputs = json.load(f)
    with open(args.rips) as f:
        rips = json.load(f)
    rows = (field_rows(micro) + paste_rows(program) + output_rows(micro, program) +
            footprint_rows(program) + pause_rows(micro) + print_rows(program) +
            render_rows(render) + command_line_rows(program) + input_rows(inputs) +
            rips_rows(rips))
    memory = sorted(render["pdf_memory"], key=int)
    how = {"rounds": render["pdf_job"]["cdinsert"]["runs"], "limit": render["png_limit"]["limit"],
           "small": memory[0], "large": f"{int(memory[1]):,}",
           "cli_runs": len(program["cli_one_s"]), "pastes": len(program["paste_cpu_s"]),
           "input_rounds": len(next(iter(inputs["memory"].values()))["peak_kib"]),
           "wrap_rounds": len(next(iter(inputs["wrap"]["wall_s"].values())))}
    write(rows, machine_lines(micro, args.build), how, args.out)
    if any(row.passed is False for row in rows):
        print("write_results: some targets are missed; see", args.out)
        sys.exit(1)


if __name__ == "__main__":
    main()
