#!/usr/bin/env python3
"""Runs golden script cases through the korven binary.

Usage: run_golden.py KORVEN FILE.golden... [-k SUBSTRING] [-v] [-j JOBS] [--timeout SECONDS]
                     [--platform posix|windows] [--emulator COMMAND] [--path DIRECTORY]

A .golden file is a table of cases. Lines before the first "=== case NAME"
are comments. Each case is a list of sections, each opened by a line
"=== KIND [ARG] [MODIFIERS]"; lines between the case line and its first
section are comments too.

  === file NAME   a file written into the case's working directory
  === args        the program's arguments, one per line
  === env         NAME=VALUE lines added to the base environment; -NAME unsets;
                  <workdir> in a value stands for the working directory
  === stdin       standard input (none: empty input)
  === stdout      the expected standard output, exact
  === exit        the expected exit status
  === setup       shell commands run in the working directory first
  === only NAME   the case runs on that platform only (posix or windows)

<top> in an argument, an environment value or a setup command stands for the
top of the source tree (the folder above this file's), so that a case can
run a script kept in the repository, such as one of examples/.

Modifiers: noeol drops the section's last newline; esc decodes \\xHH, \\n,
\\t, \\r and \\\\; re (stdout only) matches the expected text as a regular
expression against the whole output.

Every case runs in a fresh temporary directory with the environment
PATH=/usr/local/bin:/usr/bin:/bin, HOME=<that directory>, LANG=C, TZ=UTC.
A case fails when its output or status differ, when it runs past the time
limit, when a signal ends the program or when a sanitizer reports on the
standard error (whatever the case expects).

--platform windows runs korven.exe under wine, given as --emulator (a
command that runs a Windows program). The base environment then also holds
COMSPEC=C:\\windows\\system32\\cmd.exe and PATHEXT=.COM;.EXE;.BAT;.CMD, and the
PATH a case sets is handed to wine as WINEPATH, which wine puts before the
PATH of its own registry. --path names a directory put first on the
program's PATH (for the helper programs of the cases).
"""

import argparse
import concurrent.futures
import difflib
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

TIME_LIMIT_SECONDS = 20
MODIFIERS = {"noeol", "esc", "re"}
KINDS = {"file", "args", "env", "stdin", "stdout", "exit", "setup", "only"}
PLATFORMS = ("posix", "windows")
WINDOWS_ENVIRONMENT = {"COMSPEC": r"C:\windows\system32\cmd.exe", "PATHEXT": ".COM;.EXE;.BAT;.CMD"}
SANITIZER_REPORT = re.compile(rb"ERROR: \w+Sanitizer|runtime error:")
ESCAPES = {ord("n"): 10, ord("t"): 9, ord("r"): 13, ord("\\"): 92}
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class FormatError(Exception):
    pass


def decode_escapes(text):
    raw = text.encode("utf-8")
    out = bytearray()
    i = 0
    while i < len(raw):
        if raw[i] == 0x5C and i + 1 < len(raw):
            following = raw[i + 1]
            if following == ord("x") and _is_hex(raw[i + 2:i + 4]):
                out.append(int(raw[i + 2:i + 4], 16))
                i += 4
                continue
            if following in ESCAPES:
                out.append(ESCAPES[following])
                i += 2
                continue
        out.append(raw[i])
        i += 1
    return bytes(out)


def _is_hex(pair):
    return len(pair) == 2 and all(chr(b) in "0123456789abcdefABCDEF" for b in pair)


class Section:
    def __init__(self, kind, arg, modifiers, line_number):
        self.kind = kind
        self.arg = arg
        self.modifiers = modifiers
        self.line_number = line_number
        self.lines = []

    def content(self):
        text = "\n".join(self.lines) + ("\n" if self.lines else "")
        if "noeol" in self.modifiers and text.endswith("\n"):
            text = text[:-1]
        return decode_escapes(text) if "esc" in self.modifiers else text.encode("utf-8")


class Case:
    def __init__(self, name, source, line_number):
        self.name = name
        self.source = source
        self.line_number = line_number
        self.sections = []

    def runs_on(self, platform):
        wanted = [s.arg for s in self.sections if s.kind == "only"]
        return not wanted or platform in wanted


