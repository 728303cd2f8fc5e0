#!/usr/bin/env bash
# Installs what is missing, builds, and shows Veltra at work on a demo project.
source "$(dirname "$0")/scripts/common.sh"
cd "$VELTRA_ROOT"

veltra_install_packages
veltra_build build

demo="$VELTRA_ROOT/build/demo/demo.kvx"
mkdir -p "$(dirname "$demo")"
echo
echo "\$ veltra-cli project new $demo --force"
build/bin/veltra-cli project new "$demo" --force
echo
echo "\$ veltra-cli project show $demo"
build/bin/veltra-cli project show "$demo"
echo
build/bin/veltra-cli --help
