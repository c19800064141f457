#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz/ (built by `scripts/test.sh --sanitize`, in build-asan/).
#   scripts/fuzz.sh                 each target for 5 seconds (what CI runs)
#   scripts/fuzz.sh 600             each target for 600 seconds
#   scripts/fuzz.sh -runs=1000000   each target for a million inputs
#   scripts/fuzz.sh 60 fuzz_json    one target only
# Each starts from its seeds in tests/fuzz/seeds/<target>/ and keeps what it finds new in
# build-asan/fuzz-corpus/<target>/; a crash or a broken check stops it with the input saved as
# build-asan/fuzz-findings/<target>/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
limit="-max_total_time=${1:-5}"
case "${1:-}" in -runs=*) limit="$1" ;; esac
shift || true
source scripts/sanitizer-env.sh
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in build-asan/fuzz_*; do
    if [ -f "$f" ] && [ -x "$f" ]; then targets+=("$(basename "$f")"); fi
  done
fi
status=0
for t in "${targets[@]}"; do
  corpus="build-asan/fuzz-corpus/$t"
  findings="build-asan/fuzz-findings/$t"
  mkdir -p "$corpus" "$findings"
  seeds=()
  if [ -d "tests/fuzz/seeds/$t" ]; then seeds=("tests/fuzz/seeds/$t"); fi
  echo "== $t ($limit)"
  if ! "build-asan/$t" "$limit" -max_len=16384 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" 2> "build-asan/$t.log"; then
    echo "   FAILED: see build-asan/$t.log"; tail -n 30 "build-asan/$t.log"; status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build-asan/$t.log" | sed 's/^/   /'
  fi
done
exit $status
