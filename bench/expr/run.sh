#!/bin/sh
# Expression and symbol measurements through the real binary: assigning and
# reading 10,000 and 100,000 distinct variables (the time should grow
# linearly: the ratio is printed), a substituted text of 100,000 characters
# and a value chain of 16 references.
# With the build directory as a second argument, the store is also measured
# on its own (store_bench.cpp against the library), also with names whose
# numbers step by 4096.
# Usage: bench/expr/run.sh path/to/korven [build-directory]
set -e
korven=$(realpath "${1:?usage: run.sh path/to/korven [build-directory]}")
build=${2:+$(realpath "$2")}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
seconds() {
    start=$(date +%s.%N)
    "$korven" "$1" >out
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
python3 "$here/generate.py" vars 10000 vars1.krv
python3 "$here/generate.py" vars 100000 vars2.krv
small=$(seconds vars1.krv); echo "10,000 variables: $small s, sum $(cat out)"
large=$(seconds vars2.krv); echo "100,000 variables: $large s, sum $(cat out)"
echo "ratio: $(echo "scale=2; $large / $small" | bc)"
python3 "$here/generate.py" long 100000 long.krv
echo "100,000 substituted characters: $(seconds long.krv) s, length $(cat out)"
python3 "$here/generate.py" chain 16 chain.krv
echo "chain of 16 references: $(seconds chain.krv) s, value $(cat out)"
if [ -n "$build" ]; then
    source=$(cd "$here/../.." && pwd)/src
    g++ -std=c++20 -O2 -I"$source" "$here/store_bench.cpp" "$build/libkorven_core.a" -lpthread -o store_bench
    ./store_bench 10000
    ./store_bench 100000
    ./store_bench 100000 4096
fi
