#!/usr/bin/env bash
# Installs the packages, then configures and builds Telvanta into build/ (or $TELVANTA_BUILD_DIR):
# a Debug build (assertions on; or $TELVANTA_BUILD_TYPE) with warnings as errors (unless
# TELVANTA_WERROR=OFF), the tests and benchmarks included unless the arguments, which go to
# cmake, say otherwise. scripts/test.sh builds and tests this way; scripts/run.sh builds the
# optimised program into build-release/ with the same script.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${TELVANTA_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${TELVANTA_BUILD_TYPE:-Debug}" \
    -DTELVANTA_WERROR="${TELVANTA_WERROR:-ON}" -DTELVANTA_BUILD_BENCH=ON "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
