#!/bin/bash
# Configures and builds the tree in build/: everything, or only the targets named in
# SALON_BUILD_TARGETS (the run command builds the programs without the test suites). The run and
# test commands share this one configuration (warnings are errors in both), so whichever runs
# second reuses what the first compiled.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -G Ninja -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALON_WERROR=ON "$@"
else
  # Re-stating the same options leaves the compile commands as they were: nothing is rebuilt.
  cmake -B build -DSALON_WERROR=ON "$@" >/dev/null
fi
# shellcheck disable=SC2086
cmake --build build -j "$(nproc)" ${SALON_BUILD_TARGETS:+--target $SALON_BUILD_TARGETS}
