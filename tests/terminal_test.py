#!/usr/bin/env python3
"""Drives korven at a real pseudo-terminal, as a person at the keyboard would.

Usage: terminal_test.py KORVEN [--line-editing ON|OFF] [-k SUBSTRING] [-v]
                        [--platform posix|windows] [--emulator COMMAND] [--path DIRECTORY]

Each case is a table row: the script files of its working directory, the
arguments, and steps that type keys, wait for output and send signals. The
cases that need line editing (history, arrow keys) are left out when the
build has none. A case fails when an expected text does not appear in time,
when a text that must not appear does, or on the wrong exit status.

--platform windows runs the cases marked for Windows against korven.exe
under the emulator (run-wine), which gives it wine's console on the
terminal; --path names the directory of the helper programs (conprobe).
What wine's console draws is read back as plain text: its cursor moves
over blanks become blanks, and its line ends lose the doubled return.
"""

import argparse
import os
import pty
import re
import select
import shlex
import shutil
import signal
import sys
import tempfile
import termios
import time

WAIT_SECONDS = 10
# wine starts slowly on a loaded machine.
WAIT_SECONDS_EMULATED = 60
# How long a Ctrl-D waits for the line editor to take the terminal.
LINE_EDITOR_GRACE = 2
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


def plain_text(drawn):
    """What wine's console drew, as the text it shows."""
    drawn = re.sub(rb"\x1b\[\?25[lh]|\x1b\[K", b"", drawn)
    drawn = re.sub(rb"\x1b\[(\d*)C", lambda m: b" " * int(m.group(1) or 1), drawn)
    return drawn.replace(b"\r\r\n", b"\r\n")


