#!/bin/sh
# Builds the libFuzzer program of the game client's message dispatch with clang (AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it.
#   tools/fuzz.sh [SECONDS] [JOBS]     default: 900 seconds, 3 jobs (each with its own worker)
# New inputs gather in build-fuzz/fuzz_corpus/ (seeded from tests/game/client/fuzz_corpus/);
# findings land in build-fuzz/fuzz_artifacts/ and the jobs' logs in build-fuzz/fuzz_logs/. A finding
# that is fixed goes into the committed corpus, which the normal test build replays.
set -eu
seconds=${1:-900}
jobs=${2:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DTARVIK_SANITIZE=ON -DTARVIK_FUZZ=ON -DTARVIK_TESTS=OFF -DTARVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target client_fuzzer

mkdir -p "$build/fuzz_corpus" "$build/fuzz_artifacts" "$build/fuzz_logs"
cp -n "$root"/tests/game/client/fuzz_corpus/* "$build/fuzz_corpus/" 2>/dev/null || true
cd "$build/fuzz_logs"
# Reports of bad input are logged by the client: the fuzzer's own output is what matters here.
"$build/bin/client_fuzzer" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
  -artifact_prefix="$build/fuzz_artifacts/" -print_final_stats=1 "$build/fuzz_corpus"
status=$?
grep -h "stat::number_of_executed_units" fuzz-*.log 2>/dev/null | awk '{ n += $2 } END { print "executions:", n + 0 }'
ls "$build/fuzz_artifacts"
exit $status
