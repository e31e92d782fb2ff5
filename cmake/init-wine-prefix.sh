#!/bin/sh
# Makes the wine prefix of the tests, once: run-wine creates it with
# wineboot. The registry's own COMSPEC and PATHEXT would hide those of the
# environment a test gives, so they are removed; each test sets its own.
set -eu
run_wine=$1
prefix=$2
if [ -f "$prefix/korven-ready" ]; then exit 0; fi
"$run_wine" wineboot --init
key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
for name in ComSpec PATHEXT; do
    "$run_wine" reg delete "$key" /v "$name" /f >/dev/null
done
touch "$prefix/korven-ready"
