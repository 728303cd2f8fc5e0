#!/usr/bin/env bash
# Installs what is missing, builds the programs, and shows Veltra at work: a new project, the
# declarations of the example project and its compilation, then the IDE with the
# example open and a simulated controller on COM1.
source "$(dirname "$0")/scripts/common.sh"
cd "$VELTRA_ROOT"

veltra_install_packages
veltra_build_programs build

cli="$VELTRA_ROOT/build/bin/veltra-cli"
demo="$VELTRA_ROOT/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp -r "$VELTRA_ROOT/build/bin/ejemplos/deposito" "$demo/"

echo
echo "\$ veltra-cli project new $demo/nuevo/nuevo.kvx"
"$cli" project new "$demo/nuevo/nuevo.kvx"
echo
echo "\$ veltra-cli project show $demo/deposito/deposito.kvx"
"$cli" project show "$demo/deposito/deposito.kvx"
echo
echo "\$ veltra-cli compile $demo/deposito/deposito.bas --project $demo/deposito/deposito.kvx"
"$cli" compile "$demo/deposito/deposito.bas" --project "$demo/deposito/deposito.kvx"
echo
"$cli" --help

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "No hay pantalla gráfica (DISPLAY vacío): el entorno Veltra no se abre."
  echo "Para verlo en una pantalla virtual:  xvfb-run -a ./run.sh"
  echo "o directamente:  xvfb-run -a build/bin/veltra $demo/deposito/deposito.kvx"
  exit 0
fi

# The IDE's side of the demo: controller 1 behind a KMX on the Q5 bus ("QC5" in the
# communications window) on COM1, so that F10 and Return find it.
ini="$VELTRA_ROOT/build/bin/veltra.ini"
sed -i -e 's/^TipoPuerto=.*/TipoPuerto=1/' -e 's/^Puerto=.*/Puerto=0/' "$ini"

# k480sim: controller 1 and the example's two ZUR units (unit 0: the two floats and the
# pump contactor, unit 1: the level probe) on a pseudo-terminal. It takes commands on a
# FIFO and answers one line each; its first line names the pseudo-terminal.
sim_in="$demo/k480sim.in"
sim_out="$demo/k480sim.out"
mkfifo "$sim_in"
"$VELTRA_ROOT/build/bin/k480sim" --link qc5 --controller 1 --zur 0:2,2,1,1 --zur 1:3,0,0,0 \
  --symlink "$demo/COM1" <"$sim_in" >"$sim_out" 2>"$demo/k480sim.err" &
sim_pid=$!
exec {to_sim}>"$sim_in"
tank_pid=""
cleanup() {
  [ -n "$tank_pid" ] && kill "$tank_pid" 2>/dev/null
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null || true
}
trap cleanup EXIT
exec {sim_lines}< <(tail -n +1 -f "$sim_out" --pid="$sim_pid")
pty=""
if read -r -t 5 -u "$sim_lines" first && [[ "$first" == PTY\ * ]]; then
  pty="${first#PTY }"
fi
if [ -z "$pty" ]; then
  echo "k480sim no ha arrancado:" >&2
  cat "$demo/k480sim.err" >&2
  exit 1
fi

# The tank around the program, once a second from the moment the program first runs: it
# drains slowly, the pump (unit 0, point 5) fills it, the probe (unit 1, point 1, 0..2047)
# follows the level, the low float (point 2) closes below 400 and the high one (point 1)
# above 1800.
ask_sim() {
  echo "$1" >&"$to_sim"
  read -r -t 5 -u "$sim_lines" answer
}
tank() {
  local level=900 running=0 pump answer
  while kill -0 "$sim_pid" 2>/dev/null; do
    if [ "$running" = 0 ]; then
      ask_sim "get 1 7 0 1" || return 0
      [ "$answer" = "DATA 01" ] && running=1
    else
      ask_sim "zurget 0" || return 0
      read -r -a points <<<"$answer"
      pump="${points[5]:-0}"
      if [ "$pump" != 0 ]; then level=$((level + 45)); else level=$((level - 15)); fi
      [ "$level" -lt 0 ] && level=0
      [ "$level" -gt 2047 ] && level=2047
    fi
    ask_sim "zurset 1 1 $level" || return 0
    ask_sim "zurset 0 1 $((level >= 1800 ? 1 : 0))" || return 0
    ask_sim "zurset 0 2 $((level <= 400 ? 1 : 0))" || return 0
    sleep 1
  done
}
tank &
tank_pid=$!

echo
echo "k480sim: regulador 1 tras un KMX (QC5) en $pty, COM1; ZUR 0 y ZUR 1 con el depósito"
export DRIVERQ5_COM1="$pty"

echo "\$ veltra $demo/deposito/deposito.kvx"
"$VELTRA_ROOT/build/bin/veltra" "$demo/deposito/deposito.kvx"
