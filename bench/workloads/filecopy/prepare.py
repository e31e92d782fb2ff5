#!/usr/bin/env python3
"""Writes DATA.TXT, the N lines that every filecopy program copies."""
import sys

n = int(sys.argv[1])
with open("DATA.TXT", "w") as out:
    for i in range(1, n + 1):
        out.write(f"line {i} of the data, with some words & signs + - * / = {i * 7}\n")
