#!/usr/bin/env bash
# Whole-process compile time of veltra-cli against tcc -c on the same program, side by side:
# bench/compile_gen.py writes a BASIC program with its project and an equivalent C file; the
# two compilers then run alternately, and the medians of their wall times are compared.
# Usage: bench/compile_vs_tcc.sh [RUNS] [STATEMENTS]   (defaults: 41 runs, 2000 statements)
# VELTRA_CLI names the veltra-cli to measure; by default build/ is brought up to date first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-41}"
statements="${2:-2000}"
command -v tcc >/dev/null || { echo "tcc no está instalado (paquete tcc)" >&2; exit 2; }

if [ -z "${VELTRA_CLI:-}" ]; then
  build="$root/build"
  [ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target veltra-cli >/dev/null
  VELTRA_CLI="$build/bin/veltra-cli"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/compile_gen.py" "$statements" "$work" >/dev/null
cd "$work"
cli=("$VELTRA_CLI" compile big.bas --project big.kvx --settings big.ini)
c=(tcc -c big.c -o big.o)
"${cli[@]}" >/dev/null || { echo "veltra-cli no compila el programa generado" >&2; exit 1; }
"${c[@]}"

# Wall time of one run in microseconds; EPOCHREALTIME is read without starting a process.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}

: >cli.times
: >tcc.times
for ((i = 0; i < runs; i++)); do
  elapsed "${cli[@]}" >>cli.times
  elapsed "${c[@]}" >>tcc.times
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m_cli=$(median cli.times)
m_tcc=$(median tcc.times)
awk -v a="$m_cli" -v b="$m_tcc" -v n="$runs" -v s="$statements" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "%d statements, %d alternating runs each (load average %s)\n", s, n, load
  printf "veltra-cli compile: median %.2f ms\n", a / 1000
  printf "tcc -c:             median %.2f ms\n", b / 1000
  printf "ratio:              %.2f\n", a / b
}'
