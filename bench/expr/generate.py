#!/usr/bin/env python3
"""Writes the scripts of the expression and symbol measurements.

Usage: generate.py KIND N FILE
  vars    assigns N distinct variables V1..VN in a loop, then reads each one
          back through a computed reference and writes their sum
  long    builds a substituted text of N characters and writes its length
  chain   a chain of N references, V1 holding &V2 and so on, ending in END
"""
import sys

kind, n, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if kind == "vars":
    lines = [
        f"DO I = 1 TO {n}",
        "  SET V&I = &I",
        "END",
        "SET S = 0",
        f"DO I = 1 TO {n}",
        "  SET R = &&V&I",
        "  SET S = &S + &R",
        "END",
        "WRITE &S",
    ]
elif kind == "long":
    lines = ["SET A = " + "x" * 10, "SET B = " + "&A" * (n // 10), "WRITE &LENGTH(&B)"]
elif kind == "chain":
    lines = [f"SET V{i} = &&V{i + 1}" for i in range(1, n)]
    lines += [f"SET V{n} = END", "WRITE &V1"]
else:
    sys.exit(f"unknown kind {kind}")
with open(path, "w") as out:
    out.write("\n".join(lines) + "\n")
