#!/usr/bin/env bash
# Installs everything the console, the simulators, the tests and the benchmarks need, from
# Debian 12 packages. Safe to run again: apt-get skips what is already there.
# The tests read printed and exported documents back with pdfinfo and pdftotext
# (poppler-utils), unrtf and openpyxl; printouts use Arial's metric twin (fonts-liberation2).
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-multimedia-dev
  libxlsxwriter-dev libjpeg-dev zlib1g-dev libcurl4-openssl-dev libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  fonts-liberation2 fonts-dejavu-core
  poppler-utils python3-openpyxl unrtf
  python3-pyftpdlib python3-asyncssh python3-impacket libsmbclient-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
