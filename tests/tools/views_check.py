#!/usr/bin/env python3
"""Renders drawings made with ezdxf to see that the frame option looks from
the drawing's own views and lights it with its own lights, and that a model
at survey coordinates renders whole.

A unit box stands at the origin with its sides in colours: +x red, -x
green, -y blue, +y yellow, its top white. Each case converts a drawing with
`vantorel convert --frame`, renders the scene small and looks at the colours
and the light of the picture.

usage: views_check.py VANTOREL_BINARY
Exit 77 (skipped) without POV-Ray."""

import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

import ezdxf

from povray_start import run_povray

SIDES = {  # layer: colour number, corners
    "RED": (1, [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)]),
    "GREEN": (3, [(0, 0, 0), (0, 1, 0), (0, 1, 1), (0, 0, 1)]),
    "BLUE": (5, [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)]),
    "YELLOW": (2, [(0, 1, 0), (1, 1, 0), (1, 1, 1), (0, 1, 1)]),
    "WHITE": (7, [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]),
    "BOTTOM": (7, [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]),
}
CENTRE = (0.5, 0.5, 0.5)


def new_drawing(colours=True, at=(0, 0, 0)):
    doc = ezdxf.new("R2010")
    doc.header["$FINGERPRINTGUID"] = "{00000000-0000-0000-0000-000000000000}"
    doc.header["$VERSIONGUID"] = "{00000000-0000-0000-0000-000000000000}"
    msp = doc.modelspace()
    for layer, (colour, corners) in SIDES.items():
        doc.layers.add(layer, color=colour if colours else 7)
        moved = [(x + at[0], y + at[1], z + at[2]) for x, y, z in corners]
        msp.add_3dface(moved, dxfattribs={"layer": layer})
    return doc


def set_active(doc, direction, height=3.0, perspective=False, lens=50.0, target=CENTRE):
    vport = doc.viewports.get("*Active")[0]
    vport.dxf.direction = direction
    vport.dxf.target = target
    vport.dxf.height = height
    vport.dxf.center = (0, 0)
    vport.dxf.view_mode = 1 if perspective else 0
    vport.dxf.focal_length = lens


def add_view(doc, name, direction, height=3.0, perspective=False, lens=50.0, twist=0.0):
    doc.views.new(name, dxfattribs={
        "direction": direction, "target": CENTRE, "height": height, "width": height * 4 / 3,
        "center": (0, 0), "view_mode": 1 if perspective else 0, "focal_length": lens,
        "view_twist": twist})


def views_drawing():
    """The box seen from (1, -1, 1) by the active viewport, with the named
    views FRONT (from -y), BACKLEFT (from -x, +y, above, in perspective) and
    a view with no height."""
    doc = new_drawing()
    set_active(doc, (1, -1, 1))
    add_view(doc, "FRONT", (0, -1, 0))
    add_view(doc, "BACKLEFT", (-4, 4, 3), perspective=True, lens=35)
    add_view(doc, "FLAT", (1, 1, 1), height=0)
    return doc


def add_light(doc, kind, location, target=(0, 0, 0), on=True, shadows=True, **more):
    attribs = {"type": kind, "status": 1 if on else 0, "target": target,
               "cast_shadows": 1 if shadows else 0}
    if location is not None:
        attribs["location"] = location
    attribs.update(more)
    return doc.modelspace().new_entity("LIGHT", dxfattribs=attribs)


def lights_drawing():
    """A point light in true colour red at half intensity, a spot light
    that casts no shadows, a distant light from above, a light that is off
    and one without a position."""
    doc = new_drawing()
    point = add_light(doc, 2, (3, 0.5, 0.5), name="point", intensity=0.5)
    point.dxf.true_color = 0xFF0000
    add_light(doc, 3, (0.5, -3, 0.5), target=CENTRE, hotspot_angle=30, falloff_angle=40,
              name="spot", shadows=False)
    add_light(doc, 1, (0, 0, 5), target=(0, 0, 0), name="sun")
    add_light(doc, 2, (0, 0, 9), on=False, name="off")
    add_light(doc, 2, None, name="nowhere")
    return doc


