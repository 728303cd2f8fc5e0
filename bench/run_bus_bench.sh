#!/usr/bin/env bash
# Builds the library and k480sim in build-bench/ and runs the bus benchmark against them.
# Usage: bench/run_bus_bench.sh [SAMPLES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target DriverQ5 k480sim
c++ -std=c++20 -O2 -Wall -Wextra -Werror -I"$root" "$root/bench/bus_bench.cpp" \
  -L"$build/lib" -lDriverQ5 -Wl,-rpath,"$build/lib" -o "$build/bus_bench"
"$build/bus_bench" "$build/bin/k480sim" "${1:-10}"
