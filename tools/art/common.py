"""Shared helpers for the Fizzmoor image generator.

Everything here is deterministic: SVG text is written with fixed number
formatting, pseudo-random numbers come from seeded generators, and the PNG /
JPEG writers strip every time stamp and metadata chunk.
"""
import math
import os
import random
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
IMAGES = os.path.join(ROOT, "assets", "images")
ICONS = os.path.join(ROOT, "packaging", "icons")
FONT_BOLD = os.path.join(ROOT, "assets", "fonts", "PixelifySans-Bold.ttf")
FONT_REGULAR = os.path.join(ROOT, "assets", "fonts", "PixelifySans-Regular.ttf")

CONVERT = "/usr/bin/convert"
RSVG = "/usr/bin/rsvg-convert"

# Shared palette ---------------------------------------------------------
INK = "#1b1236"          # outline colour used everywhere
INK_SOFT = "#2c2156"

WATER = {"dark": "#1450b4", "mid": "#2f8cf4", "light": "#8fe0ff",
         "pale": "#dff8ff"}
GRASS = {"dark": "#17672a", "mid": "#3fb84a", "light": "#a6ea5e",
         "pale": "#e6ffc4"}
FIRE = {"dark": "#a8170c", "mid": "#ff5a1a", "light": "#ffb22e",
        "pale": "#fff27a"}

# Keep ImageMagick from adding anything that changes between runs.
STRIP = ["-strip", "-define", "png:exclude-chunks=date,time,tIME,zTXt,tEXt,iTXt",
         "+set", "date:create", "+set", "date:modify"]


def f(x):
    """Format a number compactly and deterministically for SVG."""
    s = "%.2f" % x
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s == "-0":
        s = "0"
    return s


def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


def svg_doc(w, h, body, defs="", view=None):
    vb = view or "0 0 %s %s" % (f(w), f(h))
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%s" height="%s" viewBox="%s">\n<defs>%s</defs>\n%s\n</svg>\n'
            % (f(w), f(h), vb, defs, body))


def lin_grad(gid, stops, x1=0, y1=0, x2=0, y2=1, units=None):
    u = ' gradientUnits="%s"' % units if units else ""
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                % (f(o), c, f(a)) for o, c, a in _stops(stops))
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s'
            '</linearGradient>' % (gid, f(x1), f(y1), f(x2), f(y2), u, s))


def rad_grad(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
    u = ' gradientUnits="%s"' % units if units else ""
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                % (f(o), c, f(a)) for o, c, a in _stops(stops))
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s"%s>%s'
            '</radialGradient>' % (gid, f(cx), f(cy), f(r), f(fx), f(fy), u, s))


def _stops(stops):
    for st in stops:
        if len(st) == 2:
            yield st[0], st[1], 1
        else:
            yield st


def blur_filter(fid, sd, pad=0.5):
    return ('<filter id="%s" x="-%s" y="-%s" width="%s" height="%s">'
            '<feGaussianBlur stdDeviation="%s"/></filter>'
            % (fid, f(pad), f(pad), f(1 + 2 * pad), f(1 + 2 * pad), f(sd)))


def run(cmd):
    subprocess.run(cmd, check=True)


def render_svg(svg_text, w, h, out_png, tmp):
    """Render SVG text to an RGBA PNG (intermediate, in tmp)."""
    src = os.path.join(tmp, os.path.basename(out_png) + ".svg")
    with open(src, "w") as fh:
        fh.write(svg_text)
    run([RSVG, "-w", str(w), "-h", str(h), "-o", out_png, src])
    return out_png


def save_png(src, dst, alpha=True, extra=()):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    kind = "PNG32:" if alpha else "PNG24:"
    cmd = [CONVERT, src] + list(extra)
    if not alpha:
        cmd += ["-background", "black", "-alpha", "remove", "-alpha", "off"]
    cmd += STRIP + ["-define", "png:compression-level=9", kind + dst]
    run(cmd)


def save_jpeg(src, dst, quality=90, extra=()):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    run([CONVERT, src] + list(extra)
        + ["-background", "black", "-alpha", "remove", "-alpha", "off"]
        + STRIP + ["-sampling-factor", "1x1", "-quality", str(quality),
                   "-interlace", "none", dst])


def write_pam(path, w, h, rgba):
    """rgba: bytearray of w*h*4 bytes."""
    with open(path, "wb") as fh:
        fh.write(("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\n"
                  "TUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h)).encode("ascii"))
        fh.write(bytes(rgba))


def rng(seed):
    return random.Random(seed)


def hexrgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(c1, c2, t):
    a, b = hexrgb(c1), hexrgb(c2)
    return "#%02x%02x%02x" % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


TAU = 2 * math.pi
