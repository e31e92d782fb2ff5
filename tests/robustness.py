#!/usr/bin/env python3
"""Feeds malformed and extreme scripts to korven and checks that it survives.

Usage: robustness.py KORVEN [--seeds N] [--first-seed S] [--keep DIR] [-j JOBS] [-v]

Every input is made from a fixed seed, so a failure repeats. Each one runs in
line mode as the script, and the byte-level ones also as the standard input of
command mode. An input passes when the program ends by itself within the time
limit, no signal ends it and no sanitizer reports on its standard error. What
it prints and its exit status are not judged: any message or condition code
is an acceptable answer to garbage.

Nothing the inputs ask for can reach a real program: PATH names an empty
directory and COMSPEC names a program that ignores its arguments.
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile

TIME_LIMIT_SECONDS = 20
SANITIZER_REPORT = re.compile(rb"ERROR: \w+Sanitizer|runtime error:|AddressSanitizer|LeakSanitizer")
LONG = 100_000


# ------------------------------------------------------------ byte soups

SPECIAL_BYTES = [0x00, 0x1A, 0xFF, 0xFE, 0xFD, 0xF2, 0xF3, 0x0D, 0x0A, 0x09, 0x0B, 0x0C,
                 ord("&"), ord("+"), ord("-"), ord("/"), ord("*"), ord("("), ord(")"),
                 ord("'"), ord('"'), ord(":"), ord(","), ord("%"), ord("|"), ord("="), ord(" ")]


def random_bytes(rng):
    return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 6000)))


def special_bytes(rng):
    alphabet = SPECIAL_BYTES + list(b"SETIFTHENDOWRITEXA01")
    return bytes(rng.choice(alphabet) for _ in range(rng.randrange(1, 6000)))


def random_lines(rng):
    lines = []
    for _ in range(rng.randrange(1, 200)):
        length = rng.choice([0, 1, 2, 80, 250, 251, 252, 256, 300, 1000])
        lines.append(bytes(rng.randrange(1, 256) for _ in range(length)).replace(b"\n", b" "))
    return b"\n".join(lines)


# ------------------------------------------------------------ token soups

NAMES = ["A", "B", "X", "Y1", "LONG_NAME", "lastcc", "maxcc", "SYSDATE", "SYSSCAN", "SYSDVAL", "SYSPCMD", "I"]
NUMBERS = ["0", "1", "-1", "7", "2147483647", "-2147483648", "2147483648", "99999999999", "00012", "+3"]
OPERATORS = ["+", "-", "*", "/", "//", "%", "**", "=", "<>", "^=", ">", "<", ">=", "<=", "&&", "|",
             "AND", "OR", "NOT", "EQ", "NE", "GT", "LT", "GE", "LE", "NG", "NL"]
FUNCTIONS = ["SUBSTR", "LENGTH", "EVAL", "STR", "NRSTR", "SYSINDEX", "DATATYPE", "SYSDSN", "SYSCAPS",
             "SYSLC", "SYSNSUB", "SYSONEBYTE", "SYSTWOBYTE"]
OPTIONS = ["NOFLUSH", "FLUSH", "MAIN", "NOMAIN", "LIST", "NOLIST", "CONLIST", "NOCONLIST", "SYMLIST",
           "NOSYMLIST", "ASIS", "CAPS", "MSG", "NOMSG", "PROMPT", "NOPROMPT", "END(XX)", "BOGUS"]
FILES = ["F1", "F2", "TOOLONGNAME", "&A"]
DATASETS = ["data.txt", "out.txt", "'quoted.txt'", "sub/x.txt", "*.txt", "&X", ""]


def word(rng):
    return rng.choice(NAMES + NUMBERS + ["ZAP", "'", "\"", "&", "&&A", "&A.", "&(", ")", ",", ":"])


def expression(rng, depth=0):
    if depth > 4 or rng.random() < 0.3:
        choice = rng.random()
        if choice < 0.4:
            return rng.choice(NUMBERS)
        if choice < 0.7:
            return "&" + rng.choice(NAMES)
        return word(rng)
    kind = rng.random()
    if kind < 0.5:
        return f"{expression(rng, depth + 1)} {rng.choice(OPERATORS)} {expression(rng, depth + 1)}"
    if kind < 0.7:
        return f"({expression(rng, depth + 1)})"
    arguments = [expression(rng, depth + 1) for _ in range(rng.randrange(0, 4))]
    separator = rng.choice([",", ":", " "])
    return f"&{rng.choice(FUNCTIONS)}({separator.join(arguments)})"


def names(rng):
    return " ".join(rng.choice(NAMES) for _ in range(rng.randrange(0, 4)))


def simple_statement(rng):
    choices = [
        lambda: f"SET {rng.choice(NAMES)} = {expression(rng)}",
        lambda: f"SET &{rng.choice(NAMES)} = {expression(rng)}",
        lambda: f"WRITE {expression(rng)}",
        lambda: f"WRITENR {expression(rng)}",
        lambda: f"CONTROL {' '.join(rng.choice(OPTIONS) for _ in range(rng.randrange(0, 4)))}",
        lambda: f"EXIT CODE({expression(rng)}) {rng.choice(['', 'QUIT'])}",
        lambda: "RETURN",
        lambda: f"READ {names(rng)}",
        lambda: "READDVAL",
        lambda: f"ALLOC F({rng.choice(FILES)}) DA({rng.choice(DATASETS)}) {rng.choice(['OLD', 'SHR', 'NEW', 'MOD', ''])}",
        lambda: f"OPENFILE {rng.choice(FILES)} {rng.choice(['INPUT', 'OUTPUT', 'UPDATE', ''])}",
        lambda: f"GETFILE {rng.choice(FILES)}",
        lambda: f"PUTFILE {rng.choice(FILES)}",
        lambda: f"CLOSFILE {rng.choice(FILES)}",
        lambda: f"FREE F({rng.choice(FILES)})",
        lambda: f"LISTDSI {rng.choice(DATASETS)}",
        lambda: f"GLOBAL {names(rng)}",
        lambda: f"NGLOBAL {names(rng)}",
        lambda: f"ZAP {expression(rng)}",
        lambda: f"DOS {word(rng)}",
        lambda: "TERMIN",
        lambda: "SYSREF " + names(rng),
    ]
    return rng.choice(choices)()


# Loops and jumps are left out on purpose: a script that loops for ever is a
# correct run, not a fault, and would look like a hang.
def statement(rng):
    kind = rng.random()
    if kind < 0.45:
        return simple_statement(rng)
    return rng.choice([
        lambda: f"IF {expression(rng)} THEN {simple_statement(rng)}",
        lambda: f"IF {expression(rng)} THEN DO",
        lambda: f"IF {expression(rng)} THEN",
        lambda: f"ELSE {simple_statement(rng)}",
        lambda: "ELSE DO",
        lambda: "ELSE",
        lambda: "DO",
        lambda: "DO WHILE 0",
        lambda: "DO UNTIL 1",
        lambda: "END",
        lambda: f"L{rng.randrange(5)}: {simple_statement(rng)}",
        lambda: f"P{rng.randrange(3)}: PROC {rng.randrange(3)} {names(rng)} KEY({word(rng)}) SW",
        lambda: f"PROC {rng.randrange(3)} {names(rng)}",
        lambda: f"ERROR {simple_statement(rng)}",
        lambda: "ERROR DO",
        lambda: "ERROR OFF",
        lambda: "ERROR",
        lambda: "ATTN DO",
        lambda: f"SELECT {rng.choice(['', expression(rng)])}",
        lambda: f"WHEN ({expression(rng)}) {simple_statement(rng)}",
        lambda: f"OTHERWISE {simple_statement(rng)}",
    ])()


def token_soup(rng):
    lines = []
    for _ in range(rng.randrange(1, 250)):
        line = statement(rng)
        if rng.random() < 0.1:
            line += rng.choice([" +", " -", " /* note", " /* note */ +", "/*"])
        if rng.random() < 0.2:
            line = line.lower()
        lines.append(line)
    return ("\n".join(lines) + rng.choice(["", "\n", "\r\n", "\x1a junk"])).encode("latin-1")


def runnable_statement(rng):
    """A statement that is no load error wherever a block allows it."""
    while True:
        text = simple_statement(rng)
        if not text.startswith(("SYSREF", "GLOBAL", "NGLOBAL")):
            return text


def condition(rng):
    return f"{rng.choice(NUMBERS + ['&A', '&LASTCC'])} {rng.choice(['=', '>', '<', 'NE'])} {rng.choice(NUMBERS)}"


def block(rng, depth, lines, in_action=False):
    """Statements with balanced blocks, so that the script loads and runs."""
    for _ in range(rng.randrange(1, 8)):
        kind = rng.random()
        if depth > 3 or kind < 0.55:
            lines.append(runnable_statement(rng))
        elif kind < 0.7:
            lines.append(f"IF {expression(rng)} THEN DO")
            block(rng, depth + 1, lines, in_action)
            lines.append("END")
            if rng.random() < 0.5:
                lines.append("ELSE DO")
                block(rng, depth + 1, lines, in_action)
                lines.append("END")
        elif kind < 0.8:
            lines.append(f"IF {expression(rng)} THEN {runnable_statement(rng)}")
            if rng.random() < 0.5:
                lines.append(f"ELSE {runnable_statement(rng)}")
        elif kind < 0.87:
            lines.append(rng.choice(["DO", "DO WHILE 0", "DO UNTIL 1"]))
            block(rng, depth + 1, lines, in_action)
            lines.append("END")
        elif kind < 0.94 or in_action:
            lines.append(f"SELECT {rng.choice(['', expression(rng)])}")
            for _ in range(rng.randrange(0, 3)):
                lines.append(f"WHEN ({condition(rng)}) {runnable_statement(rng)}")
            if rng.random() < 0.5:
                lines.append(f"OTHERWISE {runnable_statement(rng)}")
            lines.append("END")
        else:
            lines.append(rng.choice(["ERROR DO", "ATTN DO"]))
            block(rng, depth + 1, lines, True)
            if rng.random() < 0.3:
                lines.append("RETURN")
            lines.append("END")


def structured_script(rng):
    lines = [f"PROC {rng.randrange(3)} A B KEY(7) SW"]
    if rng.random() < 0.6:
        # Errors then let the script go on, so the later statements run too.
        lines += ["CONTROL NOFLUSH", "ERROR"]
    if rng.random() < 0.3:
        lines.append("GLOBAL G1 G2")
    block(rng, 0, lines)
    for name in range(rng.randrange(0, 3)):
        lines.append(f"P{name}: PROC {rng.randrange(2)} X Y")
        if rng.random() < 0.5:
            lines.append("SYSREF Y")
        block(rng, 1, lines)
        lines.append("END")
    if rng.random() < 0.3:
        lines = [line.lower() for line in lines]
    return ("\n".join(lines) + "\n").encode("latin-1")


# ------------------------------------------------------------ extremes

def extremes():
    """Fixed inputs at the far end of each size the original limited."""
    deep = 20_000
    return {
        "long_printable_line": bytes(random.Random(1).randrange(0x21, 0x7F) for _ in range(LONG)),
        "long_write": b"WRITE " + b"A" * LONG,
        "long_ampersands": b"WRITE " + b"&" * LONG,
        "long_name": b"SET " + b"N" * LONG + b" = 1\nWRITE &" + b"N" * LONG,
        "long_value_chain": b"SET A = " + b"X" * LONG + b"\nSET B = &A&A&A&A&A&A&A&A\nWRITE &LENGTH(&B)",
        "long_label": b"L" * LONG + b": WRITE X",
        "long_number": b"SET A = " + b"9" * LONG + b" + 1",
        "long_parentheses": b"SET A = " + b"(" * LONG + b"1" + b")" * LONG,
        "open_parentheses": b"IF " + b"(" * LONG + b" THEN WRITE X",
        "long_continuation": b"WRITE A +\n" * LONG + b"END",
        "long_comment": b"/*" + b"*" * LONG + b"/ WRITE X",
        "nul_line": b"\x00" * LONG,
        "ff_line": b"\xff" * LONG,
        "eof_byte_line": b"WRITE A\x1a" * 1000,
        "marker_bytes": b"SET A = \xfd\xfe\xff\xf2\xf3\nWRITE &A &SUBSTR(1:3,&A)\xfd",
        "nested_do": b"DO\n" * deep,
        "nested_do_closed": b"DO\n" * deep + b"WRITE IN\n" + b"END\n" * deep,
        "nested_if_then_do": b"IF 1 THEN DO\n" * deep + b"END\n" * deep,
        "nested_past_any_stack": b"IF 1 THEN DO\n" * 300_000,
        "if_chain_one_line": b"IF 1 THEN " * 10_000 + b"WRITE DEEP",
        "else_chain": b"IF 0 THEN WRITE A\n" + b"ELSE IF 0 THEN WRITE B\n" * 5_000 + b"ELSE WRITE C",
        "stray_ends": b"END\n" * 1000 + b"ELSE\n" * 1000,
        "nested_substr": b"WRITE " + b"&SUBSTR(1," * 5_000 + b"X" + b")" * 5_000,
        "nested_eval": b"SET A = " + b"&EVAL(" * 5_000 + b"1" + b")" * 5_000,
        "self_reference": b"SET A = &&A\nSET B = &B&B\nWRITE &A &B &STR(&NRSTR(&A))",
        "many_labels": b"".join(b"L%d: SET X = %d\n" % (i, i) for i in range(100_000)),
        "many_variables": b"".join(b"SET V%d = %d\n" % (i, i) for i in range(100_000)),
        "recursive_syscall": b"SYSCALL X\nX: PROC 0\nSYSCALL X\nEND",
        "recursive_nested_script": b"KORVEN T",
        "nested_script_missing": b"KORVEN " + b"Q" * LONG,
        "long_parameters": b"PROC 1 P\nWRITE &LENGTH(&P)",
        "unterminated_quote": b"SET A = '" + b"x" * LONG,
    }


# ------------------------------------------------------------ running

class Input:
    def __init__(self, name, data, as_stdin, answers=b""):
        self.name = name
        self.data = data
        self.as_stdin = as_stdin
        self.answers = answers   # standard input of the line-mode run
        self.session = None      # (files, typed lines, environment) of a command-mode run


def answers(rng):
    """Lines for READ, PROC prompts and TERMIN to take in."""
    lines = [rng.choice([word(rng), expression(rng), "", "'" + word(rng), "&A &B", "x" * 300])
             for _ in range(rng.randrange(0, 30))]
    return "\n".join(lines).encode("latin-1") + rng.choice([b"", b"\n", b"\x00\xff"])


def make_inputs(seeds, first_seed):
    inputs = []
    makers = [("bytes", random_bytes, True), ("special", special_bytes, True),
              ("lines", random_lines, True), ("soup", token_soup, False),
              ("script", structured_script, False)]
    for label, maker, as_stdin in makers:
        for seed in range(first_seed, first_seed + seeds):
            rng = random.Random(f"{label}-{seed}")
            data = maker(rng)
            inputs.append(Input(f"{label}-{seed}", data, as_stdin, answers(rng)))
    for seed in range(first_seed, first_seed + seeds):
        inputs.append(session(random.Random(f"session-{seed}"), f"session-{seed}"))
    for name, data in extremes().items():
        inputs.append(Input(name, data, False))
    return inputs


def session(rng, name):
    """Several scripts run in turn at the prompt, so that whatever one run
    leaves behind meets the next."""
    scripts = {f"s{i}.krv": structured_script(rng) for i in range(3)}
    typed = []
    for _ in range(rng.randrange(2, 10)):
        typed.append(f"s{rng.randrange(3)} {names(rng)}")
        typed += [text.decode("latin-1") for text in answers(rng).split(b"\n")[:3]]
    env = {"KORVEN": rng.choice(["", "F", "FS", "FC", "AFL"])}
    item = Input(name, b"", False)
    item.session = (scripts, ("\n".join(typed) + "\nexit\n").encode("latin-1"), env)
    return item


def describe(status):
    try:
        return f"killed by {signal.Signals(-status).name}"
    except ValueError:
        return f"killed by signal {-status}"


def run_one(binary, harmless, args, files, stdin, extra_env=None):
    workdir = tempfile.mkdtemp(prefix="robust-")
    try:
        empty = os.path.join(workdir, "no-programs")
        os.mkdir(empty)
        for name, content in files.items():
            with open(os.path.join(workdir, name), "wb") as handle:
                handle.write(content)
        env = {"PATH": empty, "HOME": workdir, "LANG": "C", "TZ": "UTC", "COMSPEC": harmless,
               "SHELL": harmless, "ASAN_OPTIONS": "detect_leaks=1", "UBSAN_OPTIONS": "print_stacktrace=1"}
        env.update(extra_env or {})
        try:
            done = subprocess.run([binary] + args, cwd=workdir, env=env, input=stdin,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  timeout=TIME_LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            return f"no end within {TIME_LIMIT_SECONDS} s"
        if done.returncode < 0:
            return describe(done.returncode)
        if SANITIZER_REPORT.search(done.stderr):
            return "sanitizer report:\n" + done.stderr.decode("utf-8", "backslashreplace")[:3000]
        return None
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def check(binary, harmless, item):
    """Gives the problems of one input, as (mode, text) pairs."""
    problems = []
    if item.session:
        files, typed, env = item.session
        problem = run_one(binary, harmless, [], files, typed, env)
        if problem:
            problems.append(("command mode session", problem))
        return problems
    problem = run_one(binary, harmless, ["t", "A", "B" * 1000], {"t.krv": item.data}, item.answers)
    if problem:
        problems.append(("line mode", problem))
    if item.as_stdin:
        problem = run_one(binary, harmless, [], {}, item.data)
        if problem:
            problems.append(("command mode", problem))
    return problems


def main():
    parser = argparse.ArgumentParser(description="Checks that korven survives malformed input.")
    parser.add_argument("binary")
    parser.add_argument("--seeds", type=int, default=12, help="inputs of each random kind")
    parser.add_argument("--first-seed", type=int, default=0)
    parser.add_argument("--keep", help="directory to keep failing inputs in")
    parser.add_argument("-j", dest="jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("-v", dest="verbose", action="store_true")
    options = parser.parse_args()

    binary = os.path.abspath(options.binary)
    harmless = shutil.which("true")
    if not os.access(binary, os.X_OK) or not harmless:
        print(f"need an executable korven at {binary} and a 'true' program")
        return 2

    inputs = make_inputs(options.seeds, options.first_seed)
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for item, problems in pool.map(lambda i: (i, check(binary, harmless, i)), inputs):
            if not problems:
                if options.verbose:
                    print(f"PASS {item.name}")
                continue
            failed += 1
            for mode, text in problems:
                print(f"FAIL {item.name} ({mode}): " + text.replace("\n", "\n    "))
            if options.keep:
                os.makedirs(options.keep, exist_ok=True)
                with open(os.path.join(options.keep, item.name + ".krv"), "wb") as handle:
                    handle.write(item.data)
    print(f"{len(inputs) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
