#!/usr/bin/env python3
"""Measures the reader, the translator, the mesh writer and whole conversions on
the large benchmark drawings.

Generates the drawings once into a scratch folder outside the repository,
builds the plain reference tokenizer with -O2, and for each drawing runs the
reader (mapping the file, then reading it as a file that cannot be mapped),
the reference and `wc -l` several times, alternating, reporting medians: the
reader's time and MB/s on both paths, the reference's time, their ratio,
wc -l's MB/s as the floor and the reader's time over its, and the reader's
peak resident memory as a multiple of the file size, with and without the
mapped file's pages.

Then: the translator alone (entities in memory to entity text) on faces.dxf and
lwpoly.dxf beside wc -l on the same input, the time per vertex of polylines of
1,000 to 100,000 vertices, the mesh writer on square smooth meshes, polyface
meshes of 10,000 to 1,000,000 faces converted to mesh2 (with the time POV-Ray
takes to parse and bound one of 1,000,000 faces as mesh2, as a mesh of
triangles and as triangle objects), placed inserts beside 3DFACEs (100,000
of each, converted with --place-inserts: the time per entity above a
drawing without entities, and the ratio), and whole conversions
(read, translate, write every file) beside dxf2vrml from Debian's dime package,
with their peak memory, and beside their floor: the drawing read once with
`cat` and the same output bytes written once, one fsync a file.

Then, with `gather`: surfaces gathered into one mesh2 per texture (all 3D
geometry) beside the separate objects the Parts write, on a terrain of
320,000 3DFACE triangles in four layers and on a polygon mesh of 1,000 x
1,000 vertices: POV-Ray's own Parse and Bounding Times and its peak memory
for each form, as ratios; the conversions' times and memory; the whole
`vantorel render` of the terrain; and with --base, an earlier build's
--complete conversion beside this one's.

usage: bench/run_bench.py [--build build] [--scratch DIR] [--runs 5] [--scale 1]
                          [--only reader,translate,mesh,polyface,inserts,acis,convert,gather]
                          [--parse-faces 1000000] [--base OLD_VANTOREL]"""

import re

import argparse
import multiprocessing
import os
import shutil
import tempfile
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
    parser.add_argument("--only", default="reader,translate,mesh,polyface,inserts,acis,convert,gather")
    parser.add_argument("--base", default="",
                        help="an earlier vantorel, whose --complete conversion is timed beside")
    parser.add_argument("--parse-faces", type=int, default=1000000,
                        help="triangles of the mesh POV-Ray parses in each form")
    args = parser.parse_args()
    parts = args.only.split(",")
    if not os.path.isdir(SHARED):
        sys.exit(f"the benchmark tools are not at {SHARED}")
    reader = os.path.join(ROOT, args.build, "vantorel_readbench")
    # The gathering benchmark makes drawings of its own.
    reference = prepare(args.scratch, args.scale) if set(parts) - {"gather"} else None
    if "reader" in parts:
        bench_reader(args, reader, reference)
    if "translate" in parts:
        bench_translate(args)
    if "mesh" in parts:
        print("\nmesh writer, square smooth meshes", flush=True)
        subprocess.run([os.path.join(ROOT, args.build, "vantorel_meshbench")], check=True)
    if "polyface" in parts:
        bench_polyface(args)
    if "inserts" in parts:
        bench_inserts(args)
    if "acis" in parts:
        bench_acis(args)
    if "convert" in parts:
        bench_convert(args)
    if "gather" in parts:
        bench_gather(args)


