#!/bin/sh
# Builds the fuzz targets with clang and runs each for a while.
#
#   fuzz/run.sh [SECONDS]     each target SECONDS long (default 10), one after another
#   FUZZ_PARALLEL=1 fuzz/run.sh 600    all targets at once, ten minutes each
#
# New inputs collect in $FUZZ_BUILD_DIR/fuzz-corpus/<target> and are reused by
# the next run; a finding is written to $FUZZ_BUILD_DIR/fuzz-findings/ and
# makes the script fail. Without a clang that builds the project the script
# says so and does nothing.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-10}
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)

# The shared layer needs std::source_location, which clang offers from
# version 15 on; the newest installed one is taken.
pick_clang() {
  probe=$(mktemp -d)
  printf '#include <source_location>\nextern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) {\n  return std::source_location::current().line() > 0 ? 0 : 1;\n}\n' >"$probe/probe.cc"
  for cxx in ${FUZZ_CXX:-} clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++; do
    if command -v "$cxx" >/dev/null 2>&1 &&
       "$cxx" -std=c++20 -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" >/dev/null 2>&1; then
      rm -rf "$probe"
      echo "$cxx"
      return
    fi
  done
  rm -rf "$probe"
}

cxx=$(pick_clang)
if [ -z "$cxx" ]; then
  echo "fuzz/run.sh: no clang++ with libFuzzer and C++20 <source_location> found; fuzzing skipped"
  exit 0
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$(command -v "$cxx")" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHELP_FUZZ=ON -DHELP_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "$jobs"

targets=$(cd "$build/fuzz" && ls fuzz_* | grep -v '\.a$' || true)
mkdir -p "$build/fuzz-findings" "$build/fuzz-logs"

run_target() {
  target=$1
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  # Seeds and the inputs of past findings run first, every time.
  seeds=""
  for kept in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    [ -d "$kept" ] && seeds="$seeds $kept"
  done
  # A compiler input must be able to hold a topic that meets the code limit.
  max_len=4096
  [ "$target" = fuzz_compiler ] && max_len=16384
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-findings/$target-" "$corpus" $seeds \
    >"$build/fuzz-logs/$target.log" 2>&1
}

summary() {
  target=$1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-logs/$target.log" | tail -n 1)
  echo "$target: ${runs:-?} executions in ${seconds} s"
}

failed=""
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  pids=""
  for target in $targets; do
    run_target "$target" &
    pids="$pids $!:$target"
  done
  for entry in $pids; do
    if ! wait "${entry%%:*}"; then failed="$failed ${entry#*:}"; fi
  done
  for target in $targets; do summary "$target"; done
else
  for target in $targets; do
    if run_target "$target"; then summary "$target"; else failed="$failed $target"; fi
  done
fi

if [ -n "$failed" ]; then
  for target in $failed; do
    echo "FINDING in $target (log: $build/fuzz-logs/$target.log):"
    grep -E 'PROPERTY BROKEN|ERROR: |SUMMARY|Test unit written' "$build/fuzz-logs/$target.log" | head -n 5
  done
  exit 1
fi
