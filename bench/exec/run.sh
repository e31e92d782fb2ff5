#!/bin/sh
# Times the statement cycle on a million SET I = &I + 1 (beside the same loop
# in Regina REXX and dash) and checks that an endless DO left by GOTO runs in
# constant memory: compare the peaks at 10^5 and 10^6 iterations.
# Usage: bench/exec/run.sh path/to/korven
set -e
korven=$(realpath "${1:?usage: run.sh path/to/korven}")
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
out=$(mktemp) times=$(mktemp)
trap 'rm -f "$out" "$times"' EXIT
measure() {
    label=$1; shift
    /usr/bin/time -f "$label: %e s, peak %M KiB, exit %x" "$@" >"$out" 2>"$times" || true
    tail -n 1 "$out"
    tail -n 1 "$times"
}
for n in 100000 1000000; do
    measure "korven DO FOREVER $n" "$korven" forever "$n"
done
measure "korven SET I = &I + 1 x 1000000" "$korven" increment 1000000
if command -v regina >/dev/null; then
    measure "regina i = i + 1 x 1000000" regina "$here/increment.rexx" 1000000
fi
if command -v dash >/dev/null; then
    measure "dash i=\$((i + 1)) x 1000000" dash "$here/increment.sh" 1000000
fi
