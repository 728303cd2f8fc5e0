#!/usr/bin/env bash
# Transfers of the example program through veltra-cli and libDriverQ5.so against k480sim
# over faulty lines: dropped or garbled answers at 1%, 5% and 20% on RS and QC5, a
# controller answering for another code, a KMX echoing stale transaction numbers, the
# simulator killed mid-transfer and mid-animation. Each run must end with the flash equal to
# the image ("Equipo programado") or with its message, never hang, and a transfer on the
# healed line must succeed afterwards. Prints one table row per run; not part of ./test.sh.
# Usage: bench/run_fault_matrix.sh [RATES...]   (default 0.01 0.05 0.20)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target DriverQ5 k480sim veltra-cli >/dev/null || exit 1
rates=("$@")
[ ${#rates[@]} -eq 0 ] && rates=(0.01 0.05 0.20)

cli="$build/bin/veltra-cli"
example="$root/resources/ejemplos/deposito"
work="$(mktemp -d)"
trap 'stop_sim; rm -rf "$work"' EXIT
"$cli" compile "$example/deposito.bas" --project "$example/deposito.kvx" --image "$work/image.bin" >/dev/null
image_hex="$(od -An -v -tx1 "$work/image.bin" | tr -d ' \n')"
limit=600  # a run that takes longer than this has hung

sim_pid=""
# start_sim LINK [k480sim options...]: a simulated controller 7 (and 8) on COM1; commands go
# to its stdin through a fifo.
start_sim() {
  local link="$1"
  shift
  rm -f "$work/tty" "$work/dump.json" "$work/cmd"
  mkfifo "$work/cmd"
  nice -n 19 "$build/bin/k480sim" --link "$link" --controller 7 --controller 8 --baud 115200 \
    --symlink "$work/tty" --dump "$work/dump.json" "$@" <"$work/cmd" >"$work/sim.out" 2>&1 &
  sim_pid=$!
  exec {sim_cmd}>"$work/cmd"
  for _ in $(seq 600); do [ -e "$work/tty" ] && break; sleep 0.05; done
  export DRIVERQ5_COM1="$work/tty"
}
say() { echo "$1" >&"$sim_cmd"; }
stop_sim() {
  [ -n "$sim_pid" ] || return 0
  kill -TERM "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
  exec {sim_cmd}>&-
  sim_pid=""
}
flash_ok() { grep -Eq "\"flash\": ?\"$image_hex" "$work/dump.json" 2>/dev/null; }

# transfer LINK: runs veltra-cli transfer; sets rc, secs and the log.
transfer() {
  local start=$SECONDS
  timeout "$limit" "$cli" transfer "$example/deposito.bas" --project "$example/deposito.kvx" \
    --port 1 --link "$1" --code 7 >"$work/cli.out" 2>&1
  rc=$?
  secs=$((SECONDS - start))
}

# outcome: what a finished run left, judged against the dump of the controller's flash
# (written when the simulator stops).
outcome() {
  if [ "$rc" -eq 124 ]; then
    echo "HANG"
  elif grep -q "Equipo programado" "$work/cli.out"; then
    if flash_ok; then echo "programado, flash = imagen"; else echo "WRONG: programado, flash distinta"; fi
  elif grep -q "Error no se puede transferir el programa\|no comunica\|No se ha encontrado\|No se ha detectado regulador" "$work/cli.out"; then
    echo "fallo con mensaje (rc $rc)"
  else
    echo "fallo sin mensaje (rc $rc): $(tail -n1 "$work/cli.out")"
  fi
}

# healed LINK: a transfer on a healthy line afterwards must program the controller.
healed() {
  start_sim "$1"
  transfer "$1"
  stop_sim
  if [ "$rc" -eq 0 ] && flash_ok; then echo "ok"; else echo "FAILED (rc $rc)"; fi
}

row() { printf '%-30s %-6s %-4s %-34s %5s s  %s\n' "$@"; }
row "fault" "rate" "link" "outcome" "time" "next transfer on a healthy line"

for link in rs qc5; do
  for kind in drop garble; do
    for rate in "${rates[@]}"; do
      start_sim "$link" "--$kind" "$rate" --seed 7
      transfer "$link"
      stop_sim
      result="$(outcome)"
      row "$kind" "$rate" "$link" "$result" "$secs" "$(healed "$link")"
    done
  done

  start_sim "$link"
  say "answerfor 8 7"
  transfer "$link"
  stop_sim
  result="$(outcome)"
  row "controller answers as 8" "-" "$link" "$result" "$secs" "$(healed "$link")"

  if [ "$link" = qc5 ]; then
    start_sim "$link"
    say "stale 1"
    transfer "$link"
    stop_sim
    result="$(outcome)"
    row "KMX stale transaction nos" "-" "$link" "$result" "$secs" "$(healed "$link")"
  fi

  # The simulator killed once the transfer is under way.
  start_sim "$link"
  start=$SECONDS
  timeout "$limit" "$cli" transfer "$example/deposito.bas" --project "$example/deposito.kvx" \
    --port 1 --link "$link" --code 7 --log "$work/cli.log" >"$work/cli.out" 2>&1 &
  cli_pid=$!
  # The block log goes to --log only.
  for _ in $(seq 600); do grep -q "Bloque Posicion: 4040" "$work/cli.log" 2>/dev/null && break; sleep 0.05; done
  # Killed while the transfer runs; SIGKILL leaves no dump, so only a failure is right.
  running=0
  kill -0 "$cli_pid" 2>/dev/null && running=1
  kill -KILL "$sim_pid"
  wait "$cli_pid"
  rc=$?
  secs=$((SECONDS - start))
  stop_sim
  if [ "$running" = 0 ]; then
    result="not killed in time: the transfer had ended"
  elif grep -q "Equipo programado" "$work/cli.out"; then
    result="WRONG: programado on a dead line"
  else
    result="$(outcome)"
  fi
  row "k480sim killed mid-transfer" "-" "$link" "$result" "$secs" "$(healed "$link")"

  # The simulator killed while veltra-cli watches the controller for 10 s.
  start_sim "$link"
  start=$SECONDS
  timeout "$limit" "$cli" watch --port 1 --link "$link" --code 7 --project "$example/deposito.kvx" \
    --seconds 10 >"$work/cli.out" 2>&1 &
  cli_pid=$!
  sleep 3
  kill -KILL "$sim_pid"
  wait "$cli_pid"
  rc=$?
  secs=$((SECONDS - start))
  stop_sim
  if [ "$rc" -eq 124 ]; then result="HANG"; else result="watch ended (rc $rc)"; fi
  row "k480sim killed mid-animation" "-" "$link" "$result" "$secs" "$(healed "$link")"
done
