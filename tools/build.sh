#!/bin/bash
# Configures (once) and builds the tree in build/: everything, or only the targets named in
# SALON_BUILD_TARGETS (the run command builds the programs without the test suites).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -G Ninja -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake -B build "$@" >/dev/null
fi
# shellcheck disable=SC2086
cmake --build build -j "$(nproc)" ${SALON_BUILD_TARGETS:+--target $SALON_BUILD_TARGETS}
