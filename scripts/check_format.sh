#!/usr/bin/env bash
# Checks that C++ sources follow .clang-format (clang-format 14): the files given, or else every
# .cpp and .h file of the tree. Prints each place clang-format would change (file:line) and how
# many files would change; exits 1 when there is one, 0 when every file is formatted.
# Usage: check_format.sh [FILE...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
CLANG_FORMAT="${CLANG_FORMAT:-clang-format-14}"
if (($#)); then
    files=("$@")
else
    cd "$root"
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files '*.cpp' '*.h')
    else
        mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
    fi
fi
unformatted=0
for file in "${files[@]}"; do
    if ! report="$("$CLANG_FORMAT" --style="file:$root/.clang-format" --dry-run --Werror "$file" 2>&1)"; then
        grep -E ': (error|warning): ' <<<"$report" || echo "$report"
        unformatted=$((unformatted + 1))
    fi
done
if ((unformatted)); then
    echo "$unformatted of ${#files[@]} files are not formatted as .clang-format says"
    exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
