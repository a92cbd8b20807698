#!/usr/bin/env bash
# Compares every table of every single project of the sample projects, as `telvanta-cli show`
# prints it, with the reference output kept beside this script. The samples are those built in
# the program folder HOME (only read here), or else built with telvanta-cli into a temporary one.
# With TELVANTA_UPDATE_GOLDEN=1 the references are written anew instead: review the diff.
# Usage: check_golden.sh CLI SOURCE_DIR [HOME]
set -euo pipefail
cli="$1"
src="$2"
export LC_ALL=C.UTF-8
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
home="${3:-}"
if [ -z "$home" ]; then
    home="$work/home"
    bash "$src/data/samples/build_samples.sh" "$cli" "$home"
fi

tables=(b1 B2 b3j b3y b3b b4 B4J B4J_JL B4J_XY B4J_BX B4Y_ZC B4Y B4Y_BX B5J B5Y)
status=0
for file in "$home/我的工程"/示例*.qvgc; do
    name="$(basename "$file" .qvgc)"
    out="$work/$name.txt"
    : >"$out"
    # The single projects: the six-character 索引 rows of the project tree.
    projects=$("$cli" --home "$home" info "$file" | awk '{ if (length($1) == 6) print $2 }')
    for project in $projects; do
        for table in "${tables[@]}"; do
            printf '== %s %s\n' "$project" "$table" >>"$out"
            "$cli" --home "$home" show "$file" --project "$project" "$table" >>"$out"
        done
    done
    reference="$src/tests/golden/$name.txt"
    if [ "${TELVANTA_UPDATE_GOLDEN:-0}" = 1 ]; then
        cp "$out" "$reference"
        echo "updated $reference"
    elif ! diff -u "$reference" "$out"; then
        echo "$name: the tables differ from $reference (TELVANTA_UPDATE_GOLDEN=1 writes it anew)" >&2
        status=1
    fi
done
exit "$status"
