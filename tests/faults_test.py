#!/usr/bin/env python3
"""Bad input and faults of the environment, each with a clear result and
nothing lost: scripts that cannot be read, standard output that cannot be
written, data sets on full devices, opens that fail or would block,
programs that die or cannot start, huge environments and values, memory
limits, deep nesting.

    tests/faults_test.py build/korven [--sanitized] [-k TEXT] [-v]

Each case runs korven in a fresh temporary directory, the way the case's
`shell` line says ({korven} stands for the binary), and compares standard
output, standard error and the exit status. --sanitized leaves out the
cases a sanitizer build cannot run (address-space limits).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

TIME_LIMIT_SECONDS = 120


def env_with(**changes):
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "LANG": "C", "TZ": "UTC"}
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


class Case:
    def __init__(self, name, files=None, shell="{korven} t", env=None, stdout=b"", stderr="", exit=0,
                 check=None, root_skip=False, sanitizer_skip=False, run=None):
        self.name = name
        self.files = files or {}
        self.shell = shell
        self.env = env or env_with()
        self.stdout = stdout          # bytes: exact; str: a regular expression
        self.stderr = stderr          # a regular expression the whole of it must match
        self.exit = exit
        self.check = check            # check(workdir) -> None or the problem
        self.root_skip = root_skip
        self.sanitizer_skip = sanitizer_skip
        self.run = run                # run(korven, workdir, env) -> CompletedProcess


def file_holds(name, expected):
    def check(workdir):
        with open(os.path.join(workdir, name), "rb") as handle:
            got = handle.read()
        return None if got == expected else f"{name} holds {got[:200]!r}, expected {expected[:200]!r}"
    return check


def write_through_fifo(korven, workdir, env):
    """OPENFILE on a FIFO with no writer: korven waits in the open, and what
    it wrote before has already reached standard output."""
    fifo = os.path.join(workdir, "pipe")
    os.mkfifo(fifo)
    child = subprocess.Popen([korven, "t"], cwd=workdir, env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    seen = []
    reader = threading.Thread(target=lambda: seen.append(child.stdout.readline()))
    reader.start()
    reader.join(20)
    if reader.is_alive() or seen != [b"WAITING\n"]:
        child.kill()
        return subprocess.CompletedProcess(child.args, -9, b"".join(seen), b"no output before the open")
    with open(fifo, "wb") as writer:
        writer.write(b"through the pipe\n")
    out, err = child.communicate(timeout=20)
    return subprocess.CompletedProcess(child.args, child.returncode, seen[0] + out, err)


DOUBLING = b"SET V = x\nDO WHILE 1 = 1\n  SET V = &V&V\nEND\n"
MANY_LINES = b"SET I = 0\nDO WHILE &I < 100000\n  WRITE LINE &I\n  SET I = &I + 1\nEND\n"

CASES = [
    # ---- Scripts that cannot be loaded or hold odd bytes -------------------
    Case("script-is-a-directory", shell="mkdir t.krv && {korven} t", stdout=b"Cannot open t.krv\nIs a directory\n",
         exit=12),
    Case("script-cannot-be-read", files={"t.krv": b"WRITE HI\n"}, shell="chmod 0 t.krv && {korven} t",
         stdout=b"Cannot open t.krv\nPermission denied\n", exit=12, root_skip=True),
    Case("binary-script", files={"t.krv": bytes(range(256)) * 8}, stdout=".*Execution Terminated\n", exit=12),
    Case("empty-script", files={"t.krv": b""}),
    # CR alone ends no line: it is dropped, and the text runs on.
    Case("carriage-returns-only", files={"t.krv": b"WRITE A\rWRITE B\r"}, stdout=b"AWRITE B\n"),

    # ---- Standard output and descriptors -------------------------------------
    Case("stdout-on-a-full-device", files={"t.krv": b"WRITE HI\n"}, shell="{korven} t >/dev/full",
         stderr="korven: cannot write standard output: No space left on device\n", exit=1),
    Case("stdout-full-keeps-the-script-status", files={"t.krv": b"WRITE HI\nEXIT CODE(3)\n"},
         shell="{korven} t >/dev/full", stderr="korven: cannot write standard output: .*\n", exit=3),
    # The data file must not take descriptor 1 and receive the console lines.
    Case("stdout-closed", files={"t.krv": b"ALLOC F out.txt NEW\nOPENFILE F OUTPUT\nWRITE console\n"
                                          b"SET F = data\nPUTFILE F\nCLOSFILE F\n"},
         shell="{korven} t >&-", stderr="korven: cannot write standard output: Bad file descriptor\n", exit=1,
         check=file_holds("OUT.TXT", b"DATA\n")),
    Case("stdin-and-stderr-closed", files={"t.krv": b"ALLOC F out.txt NEW\nOPENFILE F OUTPUT\nSET F = data\n"
                                                   b"PUTFILE F\nCLOSFILE F\nWRITE done\n"},
         shell="{korven} t <&- 2>&-", stdout=b"DONE\n", check=file_holds("OUT.TXT", b"DATA\n")),
    Case("broken-pipe-ends-quietly", files={"t.krv": MANY_LINES}, shell="{korven} t | head -n 1",
         stdout=b"LINE 0\n"),
    Case("broken-pipe-with-sigpipe-ignored", files={"t.krv": MANY_LINES},
         shell="trap '' PIPE; {korven} t | head -n 1", stdout=b"LINE 0\n"),

    # ---- Data sets -------------------------------------------------------------
    # Past the file size limit the write fails: the lines before stay whole.
    Case("putfile-past-the-size-limit",
         files={"t.krv": b"CONTROL NOFLUSH\nERROR DO\n  WRITE ERROR &LASTCC\n  EXIT CODE(&LASTCC)\nEND\n"
                         b"ALLOC F out.txt NEW\nOPENFILE F OUTPUT\nSET F = " + b"x" * 1023 + b"\n"
                         b"DO WHILE 1 = 1\n  PUTFILE F\nEND\n"},
         shell="trap '' XFSZ; ulimit -f 256 && {korven} t", stdout=b"ERROR 568\nFile did not close\n", exit=568 & 0xFF, check=file_holds("OUT.TXT", (b"X" * 1023 + b"\n") * 128)),
    Case("open-on-a-read-only-location", files={"t.krv": b"ALLOC F ro/out.txt MOD\nOPENFILE F OUTPUT\n"},
         shell="mkdir ro && chmod 0555 ro && {korven} t",
         stdout=b"OPENFILE F OUTPUT\nStmt 2, File did not open\n", exit=348 & 0xFF, root_skip=True),
    Case("file-left-open-whose-close-fails",
         files={"t.krv": b"CONTROL ASIS\nALLOC F /dev/full MOD\nOPENFILE F OUTPUT\nSET F = lost\nPUTFILE F\n"},
         stdout=b"File did not close\n", exit=568 & 0xFF),
    Case("reopen-whose-close-fails",
         files={"t.krv": b"CONTROL ASIS\nALLOC F /dev/full MOD\nOPENFILE F OUTPUT\nSET F = lost\nPUTFILE F\n"
                         b"OPENFILE F OUTPUT\n"},
         stdout=b"OPENFILE F OUTPUT\nStmt 6, File did not close\n", exit=568 & 0xFF),
    Case("openfile-on-a-directory", files={"t.krv": b"ALLOC F sub MOD\nOPENFILE F INPUT\n"},
         shell="mkdir SUB && {korven} t", stdout=b"OPENFILE F INPUT\nStmt 2, File did not open\n", exit=348 & 0xFF),
    Case("openfile-on-a-missing-file", files={"t.krv": b"ALLOC F missing.txt MOD\nOPENFILE F INPUT\n"},
         stdout=b"OPENFILE F INPUT\nStmt 2, File did not open\n", exit=348 & 0xFF),
    Case("file-deleted-between-alloc-and-openfile",
         files={"t.krv": b"CONTROL ASIS\nALLOC F gone.txt SHR\nrm gone.txt\nOPENFILE F INPUT\n",
                "gone.txt": b"line\n"},
         stdout=b"OPENFILE F INPUT\nStmt 4, File did not open\n", exit=348 & 0xFF),
    Case("openfile-on-a-fifo-with-no-writer",
         files={"t.krv": b"ALLOC F pipe MOD\nWRITE WAITING\nOPENFILE F INPUT\nGETFILE F\nWRITE &F\n"},
         stdout=b"WAITING\nTHROUGH THE PIPE\n", run=write_through_fifo),
    Case("getfile-from-a-line-that-never-ends",
         files={"t.krv": b"CONTROL ASIS\nALLOC Z /dev/zero MOD\nOPENFILE Z INPUT\nWRITE before\nGETFILE Z\n"
                         b"WRITE NEVER\n"},
         stdout=b"before\nGETFILE Z\nStmt 5, Not Enough Memory\n", exit=16),

    # ---- Programs and the command interpreter ----------------------------------
    Case("program-killed-by-a-signal", files={"t.krv": b"CONTROL ASIS\nsh -c 'kill -9 $$'\nWRITE &LASTCC\n"},
         stdout=b"137\n", exit=137),
    Case("comspec-names-a-missing-program",
         files={"t.krv": b"CONTROL ASIS NOFLUSH\necho hi > out.txt\nWRITE rc &LASTCC\n"},
         env=env_with(COMSPEC="./nosuchshell"), stdout=b"rc -1\n", exit=255,
         stderr="korven: cannot start ./nosuchshell: No such file or directory\n"),
    Case("shell-names-a-missing-program", files={"t.krv": b"TERMIN\nWRITE NEVER\n"},
         env=env_with(SHELL="/no/such/shell"), shell="{korven} t </dev/null", exit=255,
         stderr="korven: cannot start /no/such/shell: No such file or directory\n"),
    Case("comspec-and-shell-unset",
         files={"t.krv": b"CONTROL ASIS\necho hi > out.txt\nWRITE rc &LASTCC\nTERMIN\nWRITE rc &LASTCC\n"},
         env=env_with(COMSPEC=None, SHELL=None), shell="{korven} t </dev/null", stdout=b"rc 0\nrc 0\n",
         check=file_holds("out.txt", b"hi\n")),

    # ---- Environment -------------------------------------------------------------
    Case("a hundred thousand environment variables",
         files={"t.krv": b"CONTROL ASIS\nsh -c 'test $V99999 = 99999'\nWRITE rc &LASTCC\n"},
         env=dict(env_with(), **{f"V{i}": str(i) for i in range(100000)}), stdout=b"rc 0\n"),
    Case("a variable of 128 KB",
         files={"t.krv": b"CONTROL ASIS\nsh -c 'test ${#BIG} = 131000'\nWRITE rc &LASTCC\n"},
         env=env_with(BIG="b" * 131000), stdout=b"rc 0\n"),

    # ---- Limits that end cleanly -----------------------------------------------
    Case("a million nested DO groups", files={"t.krv": b"DO\n" * 1000000},
         stdout=b"Not Enough Memory\nExecution Terminated\n", exit=12),
    Case("endless procedure recursion", files={"t.krv": b"SYSCALL P\nP: PROC 0\nSYSCALL P\nEND\n"},
         stdout="SYSCALL P\nStmt 3, Not Enough Memory\n", exit=16),
    Case("endless script nesting", files={"t.krv": b"KORVEN t\n"}, stdout="KORVEN T\nStmt 1, Not Enough Memory\n",
         exit=16),
    Case("a value that doubles without end", files={"t.krv": DOUBLING},
         stdout=b"SET V = &V&V\nStmt 3, Not Enough Memory\n", exit=16),
    # Values and data lines of tens of MB simply work; a data line past the
    # 64 MiB a line may hold is "Not Enough Memory".
    Case("a value of 50 MB written to a file",
         files={"t.krv": b"SET V = " + b"v" * 50000 + b"\nDO I = 1 TO 10\n  SET V = &V&V\nEND\n"
                         b"ALLOC F out.txt NEW\nOPENFILE F OUTPUT\nSET F = &V\nPUTFILE F\nCLOSFILE F\n"
                         b"WRITE &LENGTH(&V)\n"},
         stdout=b"51200000\n", check=file_holds("OUT.TXT", b"V" * 51200000 + b"\n")),
    Case("a data line of 100 MB",
         files={"t.krv": b"ALLOC F big.txt SHR\nOPENFILE F INPUT\nGETFILE F\nWRITE NEVER\n"},
         shell="head -c 100000000 /dev/zero | tr '\\0' x > BIG.TXT && {korven} t",
         stdout=b"GETFILE F\nStmt 3, Not Enough Memory\n", exit=16),
    Case("a logical line of 10 MB", files={"t.krv": b"WRITE " + (b"y" * 999 + b"+\n") * 10000 + b"END\n"},
         stdout=b"Y" * 999 * 10000 + b"END\n"),
    Case("memory limit of the process", files={"t.krv": DOUBLING}, shell="ulimit -v 400000 && {korven} t",
         stdout=b"SET V = &V&V\nStmt 3, Not Enough Memory\n", exit=16, sanitizer_skip=True),
    Case("memory limit with a huge statement", files={"t.krv": b"SET V = " + b"z" * 30000000 + b"\n"
                                                                b"SET W = &V&V&V&V&V&V&V&V\nWRITE NEVER\n"},
         shell="ulimit -v 300000 && {korven} t", stdout=".*Not Enough Memory\n", exit=16, sanitizer_skip=True),
]


def run_case(korven, case):
    workdir = tempfile.mkdtemp(prefix="faults-")
    try:
        for name, data in case.files.items():
            with open(os.path.join(workdir, name), "wb") as handle:
                handle.write(data)
        if case.run:
            done = case.run(korven, workdir, case.env)
        else:
            done = subprocess.run(["/bin/sh", "-c", case.shell.format(korven=korven)], cwd=workdir, env=case.env,
                                  capture_output=True, timeout=TIME_LIMIT_SECONDS)
        problems = []
        if done.returncode != case.exit:
            problems.append(f"exit status {done.returncode}, expected {case.exit}")
        if isinstance(case.stdout, bytes):
            if done.stdout != case.stdout:
                problems.append(f"stdout {done.stdout[:300]!r}, expected {case.stdout[:300]!r}")
        elif not re.fullmatch(case.stdout.encode(), done.stdout, re.S):
            problems.append(f"stdout {done.stdout[:300]!r} does not match {case.stdout!r}")
        if not re.fullmatch(case.stderr.encode(), done.stderr, re.S):
            problems.append(f"stderr {done.stderr[:300]!r} does not match {case.stderr!r}")
        if case.check and not problems:
            problem = case.check(workdir)
            if problem:
                problems.append(problem)
        return problems
    except subprocess.TimeoutExpired:
        return [f"no end within {TIME_LIMIT_SECONDS} s"]
    finally:
        subprocess.run(["chmod", "-R", "u+rwx", workdir])
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--sanitized", action="store_true")
    parser.add_argument("-k", dest="filter")
    parser.add_argument("-v", dest="verbose", action="store_true")
    options = parser.parse_args()
    korven = os.path.abspath(options.binary)
    failed = 0
    for case in CASES:
        if options.filter and options.filter not in case.name:
            continue
        if (case.root_skip and os.geteuid() == 0) or (case.sanitizer_skip and options.sanitized):
            if options.verbose:
                print(f"skip {case.name}")
            continue
        problems = run_case(korven, case)
        if problems:
            failed += 1
            print(f"FAIL {case.name}\n    " + "\n    ".join(problems))
        elif options.verbose:
            print(f"ok   {case.name}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
