#!/usr/bin/env python3
"""Side-by-side timing of korven and its peers on the workloads of bench/workloads.

Usage: bench/compare.py path/to/korven [--runs R] [--scale F] [--no-growth]
                        [--markdown] [WORKLOAD...]

Every workload folder holds the same program for korven (.krv), Tcl (.tcl),
REXX (.rexx), dash (.sh) and, for filecopy, C (.c); a prepare.py, when there
is one, writes the input files for N first (not timed). Each program takes N
and writes a checksum; all checksums of a workload must agree.

Each program runs R times (default 3) in a scratch copy of its folder; the
table shows median elapsed seconds, korven's time over the best peer's (the
peers are Tcl, REXX and dash; C is no peer but the limit, so korven's time
over C's has a column of its own), and korven's growth factor from N to 10N
(10 is linear; from processor time, of runs at N and 10N taken in turn). The peak resident memory of korven at N (one more run under
GNU time) is shown as well. Nothing is installed: a peer that is not on
PATH is named and left out. The exit status is 1 when a checksum
differs or a program fails.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WORKLOADS = os.path.join(HERE, "workloads")

# N of each workload: large enough that start-up is a small part of the time.
DEFAULT_N = {
    "arith": 1_000_000,
    "strings": 400_000,
    "vars": 300_000,
    "calls": 500_000,
    "filecopy": 200_000,
    "load": 200_000,
    "nest": 5_000,
}
DESCRIPTIONS = {
    "arith": "integer loop, arithmetic and comparisons",
    "strings": "SUBSTR, LENGTH, SYSINDEX, concatenation",
    "vars": "N variables made by name concatenation, read back",
    "calls": "SYSCALL of a procedure with a parameter and RETURN CODE",
    "filecopy": "GETFILE/PUTFILE of N lines",
    "load": "a generated script of N statements, run once",
    "nest": "a nested script run N times",
}
PEERS = [("tclsh", "tcl"), ("regina", "rexx"), ("dash", "sh")]
# The C program of a workload is timed beside them, as the limit to compare
# with; it is not one of the peers that korven/best takes.
LANGUAGES = PEERS + [("C", "c")]


class TooSlow(Exception):
    pass


def processor_seconds():
    """User and system time of the children of this process that ended."""
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run_once(argv, cwd, output_file, limit, processor=None):
    """Runs argv in cwd; gives (seconds, checksum text, error). Raises
    TooSlow when the run takes more than limit seconds. With processor (a
    list), the run's user and system time is appended to it."""
    if output_file:
        path = os.path.join(cwd, output_file)
        if os.path.exists(path):
            os.remove(path)
    start = time.perf_counter()
    processor_start = processor_seconds()
    child = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    try:
        out, _ = child.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        child.kill()
        child.communicate()
        raise TooSlow()
    seconds = time.perf_counter() - start
    if processor is not None:
        processor.append(processor_seconds() - processor_start)
    text = out.decode("latin-1").strip()
    if child.returncode != 0:
        return seconds, text, f"exit status {child.returncode}: {text[-200:]}"
    if output_file:
        with open(os.path.join(cwd, output_file), "rb") as f:
            text += f" crc {zlib.crc32(f.read()):08x}"
    return seconds, text, None


def prepare(workload, n, scratch):
    if os.path.isdir(scratch):
        shutil.rmtree(scratch)
    shutil.copytree(os.path.join(WORKLOADS, workload), scratch)
    if os.path.exists(os.path.join(scratch, "prepare.py")):
        subprocess.run([sys.executable, "prepare.py", str(n)], cwd=scratch, check=True)


def commands(workload, korven, scratch, n):
    """The command of each program of the workload: {name: argv}."""
    found = {}
    files = os.listdir(scratch)
    def has(ext):
        return f"{workload}.{ext}" in files
    if has("krv"):
        found["korven"] = [korven, f"{workload}.krv", str(n)]
    for peer, ext in LANGUAGES:
        if not has(ext):
            continue
        if peer == "C":
            compiler = shutil.which("cc")
            if compiler:
                subprocess.run([compiler, "-O2", "-o", f"{workload}-c", f"{workload}.c"],
                               cwd=scratch, check=True)
                found["C"] = [f"./{workload}-c", str(n)]
            continue
        if shutil.which(peer):
            script = f"./{workload}.{ext}" if peer == "regina" else f"{workload}.{ext}"
            found[peer] = [peer, script, str(n)]
    return found


def peak_kib(argv, cwd):
    """Peak resident memory of one more run, by GNU time (the rusage of a
    child of this process would count the memory of this process too)."""
    if not os.access("/usr/bin/time", os.X_OK):
        return None
    with tempfile.NamedTemporaryFile("r") as report:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, cwd=cwd,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        text = report.read().strip().splitlines()
    return int(text[-1]) if done.returncode == 0 and text else None


def measure(argv, scratch, runs, output_file, limit):
    times, sums = [], set()
    for _ in range(runs):
        seconds, text, error = run_once(argv, scratch, output_file, limit)
        if error:
            return None, None, error
        times.append(seconds)
        sums.add(text)
    if len(sums) != 1:
        return None, None, f"checksum changes from run to run: {sorted(sums)}"
    return statistics.median(times), sums.pop(), None


