# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

VELTRA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

veltra_missing_packages() {
  local pkg
  grep -v -E '^\s*(#|$)' "$VELTRA_ROOT/scripts/apt-packages.txt" | while read -r pkg; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$pkg"
    fi
  done
}

veltra_install_packages() {
  local missing
  missing="$(veltra_missing_packages | tr '\n' ' ')"
  [ -z "${missing// /}" ] && return 0
  echo "Instalando paquetes: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q --no-install-recommends $missing
}

# The precompiled headers are cached too: their builds and the files that include them.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# veltra_configure DIR [cmake options...]
veltra_configure() {
  local dir="$1"
  shift
  local launcher=()
  # A compiler cache, when the machine has one, makes rebuilds of other trees cheap.
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$VELTRA_ROOT" -B "$VELTRA_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "${launcher[@]}" "$@" >/dev/null
}

# veltra_build DIR [cmake options...]: configures and builds everything.
veltra_build() {
  veltra_configure "$@"
  cmake --build "$VELTRA_ROOT/$1" -j "$(nproc)"
}

# veltra_build_programs DIR: only what ./run.sh runs (the programs, the bus library and the
# files that ship beside them), not the tests or benchmarks.
veltra_build_programs() {
  veltra_configure "$1"
  cmake --build "$VELTRA_ROOT/$1" -j "$(nproc)" --target veltra veltra-cli k480sim
}
