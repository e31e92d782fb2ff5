#!/usr/bin/env python3
"""Writes a script of about N statements for load-time measurements.

Usage: generate.py KIND N FILE
  mixed   IF/ELSE, iterative and WHILE DO groups nested two deep, labels,
          all inside a procedure that is never called (so the run is empty)
  ifs     N consecutive IF statements without ELSE
  dos     N nested DO groups
  thens   one line of N nested IF ... THEN clauses
"""
import sys

kind, n, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
lines = []
if kind == "mixed":
    lines.append("WRITE LOADED")
    lines.append("EXIT")
    lines.append("P: PROC 0")
    unit = 0
    while len(lines) < n:
        unit += 1
        lines += [
            "IF &A = 1 THEN SET B = 1",
            "ELSE SET B = 2",
            "DO I = 1 TO 3 BY 1",
            "  IF &I > 1 THEN DO",
            "    SET C = &I",
            "  END",
            "  WRITE X",
            "END",
            f"L{unit}: SET D = 4",
            "DO WHILE &X < 3",
            "  SET X = &X + 1 /* a comment */",
            "END",
        ]
    lines.append("END")
elif kind == "ifs":
    lines += ["IF 1 = 1 THEN SET N = 1"] * n + ["WRITE LOADED"]
elif kind == "dos":
    lines += ["DO"] * n + ["WRITE LOADED"] + ["END"] * n
elif kind == "thens":
    lines += ["IF 1 = 1 THEN " * n + "WRITE LOADED"]
else:
    sys.exit(f"unknown kind {kind}")
with open(path, "w") as f:
    f.write("\n".join(lines) + "\n")
