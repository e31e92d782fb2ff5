#!/bin/sh
# Times korven beside Tcl, REXX, dash and C on every workload of
# bench/workloads and prints the table (see compare.py for the options).
# Usage: bench/run.sh path/to/korven [--runs R] [--scale F] [WORKLOAD...]
exec python3 "$(dirname "$0")/compare.py" "$@"
