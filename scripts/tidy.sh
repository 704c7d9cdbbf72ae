#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy) over our own sources in a build's
# compile_commands.json, in parallel; any warning fails.
#   bash scripts/tidy.sh [BUILD_DIR] [FILE_REGEX]   (default build-test, every file of ours)
# TIDY_JOBS sets the parallelism (default: the number of cores); TIDY_SECONDS bounds the
# whole run (default 1800), so a stuck run fails instead of eating CI's time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-test}"
filter="${2:-.}"
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json (build first)"; exit 1; }

# The build's flags are GCC's; clang-tidy is told to let a GCC-only warning option
# (-Wno-error=restrict in the -Werror build) pass instead of failing on it.
# Generated moc files live in the build folder and are not ours.
mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" "$filter" <<'PY'
import json, re, sys
entries, root, pattern = json.load(open(sys.argv[1])), sys.argv[2], re.compile(sys.argv[3])
ours = re.compile(re.escape(root) + r"/(src|tests|bench)/")
for f in sorted({e["file"] for e in entries}):
    if ours.match(f) and pattern.search(f):
        print(f)
PY
)
log="$build/tidy.log"
: >"$log"
start=$SECONDS
status=0
printf '%s\0' "${files[@]}" |
  timeout "${TIDY_SECONDS:-1800}" xargs -0 -n1 -P"${TIDY_JOBS:-$(nproc)}" \
    clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
    --extra-arg=-Wno-unknown-warning-option \
    --header-filter="^$root/(src|tests|bench)/" >>"$log" 2>/dev/null || status=$?
if [ "$status" -ne 0 ]; then
  grep -E "(warning|error):" "$log" | sort -u
  [ "$status" -eq 124 ] && echo "tidy: stopped after ${TIDY_SECONDS:-1800} s"
  echo "tidy: failed (full output in $log)"
  exit 1
fi
echo "tidy: ${#files[@]} files clean in $((SECONDS - start)) s"
