#!/usr/bin/env bash
# Builds the library and k480sim in build-bench/ and runs the soak against them: one hour
# of animation by default (niced, so builds on the machine go first).
# Usage: bench/run_soak.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target DriverQ5 k480sim
c++ -std=c++20 -O2 -Wall -Wextra -Werror -I"$root" "$root/bench/soak_bench.cpp" \
  -L"$build/lib" -lDriverQ5 -Wl,-rpath,"$build/lib" -o "$build/soak_bench"
nice -n 19 "$build/soak_bench" "$build/bin/k480sim" "${1:-3600}"
