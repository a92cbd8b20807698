#!/usr/bin/env bash
# Builds the optimised program (Release, into build-release/; without the tests and benchmarks)
# and runs its main job on the sample projects: the program on the cable-line sample when a
# display is there; without one, the same work headless through telvanta-cli: 造价计算 of both
# samples, their 表一, and every standard report of each single project as one PDF in 导出报表.
set -euo pipefail
cd "$(dirname "$0")/.."
export TELVANTA_BUILD_DIR="${TELVANTA_BUILD_DIR:-build-release}"
export TELVANTA_BUILD_TYPE="${TELVANTA_BUILD_TYPE:-Release}"
# Warnings are the tests' business (scripts/test.sh); they never keep the program from running.
export TELVANTA_WERROR="${TELVANTA_WERROR:-OFF}"
bash scripts/build.sh -DTELVANTA_BUILD_TESTS=OFF -DTELVANTA_BUILD_BENCH=OFF
BIN="$TELVANTA_BUILD_DIR/bin"
HOME_DIR="${TELVANTA_HOME:-$HOME/.local/share/telvanta}"
"$BIN/telvanta-cli" --home "$HOME_DIR" init-home
LINE="$HOME_DIR/我的工程/示例光缆线路工程.qvgc"
DEVICE="$HOME_DIR/我的工程/示例基站设备安装工程.qvgc"
# The samples are made once; a user's changes to them are kept.
if [ ! -f "$LINE" ] || [ ! -f "$DEVICE" ]; then
    bash data/samples/build_samples.sh "$BIN/telvanta-cli" "$HOME_DIR"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$BIN/telvanta" --home "$HOME_DIR" "$LINE" "$@"
fi
for file in "$LINE" "$DEVICE"; do
    "$BIN/telvanta-cli" --home "$HOME_DIR" recalc "$file" --all 2>/dev/null
    "$BIN/telvanta-cli" --home "$HOME_DIR" info "$file"
    for project in $("$BIN/telvanta-cli" --home "$HOME_DIR" info "$file" | awk '{ if (length($1) == 6) print $2 }'); do
        echo "== 表一 $project"
        "$BIN/telvanta-cli" --home "$HOME_DIR" show "$file" --project "$project" b1
        pdf="$HOME_DIR/导出报表/$(basename "$file" .qvgc)-$project.pdf"
        mkdir -p "$(dirname "$pdf")"
        "$BIN/telvanta-cli" --home "$HOME_DIR" report "$file" --project "$project" --all --pdf "$pdf"
        echo "reports: $pdf"
    done
done
