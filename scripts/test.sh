#!/usr/bin/env bash
# Builds Telvanta in build/ as scripts/build.sh does (Debug, assertions on, warnings as errors) and
# runs every test through ctest, offscreen. Another build folder ($TELVANTA_BUILD_DIR) and cmake
# options (the arguments) give the other configurations CI tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@"
cd "${TELVANTA_BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300