class Session:
    """korven on the child side of a pseudo-terminal."""

    def __init__(self, command, workdir, env, emulated=False, editing=False):
        self.editing = editing
        self.drawn = b""
        self.output = b""
        self.seen = 0   # where the next expect starts looking
        self.emulated = emulated
        self.wait_seconds = WAIT_SECONDS_EMULATED if emulated else WAIT_SECONDS
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(workdir)
            os.execve(command[0], command, env)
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
        if self.emulated:
            self.drawn += data
            self.output = plain_text(self.drawn)
        else:
            self.output += data
        return True

    def expect(self, text):
        """text: a str, bytes, or a compiled pattern of bytes."""
        wanted = text.encode() if isinstance(text, str) else text
        deadline = time.monotonic() + self.wait_seconds
        while True:
            if isinstance(wanted, re.Pattern):
                match = wanted.search(self.output, self.seen)
                if match:
                    self.seen = match.end()
                    return
            elif (found := self.output.find(wanted, self.seen)) >= 0:
                self.seen = found + len(wanted)
                return
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self._read(min(remaining, 0.1)):
                raise Failure("did not see %r" % wanted)

    def send(self, keys):
        if self.emulated and keys != CTRL_C:
            self._await_console_read()
        elif self.editing and keys == CTRL_D:
            self._await_line_editor()
        os.write(self.fd, keys)

    def _await_line_editor(self):
        """The line editor may draw the prompt before it takes the terminal
        out of canonical mode; a Ctrl-D typed in between is the terminal's
        end of file, which the switch of modes throws away."""
        deadline = time.monotonic() + LINE_EDITOR_GRACE
        while termios.tcgetattr(self.fd)[3] & termios.ICANON and self.running():
            if time.monotonic() > deadline:
                return   # korven reads without the editor here
            self._read(0.01)

    def _await_console_read(self):
        """wine's console takes the terminal over (no canonical mode, no
        echo) only once korven reads; keys typed before that are cooked by
        the terminal (Enter becoming a line feed) and echoed twice."""
        deadline = time.monotonic() + self.wait_seconds
        while termios.tcgetattr(self.fd)[3] & termios.ICANON and self.running():
            if time.monotonic() > deadline:
                raise Failure("the console did not start reading")
            self._read(0.02)

    def signal(self, number):
        os.kill(self.pid, number)

    def running(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
        return self.status is None

    def wait(self):
        deadline = time.monotonic() + self.wait_seconds
        while time.monotonic() < deadline:
            self._read(0.05)
            if not self.running():
                while self._read(0.05) and time.monotonic() < deadline:
                    pass
                return os.waitstatus_to_exitcode(self.status)
        self.kill()
        raise Failure("korven did not end")

    def kill(self):
        if self.fd is None:
            return
        try:
            # The whole session: an emulator's processes too.
            os.killpg(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)
        self.fd = None


# Steps: ("send", keys), ("expect", text), ("pause", seconds),
# ("signal", number), ("exit", status): korven ends with that status,
# ("send_if_running", keys): sent unless korven has ended,
# ("restart", None): the same working directory and HOME, a new korven.
# A case runs on the platforms it names ("platforms"; POSIX alone when it
# names none). "through_cmd" runs that line with cmd /c in place of
# korven, <korven> in it standing for korven.exe.
BOTH = ("posix", "windows")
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
        "platforms": BOTH,
        "files": {"loop.krv": OPEN_FILE_LOOP},
        "steps": [
            ("expect", PROMPT), ("send", b"loop\r"), ("expect", "LOOPING"), ("send", CTRL_C),
            ("expect", "Attention\r\n-->"), ("send", b"exit\r"), ("exit", 0),
        ],
        "file_holds": {"OUT.TXT": "KEPT RECORD\n"},
    },
    {
        "name": "Ctrl-C ends a loop in line mode with status 130",
        "platforms": BOTH,
        "files": {"loop.krv": OPEN_FILE_LOOP},
        "args": ["loop"],
        "steps": [("expect", "LOOPING"), ("send", CTRL_C), ("expect", "Attention"), ("exit", 130)],
        "file_holds": {"OUT.TXT": "KEPT RECORD\n"},
    },
    {
        "name": "Ctrl-C runs the ATTN routine and the loop goes on after it",
        "platforms": BOTH,
        "files": {"loop.krv": STOPPABLE_LOOP},
        "args": ["loop"],
        "steps": [("expect", "LOOPING"), ("send", CTRL_C), ("expect", "CAUGHT 0"), ("expect", "DONE AFTER"),
                  ("exit", 0)],
        "never": ["Attention"],
    },
    {
        "name": "a second Ctrl-C inside the ATTN routine ends the run",
        "platforms": BOTH,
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
        "platforms": BOTH,
        "files": {"ask.krv": "ATTN WRITE CAUGHT\nWRITENR NAME?\nREAD NAME\nWRITE AFTER [&NAME]\n"},
        "args": ["ask"],
        "steps": [("expect", "NAME? "), ("send", b"half"), ("pause", 0.2), ("send", CTRL_C),
                  ("expect", "CAUGHT"), ("expect", "AFTER []"), ("exit", 0)],
    },
    {
        "name": "Ctrl-C at READ with no routine ends the run",
        "platforms": BOTH,
        "files": {"ask.krv": "WRITENR NAME?\nREAD NAME\nWRITE AFTER\n"},
        "args": ["ask"],
        "steps": [("expect", "NAME? "), ("send", CTRL_C), ("expect", "Attention"), ("exit", 130)],
        "never": ["AFTER"],
    },
    # The Windows console: the line typed is its own to edit, and its code
    # pages. cmd expands %OS% (to Windows_NT), so its output differs from
    # the line as typed.
    {
        "name": "Ctrl-C at the Windows prompt drops the line typed so far",
        "platforms": ("windows",),
        "steps": [
            ("expect", PROMPT), ("send", b"echo dropped%OS%"), ("pause", 0.2), ("send", CTRL_C),
            ("expect", PROMPT), ("send", b"echo kept%OS%\r"), ("expect", "keptWindows_NT"),
            ("expect", PROMPT), ("send", b"exit\r"), ("exit", 0),
        ],
        "never": ["droppedWindows_NT"],
    },
    # wine reports a program that Ctrl-C ended as ending with 0, and on a
    # loaded machine tells korven of the key press only after the program
    # has ended: a second, short program gives that report time to come.
    {
        "name": "the Windows console's own line editing and history serve the prompt",
        "platforms": ("windows",),
        "steps": [
            ("expect", PROMPT), ("send", b"echo hisx\x7ft%S%" + LEFT + LEFT + b"O\r"),
            ("expect", "histWindows_NT"),
            ("expect", PROMPT), ("send", UP + b"\r"), ("expect", "histWindows_NT"),
            ("expect", PROMPT), ("send", b"exit\r"), ("exit", 0),
        ],
    },
    {
        "name": "a Windows program gets Ctrl-C itself and the routine runs after it",
        "platforms": ("windows",),
        "files": {"nap.krv": "ATTN WRITE CAUGHT\nWRITE START\nconprobe sleep 30\nconprobe sleep 2\nWRITE AFTER\n"},
        "args": ["nap"],
        "steps": [("expect", "START"), ("pause", 0.5), ("send", CTRL_C), ("expect", "CAUGHT"),
                  ("expect", "AFTER"), ("exit", 0)],
        "faster_than": 20,
    },
    {
        "name": "Ctrl-C during a Windows program with no routine ends the run",
        "platforms": ("windows",),
        "files": {"nap.krv": "WRITE START\nconprobe sleep 30\nconprobe sleep 2\nWRITE AFTER\n"},
        "args": ["nap"],
        "steps": [("expect", "START"), ("pause", 0.5), ("send", CTRL_C), ("expect", "Attention"), ("exit", 130)],
        "never": ["AFTER"],
        "faster_than": 20,
    },
    {
        # wine's cmd ends at Ctrl-C with status 0 (and sets its own PROMPT);
        # a cmd that lives on is left with exit.
        "name": "TERMIN's cmd takes Ctrl-C for itself",
        "platforms": ("windows",),
        "files": {"shell.krv": "TERMIN\nWRITE BACK &LASTCC\n"},
        "args": ["shell"],
        "steps": [("expect", "Microsoft Windows"), ("expect", ">"), ("send", b"conprobe sleep 30\r"),
                  ("pause", 1.5), ("send", CTRL_C), ("pause", 1.5), ("send_if_running", b"exit 0\r"),
                  ("expect", "BACK 0"), ("exit", 0)],
        "never": ["Attention"],
        "faster_than": 20,
    },
    {
        "name": "characters beyond ASCII reach the Windows console and come back through READ",
        "platforms": ("windows",),
        # wine shows the console in the terminal's character set.
        "env": {"LANG": "C.UTF-8"},
        "files": {"ask.krv": "CONTROL ASIS\nWRITE Grüße █▀▄\nWRITENR Name?\nREAD NAME\nWRITE got <&NAME> &LENGTH(&NAME)\n"},
        "args": ["ask"],
        "steps": [("expect", "Grüße █▀▄"), ("expect", "Name? "), ("send", "Jürgen\r".encode()),
                  ("expect", "got <Jürgen> 7"), ("exit", 0)],
    },
    {
        "name": "the console is UTF-8 while korven runs, and its code pages come back after",
        "platforms": ("windows",),
        "files": {"probe.krv": "conprobe codepage\n"},
        # No quotes: wine would hand them to cmd with backslashes.
        "through_cmd": "conprobe codepage & <korven> probe & conprobe codepage",
        "steps": [
            ("expect", re.compile(rb"output code page (?!65001\b)(\d+), input code page (?!65001\b)(\d+)\r\n"
                                  rb"output code page 65001, input code page 65001\r\n"
                                  rb"output code page \1, input code page \2\r\n")),
            ("exit", 0),
        ],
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


class Target:
    """korven, and how it is started: at once, or under an emulator."""

    def __init__(self, korven, platform="posix", emulator=(), path=None):
        self.korven = korven
        self.platform = platform
        self.emulator = list(emulator)
        self.path = path

    def command(self, case):
        if "through_cmd" in case:
            # cmd reads a path from "/" as options: korven.exe by its drive.
            windows_path = "Z:" + self.korven.replace("/", "\\")
            return self.emulator + ["cmd", "/c", case["through_cmd"].replace("<korven>", windows_path)]
        return self.emulator + [self.korven] + case.get("args", [])

    def environment(self, case, workdir):
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": workdir, "LANG": "C", "TZ": "UTC",
               "TERM": "vt100"}
        if self.platform == "windows":
            env.update(COMSPEC=r"C:\windows\system32\cmd.exe", PATHEXT=".COM;.EXE;.BAT;.CMD")
            if self.path:
                env["WINEPATH"] = self.path
        if case.get("unset_home"):
            del env["HOME"]
        env.update(case.get("env", {}))
        return env

    def file_text(self, text):
        """A data set's lines as this platform writes them."""
        return text.replace("\n", "\r\n") if self.platform == "windows" else text


