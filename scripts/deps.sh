#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when missing.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build ccache clang libclang-rt-dev llvm pkg-config
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev libsqlite3-dev zlib1g-dev libjpeg-dev libgif-dev
  fonts-liberation xvfb xauth
  qpdf poppler-utils libxml2-utils emf2svg sqlite3
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
