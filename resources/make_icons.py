#!/usr/bin/env python3
"""Draws the program's icons from one shape list into PNG and SVG files.

usage: python3 make_icons.py [OUTDIR]   (standard library only)

Each icon is drawn on a 64 x 64 grid: polygons, circles and thick lines with
flat colours or a radial gradient, rasterised with 4 x 4 samples a pixel."""

import math
import os
import struct
import sys
import zlib

INK = (0x1F, 0x4E, 0x9C, 255)
PAPER = (0xF8, 0xFA, 0xFF, 255)
EDGE = (0x5A, 0x6B, 0x85, 255)
SHADOW = (0, 0, 0, 70)
FOLDER = (0xE8, 0xA8, 0x2C, 255)
FOLDER_BACK = (0xC9, 0x86, 0x16, 255)
ARROW = (0x2E, 0x9E, 0x4F, 255)
# A sphere lit from the upper left, as a ray tracer would show it.
SPHERE = ("radial", (-0.35, -0.4), [(0.0, (0xFF, 0xD6, 0xC8, 255)), (0.45, (0xE0, 0x3C, 0x2A, 255)),
                                    (1.0, (0x7A, 0x12, 0x0C, 255))])


def sheet(x, y, w, h, lines=True):
    fold = w * 0.3
    shapes = [("poly", [(x, y), (x + w - fold, y), (x + w, y + fold), (x + w, y + h), (x, y + h)],
               PAPER, EDGE),
              ("poly", [(x + w - fold, y), (x + w - fold, y + fold), (x + w, y + fold)],
               (0xD8, 0xDF, 0xEC, 255), EDGE)]
    if lines:
        # A little plan: a wall outline and a diagonal.
        m = w * 0.18
        shapes += [("line", (x + m, y + h * 0.42), (x + w - m, y + h * 0.42), 2.2, INK),
                   ("line", (x + m, y + h * 0.42), (x + m, y + h - m), 2.2, INK),
                   ("line", (x + w - m, y + h * 0.42), (x + w - m, y + h - m), 2.2, INK),
                   ("line", (x + m, y + h - m), (x + w - m, y + h - m), 2.2, INK),
                   ("line", (x + m, y + h - m), (x + w - m, y + h * 0.42), 1.6, INK)]
    return shapes


def sphere(cx, cy, r):
    return [("ellipse", (cx + r * 0.15, cy + r * 0.92), (r * 0.95, r * 0.28), SHADOW, None),
            ("ellipse", (cx, cy), (r, r), SPHERE, None)]


ICONS = {
    # The program: a drawing and the rendered ball it becomes.
    "vantorel": sheet(6, 4, 38, 48) + sphere(43, 40, 17),
    # Read: a drawing coming out of an open folder.
    "read": [("poly", [(4, 20), (22, 20), (26, 14), (60, 14), (60, 56), (4, 56)], FOLDER_BACK, None)]
    + sheet(14, 4, 34, 40)
    + [("poly", [(2, 30), (56, 30), (62, 58), (8, 58)], FOLDER, (0x9A, 0x62, 0x0A, 255))],
    # Convert: drawing, arrow, ball.
    "convert": sheet(1, 14, 24, 32)
    + [("line", (27, 30), (35, 30), 5, ARROW),
       ("poly", [(33, 22.5), (42, 30), (33, 37.5)], ARROW, None)]
    + sphere(52.5, 30, 10.5),
}


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def gradient_colour(fill, shape, px, py):
    _, (fx, fy), stops = fill
    (cx, cy), (rx, ry) = shape[1], shape[2]
    # Distance from the highlight, scaled so the far rim is 1.
    hx, hy = cx + fx * rx, cy + fy * ry
    d = math.hypot((px - hx) / rx, (py - hy) / ry) / (1 + math.hypot(fx, fy))
    d = min(max(d, 0.0), 1.0)
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if d <= t1:
            return lerp(c0, c1, (d - t0) / (t1 - t0) if t1 > t0 else 0)
    return stops[-1][1]


