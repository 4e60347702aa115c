#!/bin/sh
# The core tests once more, from a clone inside a folder that only its owner
# may enter, as a clone in root's home is. Some of them run a program as
# another user, who cannot reach into such a folder: they must pass all the
# same. Clones the commit checked out; run scripts/install-deps.sh first.
set -e
cd "$(dirname "$0")/.."
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
chmod 0700 "$private"
git clone --quiet . "$private/ostrilo"
cmake -S "$private/ostrilo" -B "$private/ostrilo/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOSTRILO_CORE_ONLY=ON >/dev/null
cmake --build "$private/ostrilo/build" --target core_tests ostrilo-cli >/dev/null
"$private/ostrilo/build/tests/core_tests" --gtest_brief=1 >"$private/log" 2>&1 || { cat "$private/log"; exit 1; }
# A test that found no folder the other user can reach skips, and says so.
if grep -q "no folder the unprivileged user can reach" "$private/log"; then
  cat "$private/log"
  exit 1
fi
echo "Core tests passed from a clone in a folder of mode 0700."
