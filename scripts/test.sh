#!/bin/sh
# Installs what is missing, builds everything and runs the whole test suite.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