def bench_reader(args, reader, reference):
    # The reader maps the file; "read MB/s" is the same reader taking the path
    # of a file that cannot be mapped. "own/size" leaves out the page cache's
    # pages of a mapped file, which "peak/size" counts.
    print(f"{'file':8} {'MB':>7} {'reader s':>9} {'MB/s':>7} {'read MB/s':>9} {'ref s':>7} "
          f"{'reader/ref':>10} {'wc -l MB/s':>10} {'reader/wc':>9} {'peak/size':>9} "
          f"{'own/size':>8}")
    for name in FILES:
        path = os.path.join(args.scratch, name + ".dxf")
        size = os.path.getsize(path)
        reader_times, read_times, ref_times, wc_times, peaks, owns = [], [], [], [], [], []
        timed(["cat", path], keep_output=False)  # the file is in the page cache for every run
        for _ in range(args.runs):
            seconds, out = timed([reader, path])
            reader_times.append(seconds)
            fields = dict(item.split("=") for item in out.split())
            peaks.append(int(fields["peak_kb"]) * 1024 / size)
            owns.append(int(fields["anon_kb"]) * 1024 / size)
            read_times.append(timed([reader, "--read", path])[0])
            ref_times.append(timed([reference, path])[0])
            wc_times.append(timed(["wc", "-l", path])[0])
        mb = size / 1e6
        r, c, f, w = (statistics.median(t) for t in (reader_times, read_times, ref_times, wc_times))
        print(f"{name:8} {mb:7.1f} {r:9.3f} {mb / r:7.0f} {mb / c:9.0f} {f:7.3f} {r / f:10.2f} "
              f"{mb / w:10.0f} {r / w:9.2f} {statistics.median(peaks):9.2f} "
              f"{statistics.median(owns):8.2f}", flush=True)


