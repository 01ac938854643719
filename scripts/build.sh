#!/usr/bin/env bash
# Installs what is missing, configures once and builds with every core.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR="${ZARVO_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Check
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
