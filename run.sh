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

# A simulated controller (code 1, direct RS line) on a pseudo-terminal mapped to COM1.
sim_out="$demo/k480sim.out"
"$VELTRA_ROOT/build/bin/k480sim" --link rs --controller 1 --symlink "$demo/COM1" \
  </dev/null >"$sim_out" 2>"$demo/k480sim.err" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
# Its first line names the pseudo-terminal; wait for it without spinning.
pty=""
exec {sim_lines}< <(tail -n +1 -f "$sim_out" --pid="$sim_pid")
if read -r -t 5 -u "$sim_lines" first && [[ "$first" == PTY\ * ]]; then
  pty="${first#PTY }"
fi
exec {sim_lines}<&-
if [ -z "$pty" ]; then
  echo "k480sim no ha arrancado:" >&2
  cat "$demo/k480sim.err" >&2
  exit 1
fi
echo
echo "k480sim: regulador 1 (RS) en $pty, COM1"
export DRIVERQ5_COM1="$pty"

echo "\$ veltra $demo/deposito/deposito.kvx"
"$VELTRA_ROOT/build/bin/veltra" "$demo/deposito/deposito.kvx"