def bench_translate(args):
    tool = os.path.join(ROOT, args.build, "vantorel_translatebench")
    print("\ntranslation (entities in memory to entity text, reading excluded)")
    print(f"{'file':8} {'text MB':>8} {'seconds':>8} {'text MB/s':>9} {'wc -l MB/s':>10}")
    for name in ["faces", "lwpoly"]:
        path = os.path.join(args.scratch, name + ".dxf")
        times, wc = [], []
        for _ in range(max(1, args.runs // 2)):
            _, out = timed([tool, path])
            fields = dict(item.split("=") for item in out.split())
            times.append(float(fields["seconds"]))
            wc.append(timed(["wc", "-l", path])[0])
        text_mb = int(fields["text_bytes"]) / 1e6
        t = statistics.median(times)
        print(f"{name:8} {text_mb:8.1f} {t:8.3f} {text_mb / t:9.0f} "
              f"{os.path.getsize(path) / 1e6 / statistics.median(wc):10.0f}", flush=True)
    print("\npolyline vertices, time per vertex")
    _, out = timed([tool, "lwpoly"])
    print(out.rstrip(), flush=True)


def pov_times(folder, scene):
    """POV-Ray's own Parse Time and Bounding Time of a scene, from its
    statistics (the start of POV-Ray and the render are in neither)."""
    result = subprocess.run(["povray", "-D", "+W16", "+H12", "-A", "+I" + scene, "+Oparsed.png"],
                            cwd=folder, capture_output=True, text=True, errors="replace")
    output = result.stdout + result.stderr
    times = [re.search(kind + r" Time:.*\(\s*([0-9.]+) seconds\)", output)
             for kind in ("Parse", "Bounding")]
    if result.returncode != 0 or not times[0]:
        sys.exit(f"povray could not parse {scene}: {result.stderr[-500:]}")
    return float(times[0].group(1)), float(times[1].group(1)) if times[1] else 0.0


def write_parse_forms(folder):
    """The mesh2 of polyface.inc in `folder` once more with "hierarchy off"
    (flat.inc), and its triangles as a mesh of triangle entries
    (entries.inc) and as triangle objects (objects.inc)."""
    text = open(os.path.join(folder, "polyface.inc"), encoding="latin-1").read()
    vectors = text[text.index("vertex_vectors"):text.index("face_indices")]
    points = re.findall(r"<[^>]*>", vectors)
    indices = re.findall(r"<(\d+),(\d+),(\d+)>", text[text.index("face_indices"):])
    with open(os.path.join(folder, "flat.inc"), "w", encoding="latin-1") as out:
        out.write(text.replace("texture {", "hierarchy off texture {", 1))
    triangles = [f"triangle {{ {points[int(a)]}, {points[int(b)]}, {points[int(c)]} }}\n"
                 for a, b, c in indices]
    for name, opening in (("entries", "mesh {"), ("objects", "union {")):
        with open(os.path.join(folder, name + ".inc"), "w") as out:
            out.write(f"#declare {name} = {opening}\n")
            out.writelines(triangles)
            out.write("}\n")


def bench_polyface(args):
    print("\npolyface meshes into mesh2 (all 3D geometry), translation alone", flush=True)
    tool = os.path.join(ROOT, args.build, "vantorel_polyfacebench")
    subprocess.run([tool], check=True)
    if not shutil.which("povray"):
        print("povray is not installed: no parse times")
        return
    # The same triangles three ways: the mesh2 we write, a mesh of triangle
    # entries (as the polygon-mesh writer makes), and triangle objects in a
    # union, each with the very number texts of the mesh2. A mesh builds the
    # bounding hierarchy of its triangles while it is parsed, so its Parse
    # Time holds it; the hierarchy over a union's objects is built after the
    # parse, in Bounding Time. Each form is therefore measured by both
    # together, the time before the render can start; the mesh2 once more
    # with "hierarchy off" shows how much of its parse the hierarchy is.
    faces = args.parse_faces
    with tempfile.TemporaryDirectory(prefix="vantorel-povparse-") as folder:
        drawing = os.path.join(folder, "polyface.dxf")
        with open(drawing, "wb") as out:
            subprocess.run([tool, "--dxf", str(faces)], stdout=out, check=True)
        subprocess.run([os.path.join(ROOT, args.build, "vantorel"), "convert", drawing,
                        os.path.join(folder, "polyface.pov"), "--all-geometry", "--no-pov"],
                       check=True, stdout=subprocess.DEVNULL)
        # In a process of its own: the texts are large, and memory this
        # process once held would count in the peak of every later child
        # (a child's peak starts from its parent's at the fork).
        maker = multiprocessing.get_context("spawn").Process(target=write_parse_forms,
                                                            args=(folder,))
        maker.start()
        maker.join()
        if maker.exitcode != 0:
            sys.exit("the triangle forms for POV-Ray could not be written")
        forms = {"mesh2": ("polyface.inc", "polyface"),
                 "mesh2, hierarchy off": ("flat.inc", "polyface"),
                 "mesh of triangles": ("entries.inc", "entries"),
                 "triangle objects": ("objects.inc", "objects")}
        # The mesh of triangle entries parses so slowly (POV-Ray looks each
        # corner up among those before it, in a table of a fixed number of
        # chains) that it is run once.
        runs = max(3, args.runs // 2)
        print(f"POV-Ray 3.7 on {faces} triangles, medians of {runs} (the mesh of triangles: "
              "one run), seconds:", flush=True)
        print(f"  {'':20} {'parse':>7} {'bounding':>8} {'both':>7}", flush=True)
        both = {}
        for name, (include, identifier) in forms.items():
            scene = name.replace(" ", "_").replace(",", "") + "_scene.pov"
            with open(os.path.join(folder, scene), "w") as out:
                out.write(f'#include "{include}"\nobject {{ {identifier} }}\n'
                          "camera { location <0, 5, -5> look_at 0 }\n")
            count = 1 if name == "mesh of triangles" else runs
            times = [pov_times(folder, scene) for _ in range(count)]
            parse = statistics.median(t[0] for t in times)
            bounding = statistics.median(t[1] for t in times)
            both[name] = (parse, statistics.median(t[0] + t[1] for t in times))
            print(f"  {name:20} {parse:7.2f} {bounding:8.2f} {both[name][1]:7.2f}", flush=True)
        mesh2, flat, objects = both["mesh2"], both["mesh2, hierarchy off"], both["triangle objects"]
        print(f"  triangle objects take {objects[1] / mesh2[1]:.1f} times as long as mesh2 before "
              f"the render can start (parse and bounding), {objects[0] / flat[0]:.1f} times as "
              f"long to parse without the hierarchies ({objects[0] / mesh2[0]:.1f} times on Parse "
              "Time alone, which holds the mesh2's hierarchy but not the objects')", flush=True)


def triangles_written(inc):
    total = 0
    with open(inc, encoding="latin-1") as text:
        for match in re.finditer(r"face_indices \{ (\d+)", text.read()):
            total += int(match.group(1))
    return total


def bench_acis(args):
    """Whole conversions (--all-geometry) of many copies of the corpus's
    ACIS bodies, SAT and SAB, beside a polyface mesh, as time per triangle
    written: the medians of args.runs runs on the wall clock."""
    print("\nACIS bodies beside polyface meshes, whole conversions with all 3D geometry",
          flush=True)
    corpus = os.path.join(os.path.dirname(ROOT), "shared", "corpus")
    if not os.path.isdir(corpus):
        print("no shared drawings: skipped")
        return
    binary = os.path.join(ROOT, args.build, "vantorel")
    folder = os.path.join(args.scratch, "acis")
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(folder, "acis")
    copies = max(1, int(50 * args.scale))
    subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "bench", "gen_acis.py"), corpus, base,
                    "--copies", str(copies)], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "polyface.dxf"), "wb") as out:
        subprocess.run([os.path.join(ROOT, args.build, "vantorel_polyfacebench"), "--dxf",
                        str(int(300000 * args.scale))], stdout=out, check=True)
    rows = {}
    for name in ("acis_sat", "acis_sab", "polyface"):
        drawing = os.path.join(folder, name + ".dxf")
        scene = os.path.join(folder, name + "_out.pov")
        times = [timed([binary, "convert", drawing, scene, "--all-geometry", "--no-pov"])[0]
                 for _ in range(args.runs)]
        triangles = triangles_written(scene[:-4] + ".inc")
        rows[name] = (statistics.median(times), triangles)
    print(f"{'drawing':10} {'triangles':>10} {'median s':>9} {'us/tri':>7} {'/polyface':>9}")
    poly = rows["polyface"][0] / rows["polyface"][1]
    both = (rows["acis_sat"][0] + rows["acis_sab"][0]) / (rows["acis_sat"][1] + rows["acis_sab"][1])
    for name, (seconds, triangles) in rows.items():
        per = seconds / triangles
        print(f"{name:10} {triangles:10d} {seconds:9.3f} {per * 1e6:7.2f} {per / poly:9.2f}")
    print(f"{'acis both':10} {'':10} {'':9} {both * 1e6:7.2f} {both / poly:9.2f}")