def measure_growth(argv, n, scratch, big_scratch, runs, output_file, limit):
    """korven's growth factor from N to 10N: its median processor time
    (user and system) at 10N over the median at N, from runs that alternate
    between the two. Processor time leaves out the waits for a processor
    that a busy machine adds to elapsed time, and alternating runs see the
    same machine: runs at 10N timed long after those at N once showed a
    growth of 22 on a busy machine. Gives (factor, error)."""
    small, big = [], []
    for _ in range(runs):
        for sizes, cwd, count, seconds_limit in ((small, scratch, n, limit),
                                                 (big, big_scratch, n * 10, limit * 10)):
            _, _, error = run_once(argv + [str(count)], cwd, output_file, seconds_limit, sizes)
            if error:
                return None, error
    return statistics.median(big) / max(statistics.median(small), 1e-6), None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("korven")
    parser.add_argument("workloads", nargs="*")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--scale", type=float, default=1.0,
                        help="multiply every N by this factor")
    parser.add_argument("--no-growth", action="store_true",
                        help="leave out korven's run at 10N")
    parser.add_argument("--limit", type=float, default=30.0,
                        help="seconds after which a program is stopped and shown as slower")
    parser.add_argument("--markdown", action="store_true", help="print the table as Markdown")
    args = parser.parse_intermixed_args()
    korven = os.path.abspath(args.korven)
    if not os.access(korven, os.X_OK):
        sys.exit(f"no korven binary at {args.korven}")
    selected = args.workloads or list(DEFAULT_N)
    for name in selected:
        if name not in DEFAULT_N:
            sys.exit(f"unknown workload {name}; known: {' '.join(DEFAULT_N)}")
    missing = [p for p, _ in PEERS if not shutil.which(p)]
    if not shutil.which("cc"):
        missing.append("cc (for C)")
    if missing:
        print(f"not installed, left out: {', '.join(missing)}")

    columns = ["korven"] + [p for p, _ in LANGUAGES]
    rows, failed = [], False
    work = tempfile.mkdtemp(prefix="korven-bench-")
    try:
        for workload in selected:
            n = max(10, int(DEFAULT_N[workload] * args.scale))
            scratch = os.path.join(work, workload)
            prepare(workload, n, scratch)
            output_file = "COPY.TXT" if workload == "filecopy" else None
            programs = commands(workload, korven, scratch, n)
            seconds, sums, notes, slow = {}, {}, [], set()
            peak = None
            for name, argv in programs.items():
                try:
                    median, checksum, error = measure(argv, scratch, args.runs, output_file,
                                                      args.limit)
                except TooSlow:
                    slow.add(name)
                    notes.append(f"{name} stopped after {args.limit:g} s")
                    continue
                if error:
                    notes.append(f"{name} failed: {error}")
                    failed = True
                    continue
                seconds[name], sums[name] = median, checksum
                if name == "korven":
                    peak = peak_kib(argv, scratch)
            if output_file:
                with open(os.path.join(scratch, "DATA.TXT"), "rb") as f:
                    expected = f"{n} crc {zlib.crc32(f.read()):08x}"
                sums["input"] = expected
            if len(set(sums.values())) > 1:
                failed = True
                notes.append("checksums differ: " + ", ".join(f"{k} {v}" for k, v in sums.items()))
            growth = None
            if "korven" in seconds and not args.no_growth:
                big_scratch = scratch + "-10n"
                prepare(workload, n * 10, big_scratch)
                try:
                    growth, error = measure_growth(programs["korven"][:2], n, scratch, big_scratch,
                                                   max(args.runs, 5), output_file, args.limit)
                except TooSlow:
                    error = f"stopped after {args.limit * 10:g} s"
                if error:
                    notes.append(f"korven at 10N failed: {error}")
                    failed = True
            peers = [seconds[p] for p, _ in PEERS if p in seconds and p not in slow]
            ratio = seconds["korven"] / min(peers) if peers and "korven" in seconds else None
            over_c = (seconds["korven"] / seconds["C"]
                      if "korven" in seconds and "C" in seconds and "C" not in slow else None)
            for name in slow:
                seconds[name] = float("inf")
            rows.append((workload, n, seconds, ratio, over_c, growth, peak, sums.get("korven", ""), notes))
            print_progress(rows[-1], columns)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print()
    print_table(rows, columns, args.markdown, args.limit)
    for workload, n, _, _, _, _, peak, _, _ in rows:
        if workload == "vars" and peak:
            print(f"vars: korven's peak resident memory is {peak * 1024 / n:.0f} bytes per variable")
    return 1 if failed else 0


def cell(value, digits=3, limit=None):
    if value == float("inf"):
        return f">{limit:g}"
    return "-" if value is None else f"{value:.{digits}g}" if value < 1 else f"{value:.2f}"


def print_progress(row, columns):
    workload, n, seconds, ratio, over_c, growth, peak, checksum, notes = row
    times = ", ".join(f"{c} {seconds[c]:.3f}" for c in columns
                      if c in seconds and seconds[c] != float("inf"))
    print(f"{workload} N={n}: {times}; checksum {checksum}", flush=True)
    for note in notes:
        print(f"  {note}", flush=True)


def print_table(rows, columns, markdown, limit):
    header = ["workload", "N"] + columns + ["korven/best", "korven/C", "growth N→10N",
                                            "korven peak MB"]
    lines = []
    for workload, n, seconds, ratio, over_c, growth, peak, _, _ in rows:
        lines.append([workload, f"{n:,}"] + [cell(seconds.get(c), limit=limit) for c in columns]
                     + [cell(ratio), cell(over_c), cell(growth, 3),
                        "-" if peak is None else f"{peak / 1024:.1f}"])
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for line in lines:
            print("| " + " | ".join(line) + " |")
        return
    widths = [max(len(h), *(len(l[i]) for l in lines)) for i, h in enumerate(header)]
    print("  ".join(h.rjust(w) for h, w in zip(header, widths)))
    for line in lines:
        print("  ".join(v.rjust(w) for v, w in zip(line, widths)))


if __name__ == "__main__":
    sys.exit(main())
