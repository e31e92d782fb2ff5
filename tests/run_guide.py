#!/usr/bin/env python3
"""Runs every example of a markdown guide through the korven binary and
compares what it writes with the output the guide shows.

Usage: run_guide.py KORVEN GUIDE.md [-k TEXT] [-v]

An example is a run of fenced blocks, closed by its output block:

    ```krv                      the script, run as "korven example"
    ```krv args="A B(2)"        ... with these arguments (split as a shell would)
    ```krv file=NAME            a further file (a nested script) written as NAME
    ```text file=NAME           a data file written as NAME
    ```stdin                    what the user types
    ```output                   what korven writes; exit=N when the status is not 0;
                                like=1 when each "#" stands for any one digit
                                and each "…" for any text within the line

Every example runs in a fresh temporary directory, as a golden case does.
Any other fenced block is prose. A script block that no output block closes
is an error of the guide, as is an output block without a script.
"""

import argparse
import os
import re
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_golden  # noqa: E402

FENCE = re.compile(r"^```(\S*)\s*(.*)$")


class GuideError(Exception):
    pass


class Example:
    def __init__(self, line_number, heading):
        self.line_number = line_number
        self.heading = heading
        self.script = None
        self.args = []
        self.env = []
        self.files = []
        self.stdin = None
        self.output = None
        self.output_like = False
        self.exit = 0

    def name(self):
        slug = re.sub(r"[^a-z0-9]+", "-", self.heading.lower()).strip("-")
        return f"{slug or 'example'}@{self.line_number}"

    def as_case(self, source):
        case = run_golden.Case(self.name(), source, self.line_number)

        def add(kind, text, arg=None):
            section = run_golden.Section(kind, arg, {"noeol"} if not text.endswith("\n") else set(),
                                         self.line_number)
            section.lines = text[:-1].split("\n") if text.endswith("\n") else text.split("\n")
            if text == "":
                section.lines = []
            case.sections.append(section)

        for name, text in self.files:
            add("file", text, name)
        add("file", self.script, "example.krv")
        add("args", "\n".join(["example"] + self.args) + "\n")
        if self.env:
            add("env", "\n".join(self.env) + "\n")
        if self.stdin is not None:
            add("stdin", self.stdin)
        if self.output_like:
            pattern = re.escape(self.output).replace("\\#", "#").replace("#", r"\d").replace("…", r"[^\n]*")
            add("stdout", pattern)
            case.sections[-1].modifiers.add("re")
        else:
            add("stdout", self.output)
        add("exit", f"{self.exit}\n")
        return case


def blocks(path):
    """Yields (line number, language, attributes, text, heading) for each fenced block."""
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    heading = ""
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("#"):
            heading = line.lstrip("#").strip()
        match = FENCE.match(line)
        if not match:
            i += 1
            continue
        start = i + 1
        i += 1
        body = []
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise GuideError(f"{path}:{start}: fenced block is not closed")
        i += 1
        attributes = {}
        for word in shlex.split(match.group(2)):
            key, equals, value = word.partition("=")
            if not equals:
                raise GuideError(f"{path}:{start}: attribute '{word}' has no value")
            attributes[key] = value
        text = "\n".join(body) + ("\n" if body else "")
        yield start, match.group(1), attributes, text, heading


def parse_guide(path):
    examples = []
    current = None
    for line_number, language, attributes, text, heading in blocks(path):
        if language in ("krv", "text") and "file" in attributes:
            current = current or Example(line_number, heading)
            current.files.append((attributes["file"], text))
        elif language == "krv":
            if current is not None and current.script is not None:
                raise GuideError(f"{path}:{current.line_number}: script without an output block")
            current = current or Example(line_number, heading)
            current.script = text
            current.args = shlex.split(attributes.get("args", ""))
            current.env = shlex.split(attributes.get("env", ""))
        elif language == "stdin":
            if current is None:
                raise GuideError(f"{path}:{line_number}: input block without a script")
            current.stdin = text
        elif language == "output":
            if current is None or current.script is None:
                raise GuideError(f"{path}:{line_number}: output block without a script")
            current.output = text
            current.exit = int(attributes.get("exit", "0"))
            current.output_like = attributes.get("like") == "1"
            examples.append(current)
            current = None
    if current is not None:
        raise GuideError(f"{path}:{current.line_number}: example without an output block")
    return examples


def main():
    parser = argparse.ArgumentParser(description="Runs the examples of a guide through korven.")
    parser.add_argument("binary")
    parser.add_argument("guide")
    parser.add_argument("-k", dest="filter", help="run only examples whose name holds this text")
    parser.add_argument("-v", dest="verbose", action="store_true", help="name every example run")
    options = parser.parse_args()

    binary = os.path.abspath(options.binary)
    try:
        examples = parse_guide(options.guide)
    except GuideError as error:
        print(error)
        return 2
    if not examples:
        print(f"{options.guide}: no examples")
        return 2
    failed = 0
    for example in examples:
        if options.filter and options.filter not in example.name():
            continue
        problem = run_golden.run_case(binary, example.as_case(options.guide))
        if problem is None:
            if options.verbose:
                print(f"PASS {example.name()}")
            continue
        failed += 1
        print(f"FAIL {example.name()} ({os.path.basename(options.guide)}:{example.line_number})")
        print("    " + problem.replace("\n", "\n    "))
    print(f"{'all' if not failed else failed} example{'s' if failed != 1 else ''} "
          f"{'passed' if not failed else 'failed'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