def parse_golden(path):
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    cases = []
    case = None
    section = None
    for number, line in enumerate(lines, 1):
        if line.startswith("=== "):
            words = line[4:].split()
            if not words:
                raise FormatError(f"{path}:{number}: empty header")
            kind = words[0]
            if kind == "case":
                if len(words) != 2:
                    raise FormatError(f"{path}:{number}: '=== case' takes one name")
                case = Case(words[1], path, number)
                cases.append(case)
                section = None
                continue
            if case is None:
                raise FormatError(f"{path}:{number}: section before the first case")
            if kind not in KINDS:
                raise FormatError(f"{path}:{number}: unknown section '{kind}'")
            modifiers = {w for w in words[1:] if w in MODIFIERS}
            rest = [w for w in words[1:] if w not in MODIFIERS]
            if kind == "file" and len(rest) != 1:
                raise FormatError(f"{path}:{number}: '=== file' takes one name")
            if kind == "only" and (len(rest) != 1 or rest[0] not in PLATFORMS):
                raise FormatError(f"{path}:{number}: '=== only' takes one of {', '.join(PLATFORMS)}")
            section = Section(kind, rest[0] if rest else None, modifiers, number)
            case.sections.append(section)
        elif section is not None:
            section.lines.append(line)
    names = [c.name for c in cases]
    duplicates = sorted({n for n in names if names.count(n) > 1})
    if duplicates:
        raise FormatError(f"{path}: duplicate case names: {', '.join(duplicates)}")
    return cases


class Target:
    """The program under test and how to start it."""

    def __init__(self, binary, platform="posix", emulator=(), path=None):
        self.binary = binary
        self.platform = platform
        self.emulator = list(emulator)
        self.path = path

    def command(self, args):
        return self.emulator + [self.binary] + args

    def base_environment(self, workdir):
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": workdir, "LANG": "C", "TZ": "UTC"}
        if self.platform == "windows":
            env.update(WINDOWS_ENVIRONMENT)
            if self.path:
                env["WINEPATH"] = self.path
        elif self.path:
            env["PATH"] = self.path + ":" + env["PATH"]
        return env

    def program_environment(self, env, case_path):
        """The environment korven starts with, once the case's own is in."""
        if self.platform == "windows" and case_path is not None:
            env = dict(env, WINEPATH=case_path, PATH="/usr/local/bin:/usr/bin:/bin")
        return env


def describe_status(status):
    if status < 0:
        try:
            return f"killed by {signal.Signals(-status).name}"
        except ValueError:
            return f"killed by signal {-status}"
    return f"exit status {status}"


def show(data):
    return data.decode("utf-8", "backslashreplace")


def run_bounded(command, stdin, time_limit, **options):
    """Runs the command in a session of its own. Past the time limit the
    whole process group is killed: an emulator between the runner and
    korven, or a program korven started, must not outlive the case."""
    with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          start_new_session=True, **options) as process:
        try:
            out, err = process.communicate(stdin, timeout=time_limit)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise
        return subprocess.CompletedProcess(command, process.returncode, out, err)


