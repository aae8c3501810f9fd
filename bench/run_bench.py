#!/usr/bin/env python3
"""Measures the reader on the large benchmark drawings.

Generates the drawings once into a scratch folder outside the repository,
builds the plain reference tokenizer with -O2, and for each drawing runs the
reader, the reference and `wc -l` several times, alternating, reporting
medians: the reader's time and MB/s, the reference's time, their ratio,
wc -l's MB/s as the floor, and the reader's peak resident memory as a
multiple of the file size.

usage: bench/run_bench.py [--build build] [--scratch DIR] [--runs 5] [--scale 1]"""

import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = os.path.join(os.path.dirname(ROOT), "shared", "bench")
FILES = ["faces", "mesh", "lwpoly", "mixed"]


def timed(command, keep_output=True):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE if keep_output else subprocess.DEVNULL,
                            stderr=subprocess.PIPE, check=False)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed: {result.stderr.decode(errors='replace')}")
    return elapsed, result.stdout.decode() if keep_output else ""


def prepare(scratch, scale):
    os.makedirs(scratch, exist_ok=True)
    missing = [name for name in FILES if not os.path.exists(os.path.join(scratch, name + ".dxf"))]
    if missing:
        print(f"generating {', '.join(missing)} in {scratch} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(SHARED, "gen_corpus.py"), scratch,
                        "--scale", str(scale), "--only", ",".join(missing)], check=True)
    reference = os.path.join(scratch, "ref_tokenize")
    source = os.path.join(SHARED, "ref_tokenize.cpp")
    if not os.path.exists(reference) or os.path.getmtime(reference) < os.path.getmtime(source):
        subprocess.run(["g++", "-O2", "-std=c++17", "-o", reference, source], check=True)
    return reference


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--scratch", default=os.environ.get("VANTOREL_BENCH_DIR", "/tmp/vantorel-bench"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scale", type=float, default=1.0)
    args = parser.parse_args()
    if not os.path.isdir(SHARED):
        sys.exit(f"the benchmark tools are not at {SHARED}")
    reader = os.path.join(ROOT, args.build, "vantorel_readbench")
    reference = prepare(args.scratch, args.scale)

    print(f"{'file':8} {'MB':>7} {'reader s':>9} {'MB/s':>7} {'ref s':>7} {'reader/ref':>10} "
          f"{'wc -l MB/s':>10} {'peak/size':>9}")
    for name in FILES:
        path = os.path.join(args.scratch, name + ".dxf")
        size = os.path.getsize(path)
        reader_times, ref_times, wc_times, peaks = [], [], [], []
        timed(["cat", path], keep_output=False)  # the file is in the page cache for every run
        for _ in range(args.runs):
            seconds, out = timed([reader, path])
            reader_times.append(seconds)
            fields = dict(item.split("=") for item in out.split())
            peaks.append(int(fields["peak_kb"]) * 1024 / size)
            ref_times.append(timed([reference, path])[0])
            wc_times.append(timed(["wc", "-l", path])[0])
        mb = size / 1e6
        r, f, w = (statistics.median(t) for t in (reader_times, ref_times, wc_times))
        print(f"{name:8} {mb:7.1f} {r:9.3f} {mb / r:7.0f} {f:7.3f} {r / f:10.2f} "
              f"{mb / w:10.0f} {statistics.median(peaks):9.2f}", flush=True)


if __name__ == "__main__":
    main()
