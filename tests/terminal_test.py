#!/usr/bin/env python3
"""Drives korven at a real pseudo-terminal, as a person at the keyboard would.

Usage: terminal_test.py KORVEN [--line-editing ON|OFF] [-k SUBSTRING] [-v]

Each case is a table row: the script files of its working directory, the
arguments, and steps that type keys, wait for output and send signals. The
cases that need line editing (history, arrow keys) are left out when the
build has none. A case fails when an expected text does not appear in time,
when a text that must not appear does, or on the wrong exit status.
"""

import argparse
import os
import pty
import re
import select
import shutil
import signal
import sys
import tempfile
import time

WAIT_SECONDS = 10
UP = b"\x1b[A"
CTRL_C = b"\x03"
CTRL_D = b"\x04"
LEFT = b"\x1b[D"
RIGHT = b"\x1b[C"
# The prompt at the start of a line; the banner names it too, in quotes.
PROMPT = "\n-->"

# Runs until the attention key or a signal stops it; writes "LOOPING" once
# it has been going for a while.
ENDLESS_LOOP = """\
SET N = 0
DO WHILE 1 = 1
  SET N = &N + 1
  IF &N = 500 THEN WRITE LOOPING
END
"""

# The same loop, left when the ATTN routine sets STOP.
STOPPABLE_LOOP = """\
SET STOP = 0
ATTN DO
  WRITE CAUGHT &LASTCC
  SET STOP = 1
END
SET N = 0
DO WHILE &STOP = 0
  SET N = &N + 1
  IF &N = 500 THEN WRITE LOOPING
END
WRITE DONE AFTER &N
"""

# An open output file with one record written, then the endless loop.
OPEN_FILE_LOOP = """\
ALLOC OUT OUT.TXT NEW
OPENFILE OUT OUTPUT
SET OUT = KEPT RECORD
PUTFILE OUT
""" + ENDLESS_LOOP


class Failure(Exception):
    pass


