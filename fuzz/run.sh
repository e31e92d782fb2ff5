#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build at once, each for SECONDS from
# its seeds and kept inputs, and fails when any of them finds a crash, a
# leak, a hang or a broken invariant. The input that did it is left in
# OUT/TARGET/ (by default a temporary folder) and named in the output; keep
# it in fuzz/regressions/TARGET/ once the fault is mended.
#
#     fuzz/run.sh BUILD-DIR [SECONDS] [OUT]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: fuzz/run.sh BUILD-DIR [SECONDS] [OUT]}"
seconds="${2:-60}"
out="${3:-$(mktemp -d)}"
targets=(load substitution proc run)

for target in "${targets[@]}"; do
    mkdir -p "$out/$target/corpus"
    inputs=("$out/$target/corpus")
    for folder in seeds regressions; do
        [ -d "$here/$folder/$target" ] && inputs+=("$here/$folder/$target")
    done
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
        -dict="$here/korven.dict" -artifact_prefix="$out/$target/" -print_final_stats=1 \
        "${inputs[@]}" >"$out/$target/log" 2>&1 &
done

wait
failed=0
for target in "${targets[@]}"; do
    log="$out/$target/log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')
    findings=("$out/$target"/crash-* "$out/$target"/leak-* "$out/$target"/timeout-* "$out/$target"/oom-*)
    found=()
    for finding in "${findings[@]}"; do [ -e "$finding" ] && found+=("$finding"); done
    if ((${#found[@]})) || [ -z "$runs" ]; then
        failed=1
        echo "fuzz $target: FINDING after ${runs:-?} runs: ${found[*]:-see $log}"
        grep -E 'ERROR:|SUMMARY:|invariant broken|runtime error' "$log" | head -n 5
    else
        echo "fuzz $target: $runs runs in ${seconds} s, $coverage, no finding"
    fi
done
exit $failed
