#!/usr/bin/env bash
# Installs what is missing, builds, and shows Veltra at work: a new project, the
# declarations of the example project and its compilation.
source "$(dirname "$0")/scripts/common.sh"
cd "$VELTRA_ROOT"

veltra_install_packages
veltra_build build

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
