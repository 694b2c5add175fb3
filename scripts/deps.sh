#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when missing.
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
pkgs=(
  build-essential cmake ninja-build ccache clang libclang-rt-dev llvm pkg-config
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev libsqlite3-dev zlib1g-dev libjpeg-dev libgif-dev
  fonts-liberation fonts-dejavu-core xvfb xauth openbox xdotool x11-utils
  qpdf poppler-utils libxml2-utils emf2svg sqlite3
  cups-daemon cups-client libcups2-dev locales unrtf
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The regional-settings tests run under these locales; they skip only when generation fails.
locales=(de_DE.UTF-8 en_US.UTF-8 fr_FR.UTF-8)
have=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
gen=()
for l in "${locales[@]}"; do
  norm=$(echo "$l" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
  grep -qx "$norm" <<<"$have" || gen+=("$l")
done
if [ ${#gen[@]} -gt 0 ] && command -v locale-gen >/dev/null; then
  for l in "${gen[@]}"; do
    if grep -q "^# *$l UTF-8" /etc/locale.gen 2>/dev/null; then
      $SUDO sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen || true
    elif ! grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null || true
    fi
  done
  $SUDO locale-gen >/dev/null || echo "deps: could not generate ${gen[*]}; their tests are skipped"
fi
