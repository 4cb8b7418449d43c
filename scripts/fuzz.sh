#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, ASan + UBSan) and runs each for
# SECONDS (default 20) on its seed corpus. A finding stops the run: the input that broke the
# target is left in build-fuzz/findings/ and the script exits non-zero.
#   scripts/fuzz.sh [SECONDS]        every target
#   FUZZ_TARGETS="fuzz_tables" ...   only some
#   FUZZ_JOBS=3                      parallel compile jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
targets="${FUZZ_TARGETS:-fuzz_tables fuzz_level_grid fuzz_stored_records fuzz_quix_message}"

cmake -S . -B build-fuzz -G Ninja -DORERUSH_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build-fuzz -j"${FUZZ_JOBS:-2}" --target $targets

mkdir -p build-fuzz/findings
for t in $targets; do
  corpus="build-fuzz/corpus/$t"  # grows as the fuzzer finds new paths; the seeds stay in fuzz/corpus
  mkdir -p "$corpus"
  echo "== $t: ${seconds}s =="
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/$t" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/findings/$t-" -print_final_stats=1 "$corpus" "fuzz/corpus/$t" 2>&1 |
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)|Done |BINGO|crash-|timeout-|oom-" || true
  if ls build-fuzz/findings/"$t"-* >/dev/null 2>&1; then
    echo "fuzz: $t found a problem: $(ls build-fuzz/findings/"$t"-*)"
    exit 1
  fi
done
