#!/usr/bin/env bash
# Runs a fuzzer for a while on seeds from the shared drawings and the kept
# regression inputs; any finding fails the run and leaves the input in the
# build folder (crash-*, timeout-*, oom-*).
#   reader: the reader and the translator, on drawings;
#   acis:   the ACIS decoder, on the SAT text and SAB bytes of the shared
#           drawings' solids (taken out of them with ezdxf).
# usage: scripts/run-fuzz.sh BUILD_DIR SECONDS [reader|acis]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
target=${3:-reader}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="$root/../shared/corpus"
if [[ ! -d "$corpus" ]]; then
  echo "run-fuzz: ../shared/corpus is not here; fuzzing from the regression inputs alone" >&2
fi
cd "$build"
if [[ "$target" == "acis" ]]; then
  work="$build/fuzz-acis-corpus"
  mkdir -p "$work"
  if [[ -d "$corpus" ]]; then
    /usr/bin/python3 - "$corpus" "$work" <<'PY'
import os, sys
import ezdxf
corpus, work = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(corpus)):
    if not name.endswith(".dxf"):
        continue
    try:
        doc = ezdxf.readfile(os.path.join(corpus, name))
    except Exception:
        continue
    for entity in doc.entitydb.values():
        data = getattr(entity, "acis_data", None)
        if not data:
            continue
        seed = os.path.join(work, f"{name[:-4]}-{entity.dxf.handle}")
        if isinstance(data, (bytes, bytearray)):
            open(seed + ".sab", "wb").write(data)
        else:
            open(seed + ".sat", "w", encoding="utf-8").write("\n".join(data))
PY
  fi
  exec ./acis_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$work" "$root/fuzz/regressions/acis"
fi
work="$build/fuzz-corpus"
mkdir -p "$work"
# The sample drawings carry the extended data the translator reads; the
# fixtures the names and the 3D geometry of other programs.
cp "$root"/examples/*.dxf "$root"/tests/fixtures/*.dxf "$work"/
seeds=("$root/fuzz/regressions")
if [[ -d "$corpus" ]]; then
  seeds+=("$corpus")
fi
exec ./reader_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 "$work" "${seeds[@]}"