def run_case(program, case, time_limit=TIME_LIMIT_SECONDS):
    """Gives None when the case passes, else the text explaining why not.
    program is a Target, or the path of a binary run as it is."""
    if isinstance(program, str):
        program = Target(program)
    workdir = tempfile.mkdtemp(prefix="golden-")
    try:
        env = program.base_environment(workdir)
        case_path = None
        args, stdin, setup = [], b"", []
        expected_out, expected_re, expected_exit = None, False, None
        for s in case.sections:
            data = s.content()
            if s.kind == "file":
                target = os.path.join(workdir, s.arg)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as handle:
                    handle.write(data)
            elif s.kind == "args":
                args = data.decode("utf-8", "surrogateescape").split("\n")
                if args and args[-1] == "":
                    args.pop()
                args = [a.replace("<top>", TOP) for a in args]
            elif s.kind == "env":
                for line in data.decode("utf-8", "surrogateescape").split("\n"):
                    if line.startswith("-"):
                        env.pop(line[1:], None)
                    elif line:
                        name, _, value = line.partition("=")
                        env[name] = value.replace("<workdir>", workdir).replace("<top>", TOP)
                        if name == "PATH":
                            case_path = env[name]
            elif s.kind == "stdin":
                stdin = data
            elif s.kind == "stdout":
                expected_out, expected_re = data, "re" in s.modifiers
            elif s.kind == "exit":
                expected_exit = int(data.decode().strip())
            elif s.kind == "setup":
                setup.append(data.decode("utf-8").replace("<top>", TOP))
        for commands in setup:
            done = subprocess.run(["/bin/sh", "-c", commands], cwd=workdir, env=env,
                                  capture_output=True, timeout=time_limit)
            if done.returncode != 0:
                return f"setup failed ({describe_status(done.returncode)}):\n{show(done.stderr)}"
        try:
            done = run_bounded(program.command(args), stdin, time_limit, cwd=workdir,
                               env=program.program_environment(env, case_path))
        except subprocess.TimeoutExpired:
            return f"no end within {time_limit} s"
        problems = []
        if done.returncode < 0:
            problems.append(describe_status(done.returncode))
        elif expected_exit is not None and done.returncode != expected_exit:
            problems.append(f"exit status {done.returncode}, expected {expected_exit}")
        if expected_out is not None:
            if expected_re:
                pattern = expected_out.decode("utf-8", "surrogateescape")
                matched = re.fullmatch(pattern, done.stdout.decode("utf-8", "surrogateescape"), re.S)
                if not matched:
                    problems.append("stdout does not match the pattern:\n" + pattern[:2000]
                                    + "\n--- got:\n" + show(done.stdout)[:4000])
            elif done.stdout != expected_out:
                diff = difflib.unified_diff(show(expected_out).splitlines(True),
                                            show(done.stdout).splitlines(True),
                                            "expected", "got", n=2)
                problems.append("stdout differs:\n" + "".join(diff)[:4000])
        if SANITIZER_REPORT.search(done.stderr):
            problems.append("sanitizer report:\n" + show(done.stderr)[:4000])
        return "\n".join(problems) if problems else None
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description="Runs .golden case tables through korven.")
    parser.add_argument("binary")
    parser.add_argument("files", nargs="+")
    parser.add_argument("-k", dest="filter", help="run only cases whose name holds this text")
    parser.add_argument("-v", dest="verbose", action="store_true", help="name every case run")
    parser.add_argument("-j", dest="jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--timeout", type=float, default=TIME_LIMIT_SECONDS, help="seconds per case")
    parser.add_argument("--platform", choices=PLATFORMS, default="posix",
                        help="the system korven was built for: which cases run, and their environment")
    parser.add_argument("--emulator", default="", help="command that runs the binary (wine for windows)")
    parser.add_argument("--path", help="directory put first on the program's PATH")
    options = parser.parse_args()

    binary = os.path.abspath(options.binary)
    if not os.access(binary, os.X_OK):
        print(f"no executable at {binary}")
        return 2
    cases = []
    try:
        for path in options.files:
            cases.extend(parse_golden(path))
    except FormatError as error:
        print(error)
        return 2
    if options.filter:
        cases = [c for c in cases if options.filter in c.name]
    other_platform = sum(1 for c in cases if not c.runs_on(options.platform))
    cases = [c for c in cases if c.runs_on(options.platform)]
    # Cases run in directories of their own: paths given relative to here
    # are made absolute.
    emulator = shlex.split(options.emulator)
    if emulator and os.sep in emulator[0]:
        emulator[0] = os.path.abspath(emulator[0])
    path = os.path.abspath(options.path) if options.path else None
    program = Target(binary, options.platform, emulator, path)

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        outcomes = pool.map(lambda c: (c, run_case(program, c, options.timeout)), cases)
        for case, problem in outcomes:
            where = f"{os.path.basename(case.source)}:{case.line_number}"
            if problem is None:
                if options.verbose:
                    print(f"PASS {case.name}")
                continue
            failed += 1
            print(f"FAIL {case.name} ({where})")
            print("    " + problem.replace("\n", "\n    "))
    skipped = f", {other_platform} for another platform" if other_platform else ""
    print(f"{len(cases) - failed} passed, {failed} failed{skipped}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
