#!/usr/bin/env python3
"""Converts drawings with vantorel and renders each scene with POV-Ray 3.7.

A scene fails when the conversion fails, POV-Ray exits with an error, or POV-Ray
warns about something other than what the written format itself causes:
four-corner polygons not repeating their first corner, unions of a single
object, an empty scene, and the scene's lack of #version and assumed_gamma.
A scene POV-Ray cannot finish within the time limit is reported, not failed.
A POV-Ray that fails to start is started again (see povray_start.py).
Each failure is printed in full at the end: the drawing, the command, how it
ended and the last lines of its output; the folder of a scene POV-Ray failed
on is kept.

usage: render_scenes.py VANTOREL_BINARY [DRAWING...] [--folder DIR] [--timeout S] [--jobs N]
                        [--options "OPTION ..."]
--folder adds every .dxf of DIR; a missing DIR skips the run (exit 77).
--options are handed to every `vantorel convert`."""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from povray_start import run_povray

# How much of a failing program's output to show.
TAIL_LINES = 15

# Warnings that the format the scenes are written in brings with it.
EXPECTED_WARNINGS = [
    "Polygon not closed. Closing it.",
    "Polygon not closed.",
    "Should have at least 2 objects in csg.",
    "No objects in scene.",
    "assumed_gamma not specified, so gamma_correction is turned off",
    "This scene did not contain a #version directive.",
]


def unexpected_warnings(output):
    text = " ".join(output.split())
    text = text.replace("Warning Stream", "")
    warnings = text.count("Warning:")
    expected = 0
    for message in EXPECTED_WARNINGS:
        expected += text.count(message)
        text = text.replace(message, "")
    if warnings == expected:
        return []
    return [m.strip() for m in re.findall(r"Warning:(.{0,120})", text)]


def command_line(command):
    return " ".join(shlex.quote(part) for part in command)


def exit_status(code):
    if code < 0:
        try:
            return "was killed by %s" % signal.Signals(-code).name
        except ValueError:
            return "was killed by signal %d" % -code
    return "exited %d" % code


def last_lines(text, count=TAIL_LINES):
    lines = [l.rstrip() for l in (text or "").replace("\r", "\n").splitlines() if l.strip()]
    return "\n".join("    | " + l for l in lines[-count:])


def failure(what, command, code, stdout, stderr, folder=None):
    """What to print for a drawing that failed: the step, the command that
    can be run again by hand, how it ended and the end of what it said."""
    detail = "%s %s\n    command: %s" % (what, exit_status(code) if code is not None else "",
                                         command_line(command))
    if folder:
        detail += "\n    kept in: %s" % folder
    for stream, text in (("standard output", stdout), ("standard error", stderr)):
        tail = last_lines(text)
        detail += ("\n    last lines of its %s:\n%s" % (stream, tail) if tail
                   else "\n    nothing on its %s" % stream)
    return detail


def render(binary, drawing, timeout, options=()):
    """Returns the drawing's name, "ok", "fail" or "timeout", and what to say."""
    name = os.path.splitext(os.path.basename(drawing))[0]
    folder = tempfile.mkdtemp(prefix="vantorel-render-")
    keep = False
    try:
        convert_command = ([binary, "convert", drawing, os.path.join(folder, "scene.pov")]
                           + list(options))
        convert = subprocess.run(convert_command, capture_output=True, text=True, errors="replace")
        if convert.returncode != 0:
            return name, "fail", failure("vantorel convert", convert_command, convert.returncode,
                                         convert.stdout, convert.stderr)
        pov_command = ["povray", "-D", "+W16", "+H12", "-A", "+Iscene.pov",
                       "+O" + os.path.join(folder, "scene.png")]
        try:
            pov, restarts = run_povray(pov_command, cwd=folder, capture_output=True, text=True,
                                       errors="replace", timeout=timeout)
        except subprocess.TimeoutExpired as late:
            said = [t.decode(errors="replace") if isinstance(t, bytes) else t
                    for t in (late.stdout, late.stderr)]
            return name, "timeout", failure("POV-Ray did not finish in %d s;" % timeout,
                                            pov_command, None, *said)
        note = ("POV-Ray failed to start %d time(s) before this run" % restarts
                if restarts else "")
        output = pov.stdout + pov.stderr
        if pov.returncode != 0 or "Parse Error" in output or "Fatal error" in output:
            keep = True
            return name, "fail", failure("POV-Ray", pov_command, pov.returncode,
                                         pov.stdout, pov.stderr, folder) + (
                                             "\n    " + note if note else "")
        odd = unexpected_warnings(output)
        if odd:
            keep = True
            return name, "fail", "unexpected warnings: " + " | ".join(odd[:5]) + "\n    " + failure(
                "POV-Ray", pov_command, pov.returncode, pov.stdout, pov.stderr, folder)
        return name, "ok", note
    except Exception as error:  # a broken run must still name its drawing
        return name, "fail", "the harness failed: %s: %s" % (type(error).__name__, error)
    finally:
        # The scene POV-Ray failed on stays for the command above to be run again.
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("drawings", nargs="*")
    parser.add_argument("--folder")
    parser.add_argument("--timeout", type=int, default=300)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--options", default="")
    args = parser.parse_intermixed_args()
    drawings = list(args.drawings)
    if args.folder:
        if not os.path.isdir(args.folder):
            print("%s is not there; skipping" % args.folder)
            return 77
        drawings += sorted(os.path.join(args.folder, f) for f in os.listdir(args.folder)
                           if f.lower().endswith(".dxf"))
    if not shutil.which("povray"):
        print("povray is not installed; skipping")
        return 77
    with ThreadPoolExecutor(args.jobs) as pool:
        options = args.options.split()
        results = list(pool.map(lambda d: render(args.binary, d, args.timeout, options), drawings))
    failed = 0
    for name, state, detail in results:
        print("%-50s %s%s" % (name, state, " (%s)" % detail if state == "ok" and detail else ""))
        failed += state == "fail"
    # Each failure in full, after the list, so that the end of the log shows them.
    for drawing, (name, state, detail) in zip(drawings, results):
        if state != "ok":
            print("\n%s %s: %s\n    %s" % (name, state.upper(), drawing, detail))
    print("%d rendered, %d failed, %d timed out" % (
        sum(s == "ok" for _, s, _ in results), failed, sum(s == "timeout" for _, s, _ in results)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