class Session:
    """korven on the child side of a pseudo-terminal."""

    def __init__(self, korven, workdir, args, env):
        self.output = b""
        self.seen = 0   # where the next expect starts looking
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(workdir)
            os.execve(korven, [korven] + args, env)
        self.status = None

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 4096)
        except OSError:   # the child has closed the terminal
            return False
        if not data:
            return False
        self.output += data
        return True

    def expect(self, text):
        wanted = text.encode() if isinstance(text, str) else text
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            found = self.output.find(wanted, self.seen)
            if found >= 0:
                self.seen = found + len(wanted)
                return
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self._read(min(remaining, 0.1)):
                raise Failure("did not see %r" % wanted)

    def send(self, keys):
        os.write(self.fd, keys)

    def signal(self, number):
        os.kill(self.pid, number)

    def wait(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            self._read(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                while self._read(0.05) and time.monotonic() < deadline:
                    pass
                self.status = status
                return os.waitstatus_to_exitcode(status)
        self.kill()
        raise Failure("korven did not end")

    def kill(self):
        if self.fd is None:
            return
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)
        self.fd = None


# Steps: ("send", keys), ("expect", text), ("pause", seconds),
# ("signal", number), ("exit", status): korven ends with that status,
# ("restart", None): the same working directory and HOME, a new korven.
CASES = [
    {
        "name": "arrow-up recalls the last line, in this session and the next",
        "editing": True,
        "steps": [
            ("expect", PROMPT), ("send", b"echo hist$((40+2))\r"), ("expect", "hist42"),
            ("expect", PROMPT), ("send", UP + b"\r"), ("expect", "hist42"),
            ("expect", PROMPT), ("send", b"exit\r"), ("exit", 0),
            ("restart", None),
            ("expect", PROMPT), ("send", UP + UP + b"\r"), ("expect", "hist42"),
            ("expect", PROMPT), ("send", b"exit\r"), ("exit", 0),
        ],
        "history_holds": ["hist$((40+2))"],
    },
    {
        "name": "answers to READ are edited but kept out of the history",
        "editing": True,
        "files": {"ask.krv": "READ ANSWER\nWRITE got &ANSWER\n"},
        "steps": [
            ("expect", PROMPT), ("send", b"ask\r"), ("pause", 0.3),
            # Typing errors mended with backspace and the arrow keys.
            ("send", b"secrx\x7ft" + LEFT + b"e" + RIGHT + b"$((1))\r"), ("expect", "GOT SECRET$((1))"),
            ("expect", PROMPT), ("send", UP + b"\r"), ("pause", 0.3),
            ("send", b"again\r"), ("expect", "GOT AGAIN"),
            ("expect", PROMPT), ("send", b"exit\r"), ("exit", 0),
        ],
        "history_lacks": ["secre"],
    },
    {
        "name": "bytes beyond ASCII come through READ unchanged",
        "editing": True,
        "files": {"ask.krv": "CONTROL ASIS\nREAD ANSWER\nWRITE got <&ANSWER>\n"},
        "args": ["ask"],
        "steps": [("pause", 0.3), ("send", "Grüße\r".encode()), ("expect", "got <Grüße>"), ("exit", 0)],
    },
    {
        "name": "no history file without HOME",
        "editing": True,
        "unset_home": True,
        "steps": [
            ("expect", PROMPT), ("send", b"echo a$((1))\r"), ("expect", "a1"),
            ("expect", PROMPT), ("send", UP + b"\r"), ("expect", "a1"),
            ("expect", PROMPT), ("send", b"exit\r"), ("exit", 0),
        ],
        "no_history_file": True,
    },
    {
        "name": "Ctrl-C at the prompt drops the line typed so far",
        "steps": [
            ("expect", PROMPT), ("send", b"echo dropped$((1))"), ("pause", 0.2), ("send", CTRL_C),
            ("expect", PROMPT), ("send", b"echo kept$((2))\r"), ("expect", "kept2"),
            ("expect", PROMPT), ("send", b"exit\r"), ("exit", 0),
        ],
        "never": ["dropped1"],
    },
    {
        "name": "Ctrl-C ends a loop with no ATTN routine, and the prompt comes back",
        "files": {"loop.krv": OPEN_FILE_LOOP},
        "steps": [
            ("expect", PROMPT), ("send", b"loop\r"), ("expect", "LOOPING"), ("send", CTRL_C),
            ("expect", "Attention\r\n-->"), ("send", b"exit\r"), ("exit", 0),
        ],
        "file_holds": {"OUT.TXT": "KEPT RECORD\n"},
    },
    {
        "name": "Ctrl-C ends a loop in line mode with status 130",
        "files": {"loop.krv": OPEN_FILE_LOOP},
        "args": ["loop"],
        "steps": [("expect", "LOOPING"), ("send", CTRL_C), ("expect", "Attention"), ("exit", 130)],
        "file_holds": {"OUT.TXT": "KEPT RECORD\n"},
    },
    {
        "name": "Ctrl-C runs the ATTN routine and the loop goes on after it",
        "files": {"loop.krv": STOPPABLE_LOOP},
        "args": ["loop"],
        "steps": [("expect", "LOOPING"), ("send", CTRL_C), ("expect", "CAUGHT 0"), ("expect", "DONE AFTER"),
                  ("exit", 0)],
        "never": ["Attention"],
    },
    {
        "name": "a second Ctrl-C inside the ATTN routine ends the run",
        "files": {"loop.krv": "ATTN DO\n  WRITE IN ROUTINE\n  DO WHILE 1 = 1\n  END\nEND\n" + ENDLESS_LOOP},
        "args": ["loop"],
        "steps": [("expect", "LOOPING"), ("send", CTRL_C), ("expect", "IN ROUTINE"), ("pause", 0.2),
                  ("send", CTRL_C), ("expect", "Attention"), ("exit", 130)],
    },
    {
        "name": "a program gets Ctrl-C itself and the routine sees its status",
        "files": {"nap.krv": "ATTN WRITE CAUGHT &LASTCC\nWRITE START\nsleep 5\nWRITE AFTER\n"},
        "args": ["nap"],
        "steps": [("expect", "START"), ("pause", 0.5), ("send", CTRL_C), ("expect", "CAUGHT 130"),
                  ("expect", "AFTER"), ("exit", 0)],
        "faster_than": 4,
    },
    {
        "name": "Ctrl-C during a program with no routine ends the run",
        "files": {"nap.krv": "WRITE START\nsleep 5\nWRITE AFTER\n"},
        "args": ["nap"],
        "steps": [("expect", "START"), ("pause", 0.5), ("send", CTRL_C), ("expect", "Attention"), ("exit", 130)],
        "never": ["AFTER"],
        "faster_than": 4,
    },
    {
        "name": "TERMIN's interpreter handles its own Ctrl-C",
        "files": {"shell.krv": "TERMIN\nWRITE BACK &LASTCC\n"},
        "args": ["shell"],
        "env": {"SHELL": "/bin/sh"},
        "steps": [("expect", "RETURN}"), ("send", b"sleep 5\r"), ("pause", 0.5), ("send", CTRL_C),
                  ("expect", "RETURN}"), ("send", b"exit 0\r"), ("expect", "BACK 0"), ("exit", 0)],
        "never": ["Attention"],
        "faster_than": 4,
    },
    {
        "name": "Ctrl-C at READ gives up the answer, then the routine runs",
        "files": {"ask.krv": "ATTN WRITE CAUGHT\nWRITENR NAME?\nREAD NAME\nWRITE AFTER [&NAME]\n"},
        "args": ["ask"],
        "steps": [("expect", "NAME? "), ("send", b"half"), ("pause", 0.2), ("send", CTRL_C),
                  ("expect", "CAUGHT"), ("expect", "AFTER []"), ("exit", 0)],
    },
    {
        "name": "Ctrl-C at READ with no routine ends the run",
        "files": {"ask.krv": "WRITENR NAME?\nREAD NAME\nWRITE AFTER\n"},
        "args": ["ask"],
        "steps": [("expect", "NAME? "), ("send", CTRL_C), ("expect", "Attention"), ("exit", 130)],
        "never": ["AFTER"],
    },
    {
        "name": "Ctrl-D at the empty prompt ends korven on a fresh line",
        "steps": [("expect", PROMPT), ("send", CTRL_D), ("exit", 0)],
        "ends_with_newline": True,
    },
    {
        "name": "SIGTERM ends korven with 143 after closing its files",
        "files": {"loop.krv": OPEN_FILE_LOOP},
        "args": ["loop"],
        "steps": [("expect", "LOOPING"), ("signal", signal.SIGTERM), ("exit", 143)],
        "file_holds": {"OUT.TXT": "KEPT RECORD\n"},
        "never": ["Attention"],
    },
    {
        "name": "SIGHUP at the prompt ends korven with 129",
        "steps": [("expect", PROMPT), ("signal", signal.SIGHUP), ("exit", 129)],
    },
    {
        "name": "SIGTERM during a program does not wait for it",
        "files": {"nap.krv": "WRITE START\nsleep 30\nWRITE AFTER\n"},
        "args": ["nap"],
        "steps": [("expect", "START"), ("pause", 0.5), ("signal", signal.SIGTERM), ("exit", 143)],
        "never": ["AFTER"],
        "faster_than": 4,
    },
]


def environment(case, workdir):
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": workdir, "LANG": "C", "TZ": "UTC",
           "TERM": "vt100"}
    if case.get("unset_home"):
        del env["HOME"]
    env.update(case.get("env", {}))
    return env


