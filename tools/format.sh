#!/usr/bin/env bash
# Formats every tracked C++ file with clang-format and the tree's .clang-format
# (clang-format 14 of Debian 12 and 19 of Debian 13 give the same result).
#   bash tools/format.sh           formats the files in place
#   bash tools/format.sh --check   changes nothing; fails, naming each place,
#                                  where a file is not formatted
# CLANG_FORMAT names another clang-format. Exits 77 when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
    echo "format: SKIPPED: $clang_format is missing (bash tools/setup.sh installs it)"
    exit 77
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp')
case "${1:-}" in
    --check)
        "$clang_format" --dry-run -Werror "${files[@]}"
        echo "format: ${#files[@]} files formatted ($("$clang_format" --version | grep -o 'version [0-9]*'))"
        ;;
    '')
        "$clang_format" -i "${files[@]}"
        ;;
    *)
        echo "usage: bash tools/format.sh [--check]" >&2
        exit 2
        ;;
esac
