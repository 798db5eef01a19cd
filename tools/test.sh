#!/usr/bin/env bash
# Sets up a fresh machine, builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer) and
# the fuzz programs, and runs every test. Window tests need an X server: without a display the tests
# run under Xvfb. The builds and the tests use CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set, else
# one per core.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build=build-test
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DTARVIK_SANITIZE=ON -DTARVIK_TESTS=ON -DTARVIK_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
# The fuzz programs are built (not run) with clang in their own folder, so they cannot rot unseen.
TARVIK_BUILD_JOBS="$jobs" sh tools/fuzz.sh --build-only

ctest_cmd=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a "${ctest_cmd[@]}"
else
  "${ctest_cmd[@]}"
fi
