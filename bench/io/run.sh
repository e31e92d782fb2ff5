#!/bin/sh
# Times copying a file of a million lines with an ALLOC/OPENFILE/GETFILE/
# PUTFILE loop, beside the same loop in Tcl (gets/puts in a proc) and a C
# program (fgets/fputs), and checks that every copy equals the original.
# Usage: bench/io/run.sh path/to/korven [LINES]
set -e
korven=$(realpath "${1:?usage: run.sh path/to/korven [LINES]}")
lines=${2:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) printf "line %d of the data, with some words & signs + - * / = %d\n", i, i * 7 }' > data.txt
# Each copy runs three times; the fastest run counts, since other work on the
# machine only ever adds time.
measure() {
    label=$1; copy=$2; shift 2
    best=""
    for run in 1 2 3; do
        rm -f "$copy"
        /usr/bin/time -f "%e %U %S %M" "$@" > out.txt 2> times.txt || { cat out.txt times.txt; return 1; }
        read elapsed user system peak < times.txt
        if [ -z "$best" ] || awk -v a="$elapsed" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$elapsed; bestUser=$user; bestSystem=$system; bestPeak=$peak
        fi
    done
    echo "$label: $best s elapsed ($bestUser s user, $bestSystem s system), peak $bestPeak KiB"
    cmp -s data.txt "$copy" || echo "$label: the copy differs from the original"
}
# PROC parameters arrive in capitals, so the copy is created as KORVEN.TXT.
measure "korven GETFILE/PUTFILE x $lines" KORVEN.TXT "$korven" "$here/copy.krv" data.txt KORVEN.TXT
if command -v tclsh >/dev/null; then
    measure "tclsh gets/puts x $lines" tcl.txt tclsh "$here/copy.tcl" data.txt tcl.txt
fi
if command -v cc >/dev/null && cc -O2 -o copy "$here/copy.c"; then
    measure "C fgets/fputs x $lines" c.txt ./copy data.txt c.txt
fi
