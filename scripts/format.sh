#!/usr/bin/env bash
# clang-format over every C++ file in git.
#   bash scripts/format.sh          reformat the files in place
#   bash scripts/format.sh --check  list the files that differ and fail (scripts/test.sh runs this)
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  differ=()
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || differ+=("$f")
  done
  if [ ${#differ[@]} -gt 0 ]; then
    echo "clang-format: ${#differ[@]} file(s) differ from .clang-format (fix: bash scripts/format.sh):"
    printf '  %s\n' "${differ[@]}"
    exit 1
  fi
  echo "clang-format: ${#files[@]} files formatted"
else
  clang-format -i "${files[@]}"
fi