def convert(binary, doc, folder, *options):
    drawing = os.path.join(folder, "drawing.dxf")
    doc.saveas(drawing)
    scene = os.path.join(folder, "scene.pov")
    run = subprocess.run([binary, "convert", drawing, scene, "--frame"] + list(options),
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError("convert failed: " + run.stdout + run.stderr)
    with open(scene, newline="") as f:
        return f.read(), run.stdout + run.stderr


def render(folder, width=120, height=90):
    run, _ = run_povray(["povray", "-D", "-A", "+W%d" % width, "+H%d" % height, "+FP",
                         "+Iscene.pov", "+Oscene.ppm"], cwd=folder, capture_output=True,
                        text=True)
    if run.returncode != 0:
        raise AssertionError("POV-Ray failed: " + run.stderr[-800:])
    with open(os.path.join(folder, "scene.ppm"), "rb") as f:
        data = f.read()
    fields = []
    at = 0
    token = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)")
    while len(fields) < 4:
        match = token.match(data, at)
        fields.append(match.group(2))
        at = match.end()
    w, h = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return [[tuple(pixels[3 * (y * w + x):3 * (y * w + x) + 3]) for x in range(w)]
            for y in range(h)]


def colour_of(pixel):
    r, g, b = pixel
    if max(pixel) < 40:
        return "dark"
    if r > 2 * g and r > 2 * b:
        return "red"
    if g > 2 * r and g > 2 * b:
        return "green"
    if b > 2 * r and b > 2 * g:
        return "blue"
    if r > 2 * b and g > 2 * b:
        return "yellow"
    return "grey"


def colours(image):
    counts = {}
    for row in image:
        for pixel in row:
            name = colour_of(pixel)
            counts[name] = counts.get(name, 0) + 1
    return counts


def camera_direction(scene):
    """The unit direction from look_at to the camera, in the drawing's axes."""
    location = re.search(r"location <([^>]*)>", scene).group(1)
    look_at = re.search(r"look_at <([^>]*)>", scene).group(1)
    l = [float(v) for v in location.split(",")]
    t = [float(v) for v in look_at.split(",")]
    d = [l[0] - t[0], l[2] - t[2], l[1] - t[1]]  # POV-Ray's x, z, y
    n = math.sqrt(sum(c * c for c in d))
    return [c / n for c in d]


def angle_between(a, b):
    n = math.sqrt(sum(c * c for c in b))
    dot = sum(x * y / n for x, y in zip(a, b))
    return math.degrees(math.acos(max(-1.0, min(1.0, dot))))


def sees(counts, *names):
    return all(counts.get(name, 0) > 20 for name in names)


def hides(counts, *names):
    return all(counts.get(name, 0) == 0 for name in names)


def check_views(binary, folder, failures):
    scene, said = convert(binary, views_drawing(), folder)
    if angle_between(camera_direction(scene), (1, -1, 1)) > 1:
        failures.append("active viewport: camera direction off: " + scene)
    if "orthographic" not in scene:
        failures.append("active viewport: not orthographic: " + scene)
    if "FLAT (no view height)" not in said:
        failures.append("the view without a height is not named as left out: " + said)
    counts = colours(render(folder))
    if not (sees(counts, "red", "blue") and hides(counts, "green", "yellow")):
        failures.append("active viewport: the box is not seen from +x, -y: %s" % counts)

    scene, _ = convert(binary, views_drawing(), folder, "--view", "BACKLEFT")
    if angle_between(camera_direction(scene), (-4, 4, 3)) > 1:
        failures.append("BACKLEFT: camera direction off: " + scene)
    expected = 2 * math.degrees(math.atan(18 / 35))
    angle = float(re.search(r"angle (\S+)", scene).group(1))
    if abs(angle - expected) > 0.01:
        failures.append("BACKLEFT: angle %g, not %g" % (angle, expected))
    counts = colours(render(folder))
    if not (sees(counts, "green", "yellow") and hides(counts, "red", "blue")):
        failures.append("BACKLEFT: the box is not seen from -x, +y: %s" % counts)

    scene, _ = convert(binary, views_drawing(), folder, "--view", "FRONT")
    counts = colours(render(folder))
    if not (sees(counts, "blue") and hides(counts, "red", "green", "yellow")):
        failures.append("FRONT: the box is not seen from -y alone: %s" % counts)

    run = subprocess.run([binary, "convert", os.path.join(folder, "drawing.dxf"),
                          os.path.join(folder, "scene.pov"), "--view", "NOSUCH"],
                         capture_output=True, text=True)
    if run.returncode == 0 or "no view named NOSUCH" not in run.stderr:
        failures.append("an unknown view is not refused: " + run.stderr)


