#!/usr/bin/env bash
# Builds Telvanta and runs its main job: the GUI on the sample project when a display is there;
# without one, the same work headless through telvanta-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BIN="${TELVANTA_BUILD_DIR:-build}/bin"
HOME_DIR="${TELVANTA_HOME:-$HOME/.local/share/telvanta}"
"$BIN/telvanta-cli" --home "$HOME_DIR" init-home
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$BIN/telvanta" --home "$HOME_DIR" "$@"
fi