def bench_inserts(args):
    # The three drawings share header, layer and block; the one without
    # entities gives the cost of a conversion itself, taken off the others.
    # Rounds run the three in turn, so a busy moment of the machine touches
    # all of them; medians of the rounds, CPU time of the child (which a
    # shared machine disturbs less than the wall clock) and wall time.
    count = 100000
    folder = os.path.join(args.scratch, "inserts")
    generator = os.path.join(ROOT, "bench", "gen_inserts.py")
    names = {"empty": "noentities.dxf", "faces": "faces3d.dxf", "inserts": "inserts.dxf"}
    paths = {kind: os.path.join(folder, name) for kind, name in names.items()}
    if not all(os.path.exists(p) and os.path.getmtime(p) >= os.path.getmtime(generator)
               for p in paths.values()):
        subprocess.run([sys.executable, generator, folder, "--count", str(count)], check=True)
    vantorel = os.path.join(ROOT, args.build, "vantorel")
    cpu = {kind: [] for kind in paths}
    wall = {kind: [] for kind in paths}
    with tempfile.TemporaryDirectory(prefix="vantorel-inserts-") as out:
        for _ in range(max(7, args.runs)):
            for kind, path in paths.items():
                seconds, _, code, err = run_measured(
                    [vantorel, "convert", path, os.path.join(out, "scene.pov"), "--place-inserts"],
                    cpu[kind])
                if code != 0:
                    sys.exit(f"vantorel convert {path} failed: {err}")
                wall[kind].append(seconds)
    print(f"\nplaced inserts beside 3DFACEs ({count} of each, --place-inserts), "
          f"median of {len(wall['empty'])} rounds, per entity above a drawing without entities")
    print(f"{'drawing':9} {'cpu s':>7} {'cpu us':>7} {'wall s':>7} {'wall us':>7}")
    per = {}
    for kind in ("faces", "inserts"):
        c, w = (statistics.median(t[kind]) - statistics.median(t["empty"]) for t in (cpu, wall))
        per[kind] = (c / count * 1e6, w / count * 1e6)
        print(f"{kind:9} {statistics.median(cpu[kind]):7.3f} {per[kind][0]:7.2f} "
              f"{statistics.median(wall[kind]):7.3f} {per[kind][1]:7.2f}")
    print(f"inserts/faces per entity: cpu {per['inserts'][0] / per['faces'][0]:.2f}, "
          f"wall {per['inserts'][1] / per['faces'][1]:.2f} (the goal: at most 1)", flush=True)