def inside_poly(points, x, y):
    hit = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def segment_distance(a, b, x, y):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = ((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - a[0] - t * dx, y - a[1] - t * dy)


def edge_distance(points, x, y):
    return min(segment_distance(p, q, x, y) for p, q in zip(points, points[1:] + points[:1]))


def layers(shape):
    """(test, colour) pairs in painting order for one shape."""
    kind = shape[0]
    if kind == "poly":
        points, fill, stroke = shape[1], shape[2], shape[3]
        out = [(lambda x, y: inside_poly(points, x, y), lambda x, y: fill)]
        if stroke:
            out.append((lambda x, y: edge_distance(points, x, y) <= 0.6, lambda x, y: stroke))
        return out
    if kind == "ellipse":
        (cx, cy), (rx, ry), fill = shape[1], shape[2], shape[3]
        colour = ((lambda x, y: gradient_colour(fill, shape, x, y)) if fill[0] == "radial"
                  else (lambda x, y: fill))
        return [(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, colour)]
    if kind == "line":
        a, b, width, colour = shape[1], shape[2], shape[3], shape[4]
        return [(lambda x, y: segment_distance(a, b, x, y) <= width / 2, lambda x, y: colour)]
    raise ValueError(kind)


def bounds(shape):
    if shape[0] == "poly":
        xs, ys = [p[0] for p in shape[1]], [p[1] for p in shape[1]]
        return min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1
    if shape[0] == "ellipse":
        (cx, cy), (rx, ry) = shape[1], shape[2]
        return cx - rx, cy - ry, cx + rx, cy + ry
    a, b, w = shape[1], shape[2], shape[3]
    return min(a[0], b[0]) - w, min(a[1], b[1]) - w, max(a[0], b[0]) + w, max(a[1], b[1]) + w


def over(dst, src, cover):
    a = src[3] / 255 * cover
    out_a = a + dst[3] * (1 - a)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = [(src[i] * a + dst[i] * dst[3] * (1 - a)) / out_a for i in range(3)]
    return (rgb[0], rgb[1], rgb[2], out_a)


def rasterise(shapes, size, samples=4):
    scale = size / 64
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    offsets = [(i + 0.5) / samples for i in range(samples)]
    for shape in shapes:
        bx0, by0, bx1, by1 = bounds(shape)
        for test, colour in layers(shape):
            for py in range(max(0, int(by0 * scale)), min(size, int(by1 * scale) + 2)):
                row = pixels[py]
                for px in range(max(0, int(bx0 * scale)), min(size, int(bx1 * scale) + 2)):
                    hits, acc = 0, [0.0, 0.0, 0.0, 0.0]
                    for oy in offsets:
                        for ox in offsets:
                            x, y = (px + ox) / scale, (py + oy) / scale
                            if test(x, y):
                                c = colour(x, y)
                                hits += 1
                                for i in range(4):
                                    acc[i] += c[i]
                    if hits:
                        c = tuple(v / hits for v in acc)
                        row[px] = over(row[px], c, hits / samples ** 2)
    return pixels


def write_png(path, pixels):
    size = len(pixels)
    def byte(v):
        return int(round(min(max(v, 0), 255)))

    # Pixels hold colour in 0..255 and coverage in 0..1.
    raw = b"".join(b"\0" + bytes(byte(v) for p in row for v in (p[0], p[1], p[2], p[3] * 255))
                   for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg_colour(c):
    return "#%02x%02x%02x" % c[:3], c[3] / 255


def write_svg(path, shapes):
    body, defs = [], []
    for n, shape in enumerate(shapes):
        kind = shape[0]
        if kind == "poly":
            colour, alpha = svg_colour(shape[2])
            stroke = ""
            if shape[3]:
                s, _ = svg_colour(shape[3])
                stroke = ' stroke="%s" stroke-width="1.2" stroke-linejoin="round"' % s
            points = " ".join("%g,%g" % p for p in shape[1])
            body.append('<polygon points="%s" fill="%s" fill-opacity="%g"%s/>' % (points, colour, alpha, stroke))
        elif kind == "ellipse":
            (cx, cy), (rx, ry), fill = shape[1], shape[2], shape[3]
            if fill[0] == "radial":
                _, (fx, fy), stops = fill
                stop_text = "".join('<stop offset="%g" stop-color="%s"/>' % (t, svg_colour(c)[0]) for t, c in stops)
                r = 0.5 * (1 + math.hypot(fx, fy))
                defs.append('<radialGradient id="g%d" cx="%g" cy="%g" fx="%g" fy="%g" r="%g">%s</radialGradient>'
                            % (n, 0.5 + fx / 2, 0.5 + fy / 2, 0.5 + fx / 2, 0.5 + fy / 2, r, stop_text))
                paint = 'fill="url(#g%d)"' % n
            else:
                colour, alpha = svg_colour(fill)
                paint = 'fill="%s" fill-opacity="%g"' % (colour, alpha)
            body.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" %s/>' % (cx, cy, rx, ry, paint))
        else:
            a, b, width, colour = shape[1], shape[2], shape[3], shape[4]
            body.append('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
                        % (a[0], a[1], b[0], b[1], svg_colour(colour)[0], width))
    with open(path, "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n')
        if defs:
            out.write("<defs>%s</defs>\n" % "".join(defs))
        out.write("\n".join(body) + "\n</svg>\n")


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    sizes = {"vantorel": [64, 256], "read": [64], "convert": [64]}
    for name, shapes in ICONS.items():
        for size in sizes[name]:
            suffix = "" if size == 64 else "-%d" % size
            write_png(os.path.join(outdir, "%s%s.png" % (name, suffix)), rasterise(shapes, size))
    write_svg(os.path.join(outdir, "vantorel.svg"), ICONS["vantorel"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
