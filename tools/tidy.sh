#!/usr/bin/env bash
# clang-tidy-14 over every source of the ci preset's compile database, in parallel, with the
# checks of .clang-tidy. Exit 0 when it finds nothing beyond tools/tidy-known.txt, 1 otherwise.
#   tools/tidy.sh [BUILD_DIR]     BUILD_DIR: a configured ci preset (default build/ci)
#   TIDY_JOBS=N                   files at once (default: every processor)
#   ZORVIK_TIDY_CACHE=DIR|off     where each file's findings are kept, under a key of every byte
#                                 they depend on (default ~/.cache/zorvik-tidy)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json (cmake --preset ci)" >&2; exit 2; }
log=$(mktemp)
db=$(mktemp -d)
trap 'rm -rf "$log" "$db"' EXIT

# The database is GCC's: clang does not know some of its warning options, nor read GCC's
# precompiled headers (.gch). Each precompiled header is handed to clang as the text it was made
# from, copied where no .gch stands beside it.
cp "$build/compile_commands.json" "$db/"
n=0
for pch in $(grep -o -- '-include [^ "]*/cmake_pch\.hxx' "$build/compile_commands.json" | cut -d' ' -f2 | sort -u); do
  n=$((n + 1))
  mkdir -p "$db/pch$n"
  cp "$pch" "$db/pch$n/cmake_pch.hxx"
  sed -i "s#$pch#$db/pch$n/cmake_pch.hxx#g" "$db/compile_commands.json"
done
python3 tools/tidy-run.py "$db" "$build" "$PWD/(platform|Assets|app|tests|bench)/" -Wno-unknown-warning-option >"$log" 2>&1
grep '^tidy: .* from the cache$' "$log" >&2 || true

# One line per finding (a header's finding comes once, whichever file included it), minus the known ones.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error): .*\[[a-z0-9.,-]+\]$' |
  sed "s|^$PWD/||" | sort -u || true)
patterns=$(grep -vE '^\s*(#|$)' tools/tidy-known.txt |
  awk '{ printf "^%s:[0-9]+:[0-9]+: .*function .%s. has cognitive complexity\n", $1, $2 }' || true)
left=$findings
if [ -n "$patterns" ]; then
  left=$(grep -vE -f <(echo "$patterns") <<<"$findings" || true)
  while read -r pattern; do
    grep -qE "$pattern" <<<"$findings" || echo "tidy: within bounds now, take it off tools/tidy-known.txt: $pattern"
  done <<<"$patterns"
fi
if [ -n "$left" ]; then
  echo "$left"
  echo "tidy: $(wc -l <<<"$left") finding(s)" >&2
  exit 1
fi
# A compile error would hide findings: say it rather than pass.
if grep -q "clang-diagnostic-error" "$log"; then
  grep "clang-diagnostic-error" "$log" | head -5 >&2
  exit 1
fi
echo "tidy: clean"
