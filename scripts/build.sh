#!/usr/bin/env bash
# Installs the packages, then configures and builds Telvanta into build/ (or $TELVANTA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${TELVANTA_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${TELVANTA_BUILD_TYPE:-Debug}" \
    -DTELVANTA_WERROR="${TELVANTA_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
