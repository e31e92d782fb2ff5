#!/usr/bin/env python3
"""Writes the generated script of N statements in each language.

Every fourth statement assigns one of a hundred variables, every fourth
tests one and counts, and the rest are labelled statements and comments
that the loader must read and pass over. The script writes the count.
"""
import sys

n = int(sys.argv[1])
kinds = {"krv": [], "tcl": [], "rexx": [], "sh": []}
krv, tcl, rexx, sh = (kinds[k] for k in ("krv", "tcl", "rexx", "sh"))
krv.append("SET S = 0")
krv.append("SET A0 = 0")
tcl.append("set s 0; set a0 0")
rexx.append("s = 0; a0 = 0")
sh.append("s=0 a0=0")
for i in range(1, n + 1):
    v = i % 100
    kind = i % 4
    if kind == 0:
        krv.append(f"SET A{v} = {i}")
        tcl.append(f"set a{v} {i}")
        rexx.append(f"a{v} = {i}")
        sh.append(f"a{v}={i}")
    elif kind == 1:
        w = (i - 1) % 100
        krv.append(f"IF &A{w} = {i - 1} THEN SET S = &S + 1")
        tcl.append(f"if {{$a{w} == {i - 1}}} {{incr s}}")
        rexx.append(f"if a{w} = {i - 1} then s = s + 1")
        sh.append(f'if [ "$a{w}" -eq {i - 1} ]; then s=$((s + 1)); fi')
    elif kind == 2:
        krv.append(f"L{i}: SET T = {i} /* statement {i} */")
        tcl.append(f"set t {i} ;# statement {i}")
        rexx.append(f"l{i}: t = {i} /* statement {i} */")
        sh.append(f"t={i} # statement {i}")
    else:
        krv.append(f"SET U = &T")
        tcl.append("set u $t")
        rexx.append("u = t")
        sh.append('u=$t')
krv.append("WRITE &S")
tcl.append("puts $s")
rexx.append("say s")
sh.append('echo "$s"')
for ext, lines in kinds.items():
    with open(f"load.{ext}", "w") as out:
        out.write("\n".join(lines) + "\n")
