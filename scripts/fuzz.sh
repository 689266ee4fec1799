#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang + libFuzzer with address and undefined-behaviour
# sanitizers) and runs each for SECONDS (default 30) from its seed corpus.
#   scripts/fuzz.sh [SECONDS]        JOBS=N sets the build's parallel jobs (default 2)
# New inputs that reach new code are kept in build/fuzz/corpus/<target>/ (the seeds in
# fuzz/corpus/ stay as committed). A crash, a hang (an input over 20 s), a leak of the
# memory limit or a sanitizer report fails the run; the input that did it is written to
# build/fuzz/<target>-crash-* and the report is printed. Prints the inputs tried per target.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-30}
jobs=${JOBS:-2}
build=build/fuzz
cxx=${FUZZ_CXX:-clang++-14}

start=$(date +%s)
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$build" -j "$jobs"
echo "fuzz: built in $(( $(date +%s) - start )) s"

# Longest input per target: templates and scripts of a few KB reach every branch; the
# limits they test (sizes, counts) are exercised by expansion, not by length.
declare -A maxlen=([TemplateFuzzer]=16384 [SavedRecordFuzzer]=8192 [InputScriptFuzzer]=8192)
total=0
failed=0
for target in TemplateFuzzer SavedRecordFuzzer InputScriptFuzzer; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  if ! "$build/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len="${maxlen[$target]}" \
       -dict=fuzz/json.dict -print_final_stats=1 -artifact_prefix="$build/$target-" \
       "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    echo "fuzz: $target FAILED; its report:" >&2
    grep -v '^#[0-9]' "$log" | tail -60 >&2
    failed=1
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  units=$(find "$corpus" -type f | wc -l)
  echo "fuzz: $target: ${runs:-0} inputs in $seconds s, no crash, hang or sanitizer report ($units new corpus entries)"
  total=$(( total + ${runs:-0} ))
done
echo "fuzz: $total inputs in all, $(( $(date +%s) - start )) s with the build"
exit $failed
