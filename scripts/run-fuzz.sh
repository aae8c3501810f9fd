#!/usr/bin/env bash
# Runs the reader fuzzer for a while on seeds from the shared drawings and
# the kept regression inputs; any finding fails the run and leaves the input
# in the build folder (crash-*, timeout-*, oom-*).
# usage: scripts/run-fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
work="$build/fuzz-corpus"
mkdir -p "$work"
# The sample drawings carry the extended data the translator reads; the
# fixtures the names and the 3D geometry of other programs.
cp "$root"/examples/*.dxf "$root"/tests/fixtures/*.dxf "$work"/
seeds=("$root/fuzz/regressions")
if [[ -d "$root/../shared/corpus" ]]; then
  seeds+=("$root/../shared/corpus")
else
  echo "run-fuzz: ../shared/corpus is not here; fuzzing from the regression inputs alone" >&2
fi
cd "$build"
exec ./reader_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 "$work" "${seeds[@]}"
