#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the scripts of the
golden tests: whole scripts for the loader and the run, substituted
operands for substitution, PROC lines with their arguments for binding.

    fuzz/make_seeds.py            (from anywhere; rewrites fuzz/seeds/)

A seed's name is the hash of its bytes, so a second run changes nothing
unless the golden scripts did.
"""
import hashlib
import os
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests"))
from run_golden import parse_golden  # noqa: E402

PER_TARGET = 64
MAX_BYTES = 2048


def cases():
    for path in sorted((HERE.parent / "tests" / "golden").glob("*.golden")):
        for case in parse_golden(str(path)):
            sections = {}
            for section in case.sections:
                sections.setdefault(section.kind, []).append(section)
            yield sections


def scripts(sections):
    for section in sections.get("file", []):
        if section.arg.lower().endswith(".krv"):
            yield section.content()


def lines_of(section_list):
    if not section_list:
        return []
    return section_list[0].content().decode("utf-8", "surrogateescape").split("\n")


def spread(items, count):
    """Every n-th of the distinct items, so that each golden file gives some."""
    distinct = list(dict.fromkeys(item for item in items if len(item) <= MAX_BYTES))
    if len(distinct) <= count:
        return distinct
    step = len(distinct) / count
    return [distinct[int(i * step)] for i in range(count)]


def corpora():
    whole, operands, bindings = [], [], []
    for sections in cases():
        args = [a for a in lines_of(sections.get("args")) if a]
        stdin = sections["stdin"][0].content() if "stdin" in sections else b""
        for script in scripts(sections):
            whole.append(script)
            for line in script.split(b"\n"):
                words = line.strip().split(None, 1)
                if len(words) == 2 and b"&" in words[1]:
                    evaluate = words[0].upper() in (b"SET", b"IF", b"DO", b"WHEN")
                    operands.append(bytes([0x20 if evaluate else 0]) + words[1])
                if words and words[0].upper() == b"PROC":
                    parameters = " ".join(args[1:]).encode("utf-8", "surrogateescape")
                    rest = words[1] if len(words) == 2 else b""
                    bindings.append(b"\x02" + rest + b"\n" + parameters + b"\n" + stdin)
    return {"load": spread(whole, PER_TARGET), "run": spread(whole, PER_TARGET),
            "substitution": spread(operands, PER_TARGET), "proc": spread(bindings, PER_TARGET)}


def main():
    for target, seeds in corpora().items():
        folder = HERE / "seeds" / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.iterdir():
            old.unlink()
        for seed in seeds:
            (folder / hashlib.sha1(seed).hexdigest()[:16]).write_bytes(seed)
        print(f"{target}: {len(seeds)} seeds")


if __name__ == "__main__":
    main()
