#!/bin/sh
# Load time of large generated scripts: a mixed script of nested IF and DO
# constructs at 10^4, 10^5 and 10^6 statements (the time should grow
# linearly), and the deep cases: 100,000 consecutive IFs (each reads the next
# statement while it looks for ELSE), 10,000 nested DO groups and 10,000
# nested THEN clauses on one line.
# Usage: bench/loader/run.sh path/to/korven
set -e
korven=$(realpath "${1:?usage: run.sh path/to/korven}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
measure() {
    label=$1; shift
    /usr/bin/time -f "$label: %e s, peak %M KiB, exit %x" "$@" >out 2>times || true
    tail -n 1 out
    tail -n 1 times
}
for n in 10000 100000 1000000; do
    python3 "$here/generate.py" mixed "$n" "mixed$n.krv"
    measure "mixed, $n statements" "$korven" "mixed$n"
done
python3 "$here/generate.py" ifs 100000 ifs.krv
measure "100000 consecutive IFs" "$korven" ifs
python3 "$here/generate.py" dos 10000 dos.krv
measure "10000 nested DO groups" "$korven" dos
python3 "$here/generate.py" thens 10000 thens.krv
measure "10000 nested THEN clauses" "$korven" thens
