#!/bin/bash
# Installs the Debian packages the suite needs, when any is missing.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ pkg-config ccache qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
          libsqlite3-dev libsodium-dev libxlsxwriter-dev libgtest-dev postgresql fonts-noto-cjk
          libcups2-dev poppler-utils qt6-serialport-dev qt6-translations-l10n)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
