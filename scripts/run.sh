#!/bin/sh
# Installs what is missing, builds the program and starts it.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target ostrilo
exec ./build/default/src/ostrilo "$@"
