#!/usr/bin/env bash
# Builds the libFuzzer targets of the formula engine with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build directory of their own, then runs each for a bounded
# time from the seed corpus under fuzz/corpus/. Exits non-zero when a build fails or a target
# finds a crash; the crashing input is left under <build>/artifacts/.
#
#   TELVANTA_FUZZ_BUILD_DIR  build directory (default: build-fuzz in the source tree)
#   TELVANTA_FUZZ_SECONDS    run time of each target (default: 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TELVANTA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${TELVANTA_FUZZ_SECONDS:-60}"
targets=(fuzz_jsbds:jsbds fuzz_expression_parser:expression_parser)

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DTELVANTA_FUZZ=ON -DTELVANTA_BUILD_GUI=OFF -DTELVANTA_BUILD_TESTS=OFF \
    -DTELVANTA_BUILD_BENCH=OFF
cmake --build "$build" --target "${targets[@]%%:*}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/artifacts"
status=0
for entry in "${targets[@]}"; do
    target="${entry%%:*}"
    corpus="${entry##*:}"
    # New inputs go to the build's corpus; the seeds in the source tree are only read.
    mkdir -p "$build/corpus/$corpus"
    echo "== $target: ${seconds}s"
    log="$build/$target.log"
    if ! "$build/fuzz/$target" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
            -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
            "$build/corpus/$corpus" "$root/fuzz/corpus/$corpus" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "== $target FAILED: see $build/artifacts/" >&2
        status=1
    else
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 3 "$log"
    fi
done
exit "$status"
