#!/usr/bin/env bash
# Sets up a fresh machine, builds the programs and starts them on the project's own data.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build=build
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_TESTS=OFF -DTARVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

cd "$build/bin"
./tarvik "$@"
./core "$@"
