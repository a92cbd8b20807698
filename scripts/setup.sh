#!/usr/bin/env bash
# Installs every Debian package Telvanta needs to build, test and run.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
    libgl-dev libsqlite3-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libxlsxwriter-dev libfreexl-dev libminizip-dev zlib1g-dev mdbtools-dev libshp-dev
    clang libclang-rt-14-dev clang-format-14 python3
    fonts-noto-cjk fonts-dejavu-core poppler-utils
    qt6-translations-l10n python3-markdown
    python3-openpyxl python3-xlwt libreoffice-calc-nogui
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "All build, test and run packages are installed."
fi
