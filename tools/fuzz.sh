#!/bin/sh
# Builds the libFuzzer programs with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs them side by side:
#   tools/fuzz.sh [SECONDS] [JOBS] [FUZZER...]   default: 900 seconds, 1 job per fuzzer, every fuzzer
#   tools/fuzz.sh --build-only                   builds them and stops (what CI does)
# Fuzzers: client (the client's message dispatch) and the data file readers mapsetting, mapobject,
# stuff, perc and skill. Each gathers its inputs in build-fuzz/fuzz_corpus/<fuzzer>/, seeded from
# tests/game/client/fuzz_corpus/ (client) or from our data set (the readers); findings land in
# build-fuzz/fuzz_artifacts/<fuzzer>/ and the jobs' logs in build-fuzz/fuzz_logs/<fuzzer>/. A fixed
# finding becomes a test (the client's goes into its committed corpus, which the test build replays).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
all="client mapsetting mapobject stuff perc skill"

build_only=0
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
seconds=${1:-900}
jobs=${2:-1}
[ $# -ge 2 ] && shift 2 || shift $#
fuzzers=${*:-$all}

# The clang of the setup; libFuzzer comes with its runtime package.
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  bash "$root/tools/setup.sh"
fi
CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DTARVIK_SANITIZE=ON -DTARVIK_FUZZ=ON -DTARVIK_TESTS=OFF -DTARVIK_BENCH=OFF >/dev/null
if [ $build_only -eq 1 ]; then
  cmake --build "$build" -j "${TARVIK_BUILD_JOBS:-4}" --target fuzzers
  exit 0
fi
targets=""
for f in $fuzzers; do targets="$targets ${f}_fuzzer"; done
# shellcheck disable=SC2086 # one word per target
cmake --build "$build" -j "${TARVIK_BUILD_JOBS:-4}" --target $targets

# Seeds of a reader: the data set's files of that kind (an item file after the byte that picks its
# kind folder, in the order of the fuzz entry's list).
seed() {
  corpus="$build/fuzz_corpus/$1"
  mkdir -p "$corpus"
  case "$1" in
    client) cp -n "$root"/tests/game/client/fuzz_corpus/* "$corpus/" 2>/dev/null || true ;;
    mapsetting) cp -n "$root"/data/prototype/mapsetting/*.xml "$corpus/" ;;
    mapobject) find "$root/data/prototype/mapobject" -name '*.xml' -exec cp -n {} "$corpus/" \; ;;
    perc) cp -n "$root"/data/prototype/perc/*.xml "$corpus/" ;;
    skill) cp -n "$root/data/preset/skillactions.xml" "$corpus/" ;;
    stuff)
      kind=0
      for folder in armor weapon medkit trap supply optic implantant upgrade silencer laserpointer; do
        for file in "$root/data/prototype/stuff/$folder"/*.xml; do
          [ -f "$file" ] || continue
          seedfile="$corpus/$folder-$(basename "$file")"
          [ -f "$seedfile" ] && continue
          { printf "\\$(printf '%03o' "$kind")"; cat "$file"; } >"$seedfile"
        done
        kind=$((kind + 1))
      done ;;
  esac
}

status=0
pids=""
for f in $fuzzers; do
  seed "$f"
  mkdir -p "$build/fuzz_artifacts/$f" "$build/fuzz_logs/$f"
  # The counts below read this run's logs only.
  rm -f "$build/fuzz_logs/$f"/*.log
  # Reports of bad input are logged by the programs: the fuzzer's own output is what matters here.
  # An input that runs for 30 seconds counts as a hang.
  (cd "$build/fuzz_logs/$f" && "$build/bin/${f}_fuzzer" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
    -timeout=30 -artifact_prefix="$build/fuzz_artifacts/$f/" -print_final_stats=1 "$build/fuzz_corpus/$f" \
    >"$build/fuzz_logs/$f/run.log" 2>&1) &
  pids="$pids $!"
done
for pid in $pids; do
  wait "$pid" || status=1
done
for f in $fuzzers; do
  # Each job reports in its fuzz-N.log, which libFuzzer also copies into run.log when there is one
  # job: run.log counts only when no job log exists.
  set -- "$build/fuzz_logs/$f"/fuzz-*.log
  [ -e "$1" ] || set -- "$build/fuzz_logs/$f/run.log"
  runs=$(cat "$@" 2>/dev/null | grep -h "stat::number_of_executed_units" | awk '{ n += $2 } END { print n + 0 }')
  echo "$f: executions: $runs, findings: $(ls "$build/fuzz_artifacts/$f" | wc -l)"
done
exit $status
