#!/bin/sh
# Times procedure calls and deep recursion, with peak memory.
# Usage: bench/proc/run.sh path/to/korven
set -e
korven=$(realpath "${1:?usage: run.sh path/to/korven}")
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
measure() {
    label=$1; shift
    /usr/bin/time -f "$label: %e s, peak %M KiB, exit %x" "$@" >/tmp/korven-bench-out.$$ 2>/tmp/korven-bench-time.$$ || true
    tail -n 1 /tmp/korven-bench-out.$$
    tail -n 1 /tmp/korven-bench-time.$$
}
for n in 10000 100000; do
    measure "korven $n calls" "$korven" calls "$n"
    if command -v regina >/dev/null; then
        measure "regina $n calls" regina "$here/calls.rexx" "$n"
    fi
done
measure "korven 10000 levels" "$korven" deep 10000
measure "korven endless SYSCALL" "$korven" endless
measure "korven endless KORVEN" "$korven" endless_nest
rm -f /tmp/korven-bench-out.$$ /tmp/korven-bench-time.$$
