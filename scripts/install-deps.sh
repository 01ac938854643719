#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the program.
# Skips apt-get entirely when everything is present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-positioning-dev qt6-serialport-dev gpsd gpsd-clients
  libgl-dev libgl1-mesa-dri mesa-utils fonts-dejavu-core
  libgeographiclib-dev libtiff-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool scrot
  libegl-mesa0 weston qt6-wayland
  locales openssl
)

# The engine tests read numbers while a decimal-comma locale is active.
ensure_test_locale() {
  if locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
    return
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  ensure_test_locale
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_test_locale
