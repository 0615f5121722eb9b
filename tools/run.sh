#!/bin/bash
# The run command: installs what is missing, builds the programs (not the test suites), prepares a
# ready installation with a local SQLite account set when none exists (an existing installation is
# left as it is), and starts Merolin ("dessaly" as argument starts Dessaly).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
SALON_BUILD_TARGETS="merolin dessaly salon-setup" tools/build.sh
PROGRAM=merolin
if [ "${1:-}" = "dessaly" ]; then PROGRAM=dessaly; shift; fi
HOME_DIR="${SALON_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/salon}"
build/apps/setup/salon-setup --home "$HOME_DIR" --if-missing --sqlite salon.db
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: set DISPLAY (or QT_QPA_PLATFORM=offscreen) to start $PROGRAM." >&2
  exit 1
fi
exec "build/apps/$PROGRAM/$PROGRAM" --home "$HOME_DIR" "$@"