def brightness(image, box):
    x0, y0, x1, y1 = box
    values = [sum(image[y][x]) for y in range(y0, y1) for x in range(x0, x1)]
    return sum(values) / len(values)


def check_lights(binary, folder, failures):
    # Seen from (1, -1, 1), the -y side lies left of the middle and the +x
    # side right of it, both below the top.
    left, right = (36, 55, 54, 70), (66, 55, 84, 70)
    cases = [
        ("point light at +x", dict(kind=2, location=(4, 0.5, 0.5)), "right"),
        ("point light at -y", dict(kind=2, location=(0.5, -4, 0.5)), "left"),
        ("spot light from -y", dict(kind=3, location=(0.5, -4, 0.5), target=CENTRE,
                                    hotspot_angle=20, falloff_angle=30), "left"),
        ("spot light from +x", dict(kind=3, location=(4, 0.5, 0.5), target=CENTRE,
                                    hotspot_angle=20, falloff_angle=30), "right"),
        ("distant light from +x", dict(kind=1, location=(9, 0.5, 0.5), target=(8, 0.5, 0.5)),
         "right"),
        ("distant light from -y", dict(kind=1, location=(0.5, -9, 0.5), target=(0.5, -8, 0.5)),
         "left"),
    ]
    for name, light, lit in cases:
        doc = new_drawing(colours=False)
        set_active(doc, (1, -1, 1))
        add_light(doc, **light)
        scene, _ = convert(binary, doc, folder)
        if scene.count("light_source {") != 1:
            failures.append(name + ": not the drawing's light alone: " + scene)
            continue
        keyword = {1: "parallel", 2: None, 3: "spotlight"}[light["kind"]]
        if keyword and keyword not in scene:
            failures.append(name + ": no " + keyword + ": " + scene)
        image = render(folder)
        a, b = brightness(image, left), brightness(image, right)
        if not ((a > 2 * b) if lit == "left" else (b > 2 * a)):
            failures.append("%s: the %s side is not the lit one (left %.0f, right %.0f)"
                            % (name, lit, a, b))
    doc = new_drawing()
    add_light(doc, 2, (4, 0.5, 0.5), on=False)
    scene, said = convert(binary, doc, folder)
    if scene.count("light_source {") != 2 or "light is off" not in said:
        failures.append("a light that is off: not key and fill with a note: " + said + scene)


def check_survey(binary, folder, failures):
    def picture(at):
        doc = new_drawing(at=at)
        set_active(doc, (1, -1, 1), target=(at[0] + 0.5, at[1] + 0.5, at[2] + 0.5))
        add_light(doc, 2, (at[0] + 4, at[1] - 3, at[2] + 5))
        scene, said = convert(binary, doc, folder)
        return scene, said, render(folder)

    _, _, near = picture((0, 0, 0))
    scene, said, far = picture((2500000, 5000000, 100))
    with open(os.path.join(folder, "scene.inc"), newline="") as f:
        objects = f.read()
    if "2500000" in objects or "5000000" in objects or "written less" not in said:
        failures.append("survey: the objects are not written near the origin: " + objects)
    if "// Every coordinate is written less <2500001, 101, 5000001>" not in scene:
        failures.append("survey: the scene does not say its offset: " + scene)
    pixels = sum(near, [])
    differ = sum(1 for a, b in zip(pixels, sum(far, []))
                 if max(abs(x - y) for x, y in zip(a, b)) > 8)
    if differ > len(pixels) // 100:
        failures.append("survey: %d pixels differ from the same box at the origin" % differ)


def main():
    binary = os.path.abspath(sys.argv[1])
    if not shutil.which("povray"):
        print("no POV-Ray: skipped")
        return 77
    failures = []
    folder = tempfile.mkdtemp(prefix="vantorel-views-")
    try:
        for check in (check_views, check_lights, check_survey):
            try:
                check(binary, folder, failures)
            except AssertionError as error:
                failures.append("%s: %s" % (check.__name__, error))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for failure in failures:
        print("FAIL " + failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
