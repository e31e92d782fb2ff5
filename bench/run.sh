#!/bin/sh
# Runs the benchmarks of every folder (or of the folders named) with one
# korven binary. Usage: bench/run.sh path/to/korven [FOLDER...]
set -e
korven=$(realpath "${1:?usage: bench/run.sh path/to/korven [FOLDER...]}")
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then
    set -- $(cd "$here" && for d in */; do [ -x "$d/run.sh" ] && echo "${d%/}"; done)
fi
status=0
for folder in "$@"; do
    echo "== $folder"
    if [ -x "$here/$folder/run.sh" ]; then
        "$here/$folder/run.sh" "$korven" || status=1
    else
        echo "no runnable $folder/run.sh"
        status=1
    fi
done
exit $status