def check_after(case, workdir, output):
    problems = []
    text = output.decode("utf-8", "replace")
    for never in case.get("never", []):
        if never in text:
            problems.append("saw %r" % never)
    history_path = os.path.join(workdir, ".korven_history")
    history = open(history_path, encoding="utf-8", errors="replace").read() if os.path.exists(history_path) else ""
    for wanted in case.get("history_holds", []):
        # The library writes a blank as \040.
        if wanted not in history.replace("\\040", " "):
            problems.append("history lacks %r: %r" % (wanted, history))
    for unwanted in case.get("history_lacks", []):
        if unwanted in history:
            problems.append("history holds %r" % unwanted)
    if case.get("no_history_file"):
        for root, _, names in os.walk(workdir):
            if ".korven_history" in names:
                problems.append("a history file was written in " + root)
    for name, content in case.get("file_holds", {}).items():
        path = os.path.join(workdir, name)
        actual = open(path).read() if os.path.exists(path) else None
        if actual != content:
            problems.append("%s holds %r" % (name, actual))
    if case.get("ends_with_newline") and not re.search(rb"-->[^\n]*\n\s*$", output):
        problems.append("the output does not end on a fresh line: %r" % output[-40:])
    return problems


def run_case(korven, case):
    workdir = tempfile.mkdtemp(prefix="korven-terminal-")
    session = None
    try:
        for name, content in case.get("files", {}).items():
            with open(os.path.join(workdir, name), "w") as f:
                f.write(content)
        env = environment(case, workdir)
        args = case.get("args", [])
        start = time.monotonic()
        output = b""
        session = Session(korven, workdir, args, env)
        for action, value in case["steps"]:
            if action == "send":
                session.send(value)
            elif action == "expect":
                session.expect(value)
            elif action == "pause":
                time.sleep(value)
            elif action == "signal":
                session.signal(value)
            elif action == "exit":
                status = session.wait()
                if status != value:
                    raise Failure("exit status %s, expected %s" % (status, value))
                output += session.output
                session.kill()
                session = None
            elif action == "restart":
                session = Session(korven, workdir, args, env)
        elapsed = time.monotonic() - start
        problems = check_after(case, workdir, output)
        if "faster_than" in case and elapsed >= case["faster_than"]:
            problems.append("took %.1f seconds" % elapsed)
        if problems:
            raise Failure("; ".join(problems))
        return None
    except Failure as failure:
        seen = output + (session.output if session else b"")
        return "%s\n    output: %r" % (failure, seen[-600:])
    finally:
        if session:
            session.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("korven")
    parser.add_argument("--line-editing", default="ON")
    parser.add_argument("-k", default="")
    parser.add_argument("-v", action="store_true")
    options = parser.parse_args()
    korven = os.path.abspath(options.korven)
    editing = options.line_editing.upper() in ("ON", "1", "TRUE", "YES")
    failures = 0
    for case in CASES:
        if options.k not in case["name"]:
            continue
        if case.get("editing") and not editing:
            if options.v:
                print("skipped (no line editing): " + case["name"])
            continue
        problem = run_case(korven, case)
        if problem:
            failures += 1
            print("FAIL: %s\n    %s" % (case["name"], problem))
        elif options.v:
            print("ok: " + case["name"])
    if failures:
        print("terminal cases failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
