#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build at the same time, each for SECONDS (default 60),
# on a scratch corpus seeded from tests/fuzz/corpus/NAME. A crash, a leak or a hang fails the run
# and leaves its input in BUILD/fuzz-runs/NAME/; copy it into the target's corpus folder, where
# every other build replays it as a test case.
#   tests/fuzz/run.sh build/fuzz [SECONDS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
runs="$build/fuzz-runs"
rm -rf "$runs"
mkdir -p "$runs"

# An input may take 10 s of a whole processor; with more targets than processors each has a share.
targets=$(find "$build/tests/fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable | wc -l)
cores=$(nproc)
timeout=$((10 * ((targets + cores - 1) / cores)))
[ "$timeout" -ge 10 ] || timeout=10

names=()
pids=()
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$runs/$name/corpus"
  extra=()
  [ -f "$here/$name.dict" ] && extra=("-dict=$here/$name.dict")
  # NAME.options: flags of that target's own, one a line (a longer input limit, say).
  [ -f "$here/$name.options" ] && mapfile -t -O "${#extra[@]}" extra < "$here/$name.options"
  "$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
    "${extra[@]}" -artifact_prefix="$runs/$name/" "$runs/$name/corpus" "$here/corpus/$name" \
    >"$runs/$name/log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build/tests/fuzz" >&2
  exit 2
fi

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs_done=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$name/log" | grep -o '[0-9]*$')
    echo "fuzz $name: clean, ${runs_done:-?} inputs in ${seconds} s"
  else
    failed=1
    echo "fuzz $name: FAILED (log and input in $runs/$name/)" >&2
    tail -n 40 "$runs/$name/log" >&2
  fi
done
exit $failed
