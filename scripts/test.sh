#!/usr/bin/env bash
# Builds Telvanta with warnings as errors and runs every test through ctest, offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
TELVANTA_WERROR=ON bash scripts/build.sh
cd "${TELVANTA_BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300