def check_after(target, case, workdir, output):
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
        actual = open(path, newline="").read() if os.path.exists(path) else None
        if actual != target.file_text(content):
            problems.append("%s holds %r" % (name, actual))
    if case.get("ends_with_newline") and not re.search(rb"-->[^\n]*\n\s*$", output):
        problems.append("the output does not end on a fresh line: %r" % output[-40:])
    return problems


def run_case(target, case, editing):
    workdir = tempfile.mkdtemp(prefix="korven-terminal-")
    session = None
    try:
        for name, content in case.get("files", {}).items():
            with open(os.path.join(workdir, name), "w") as f:
                f.write(content)
        env = target.environment(case, workdir)
        command = target.command(case)
        emulated = bool(target.emulator)
        start = time.monotonic()
        output = b""
        session = Session(command, workdir, env, emulated, editing)
        for action, value in case["steps"]:
            if action == "send":
                session.send(value)
            elif action == "send_if_running":
                if session.running():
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
                session = Session(command, workdir, env, emulated, editing)
        elapsed = time.monotonic() - start
        problems = check_after(target, case, workdir, output)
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
    parser.add_argument("--platform", choices=("posix", "windows"), default="posix")
    parser.add_argument("--emulator", default="", help="command that runs korven (run-wine for windows)")
    parser.add_argument("--path", help="directory of the helper programs")
    options = parser.parse_args()
    emulator = shlex.split(options.emulator)
    if emulator and os.sep in emulator[0]:
        emulator[0] = os.path.abspath(emulator[0])
    target = Target(os.path.abspath(options.korven), options.platform, emulator,
                    os.path.abspath(options.path) if options.path else None)
    editing = options.line_editing.upper() in ("ON", "1", "TRUE", "YES")
    failures = 0
    for case in CASES:
        if options.k not in case["name"] or options.platform not in case.get("platforms", ("posix",)):
            continue
        if case.get("editing") and not editing:
            if options.v:
                print("skipped (no line editing): " + case["name"])
            continue
        problem = run_case(target, case, editing)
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