def run_measured(command, cpu=None):
    """Wall time and peak resident memory (bytes) of one child process; its
    CPU time (user and system) is appended to the list `cpu` if given."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    err = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if cpu is not None:
        cpu.append(usage.ru_utime + usage.ru_stime)
    return elapsed, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status), err


def pov_measured(folder, scene):
    """POV-Ray's Parse and Bounding Times of a scene, from its statistics,
    and its peak resident memory (bytes); a tiny picture, so the render
    adds nothing."""
    process = subprocess.Popen(["povray", "-D", "+W16", "+H12", "-A", "+I" + scene,
                                "+Oparsed.png"], cwd=folder, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    output = process.stdout.read().decode(errors="replace")
    _, status, usage = os.wait4(process.pid, 0)
    process.stdout.close()
    times = [re.search(kind + r" Time:.*\(\s*([0-9.]+) seconds\)", output)
             for kind in ("Parse", "Bounding")]
    if os.waitstatus_to_exitcode(status) != 0 or not times[0]:
        sys.exit(f"povray could not parse {scene}: {output[-500:]}")
    return (float(times[0].group(1)), float(times[1].group(1)) if times[1] else 0.0,
            usage.ru_maxrss * 1024)


def bench_gather(args):
    vantorel = os.path.join(ROOT, args.build, "vantorel")
    folder = os.path.join(args.scratch, "gather")
    os.makedirs(folder, exist_ok=True)
    if not all(os.path.exists(os.path.join(folder, n)) for n in ("terrain.dxf", "grid.dxf")):
        print(f"generating terrain.dxf and grid.dxf in {folder} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "gen_surfaces.py"), folder],
                       check=True)
    runs = max(1, min(args.runs, 3))
    print("\ngathered surfaces (--complete, one mesh2 per texture) beside separate objects "
          "(--frame alone)")
    for drawing, separate in (("terrain", "polygons"), ("grid", "mesh of triangles")):
        path = os.path.join(folder, drawing + ".dxf")
        size = os.path.getsize(path)
        print(f"{drawing}.dxf ({size / 1e6:.0f} MB):", flush=True)
        measured = {}
        for name, options in (("separate", ["--frame"]), ("gathered", ["--complete"])):
            out = os.path.join(folder, f"{drawing}-{name}")
            os.makedirs(out, exist_ok=True)
            convert, cpu = [], []
            for _ in range(runs):
                elapsed, peak, code, err = run_measured(
                    [vantorel, "convert", *options, path, os.path.join(out, "scene.pov")], cpu)
                if code != 0:
                    sys.exit(f"vantorel convert {' '.join(options)} {path} failed: {err[-300:]}")
                convert.append((elapsed, peak))
            # One parse each: the separate objects take minutes.
            pov = [pov_measured(out, "scene.pov")]
            parse = statistics.median(p[0] for p in pov)
            bounding = statistics.median(p[1] for p in pov)
            memory = max(p[2] for p in pov)
            scene_bytes = sum(os.path.getsize(os.path.join(out, f)) for f in os.listdir(out)
                              if f.endswith(".inc"))
            measured[name] = (parse + bounding, memory)
            print(f"  {name:9} ({separate if name == 'separate' else 'mesh2'}): convert "
                  f"{statistics.median(c[0] for c in convert):.2f} s "
                  f"(CPU {statistics.median(cpu):.2f} s, peak {max(c[1] for c in convert) / 1e6:.0f} MB"
                  f" = {max(c[1] for c in convert) / size:.2f} x the drawing), files "
                  f"{scene_bytes / 1e6:.1f} MB; POV-Ray parse {parse:.2f} s + bounding "
                  f"{bounding:.2f} s, peak {memory / 1e6:.0f} MB", flush=True)
        time_ratio = measured["gathered"][0] / max(measured["separate"][0], 1e-9)
        memory_ratio = measured["gathered"][1] / measured["separate"][1]
        print(f"  gathered / separate: POV-Ray time {time_ratio:.3f}, memory {memory_ratio:.3f}",
              flush=True)
    if args.base:
        path = os.path.join(folder, "terrain.dxf")
        cpu = {"base": [], "this": []}
        wall = {"base": [], "this": []}
        for _ in range(max(3, args.runs)):
            for who, binary in (("base", args.base), ("this", vantorel)):
                out = os.path.join(folder, f"terrain-{who}")
                os.makedirs(out, exist_ok=True)
                elapsed, _, code, err = run_measured(
                    [binary, "convert", "--complete", path, os.path.join(out, "scene.pov")],
                    cpu[who])
                if code != 0:
                    sys.exit(f"{binary} convert failed: {err[-300:]}")
                wall[who].append(elapsed)
        print(f"terrain --complete conversion, this build / {args.base}: wall "
              f"{statistics.median(wall['this']) / statistics.median(wall['base']):.2f}, CPU "
              f"{statistics.median(cpu['this']) / statistics.median(cpu['base']):.2f}", flush=True)
    # The whole road from the drawing to the picture.
    path = os.path.join(folder, "terrain.dxf")
    for name, options in (("separate (--frame)", ["--frame"]), ("gathered (--complete)", [])):
        image = os.path.join(folder, "terrain.png")
        elapsed, peak, code, err = run_measured(
            [vantorel, "render", *options, "--force", path, image])
        if code != 0:
            sys.exit(f"vantorel render failed: {err[-300:]}")
        print(f"vantorel render terrain.dxf, {name}, 800 x 600: {elapsed:.1f} s", flush=True)


def bench_convert(args):
    vantorel = os.path.join(ROOT, args.build, "vantorel")
    peer = shutil.which("dxf2vrml")
    print("\nwhole conversions (read, translate, write every file); dxf2vrml from dime beside")
    print(f"{'file':8} {'MB':>6} {'ours s':>7} {'MB/s':>6} {'peak/size':>9} {'floor s':>7} "
          f"{'ours/floor':>10} {'dxf2vrml s':>10} {'peer/ours':>9} {'peer peak/size':>14}")
    for name in FILES:
        path = os.path.join(args.scratch, name + ".dxf")
        size = os.path.getsize(path)
        ours, ours_peak, peer_times, peer_peak, peer_note = [], [], [], [], ""
        with tempfile.TemporaryDirectory(prefix="vantorel-convert-") as out:
            for _ in range(max(1, args.runs // 2)):
                t, peak, code, err = run_measured([vantorel, "convert", path,
                                                   os.path.join(out, name + ".pov")])
                if code != 0:
                    sys.exit(f"vantorel convert {name} failed: {err}")
                ours.append(t)
                ours_peak.append(peak / size)
                if peer and not peer_note:
                    t, peak, code, err = run_measured([peer, path, "-o",
                                                       os.path.join(out, name + ".wrl")])
                    if code != 0:
                        peer_note = f"fails (exit {code})"
                    else:
                        peer_times.append(t)
                        peer_peak.append(peak / size)
            floors = [copy_floor(path, out) for _ in range(max(1, args.runs // 2))]
        o, f = statistics.median(ours), statistics.median(floors)
        line = (f"{name:8} {size / 1e6:6.1f} {o:7.2f} {size / 1e6 / o:6.0f} "
                f"{statistics.median(ours_peak):9.2f} {f:7.2f} {o / f:10.2f} ")
        if peer_times:
            p = statistics.median(peer_times)
            line += f"{p:10.2f} {p / o:9.1f} {statistics.median(peer_peak):14.2f}"
        else:
            line += f"{peer_note or 'not installed':>10}"
        print(line, flush=True)


def copy_floor(path, out):
    # The least a conversion can take: the drawing read once (as `cat` to
    # /dev/null would) and the bytes of every file it wrote written once,
    # each with one fsync. Measured in a process of its own, which reads the
    # output texts before its clock starts: memory this process held would
    # count in the peak of every later child (a child's peak starts from its
    # parent's at the fork).
    result = subprocess.run([sys.executable, "-c", FLOOR, path, out], stdout=subprocess.PIPE,
                            check=True)
    return float(result.stdout)


FLOOR = """
import os, subprocess, sys, tempfile, time
path, out = sys.argv[1], sys.argv[2]
texts = []
for entry in sorted(os.listdir(out)):
    if entry.endswith((".pov", ".inc")):
        with open(os.path.join(out, entry), "rb") as f:
            texts.append(f.read())
with tempfile.TemporaryDirectory(prefix="vantorel-floor-", dir=out) as floor:
    start = time.perf_counter()
    subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
    for k, text in enumerate(texts):
        fd = os.open(os.path.join(floor, str(k) + ".out"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        view = memoryview(text)
        while view:
            view = view[os.write(fd, view[:1 << 20]):]
        os.fsync(fd)
        os.close(fd)
    print(time.perf_counter() - start)
"""

if __name__ == "__main__":
    main()
