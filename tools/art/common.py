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


# Words painted with our own fonts ---------------------------------------
# rsvg-convert would pick a system font for SVG text, so every word in a
# picture is painted afterwards by ImageMagick with the game's own font.
FONTS = {"bold": FONT_BOLD, "regular": FONT_REGULAR}
# Pixelify Sans: ascent 0.92 em, capitals 0.643 em tall starting 0.289 em
# below the top of the line that ImageMagick places.
CAP_TOP, CAP_HEIGHT = 0.289, 0.643
_widths = {}


def text_width(text, size, font="bold"):
    """Advance width in pixels of one line of text, as ImageMagick lays it out."""
    key = (text, size, font)
    if key not in _widths:
        out = subprocess.run([CONVERT, "-font", FONTS[font], "-pointsize", str(size), "label:" + text,
                              "-format", "%w", "info:"], check=True, capture_output=True, text=True)
        _widths[key] = int(out.stdout)
    return _widths[key]


class Word:
    """One line of text: (x, cy) is where the line starts (anchor "left"),
    its middle ("centre") or where it ends ("right"), cy the middle of its
    capitals."""

    def __init__(self, text, x, cy, size, fill, font="bold", anchor="left", outline=None, shadow=None):
        self.text, self.size, self.fill, self.font = text, size, fill, font
        self.outline, self.shadow = outline, shadow          # (colour, width), (colour, dx, dy)
        w = text_width(text, size, font)
        self.left = x - {"left": 0, "centre": w / 2.0, "right": w}[anchor]
        self.top = cy - (CAP_TOP + CAP_HEIGHT / 2.0) * size
        self.width = w

    def args(self):
        def at(dx=0, dy=0):
            return "%+d%+d" % (int(round(self.left + dx)), int(round(self.top + dy)))
        a = ["-font", FONTS[self.font], "-pointsize", str(self.size)]
        if self.shadow:
            c, dx, dy = self.shadow
            a += ["-fill", c, "-stroke", c, "-strokewidth", str(self.outline[1] if self.outline else 0),
                  "-annotate", at(dx, dy), self.text]
        if self.outline:
            c, w = self.outline
            a += ["-fill", c, "-stroke", c, "-strokewidth", str(w), "-annotate", at(), self.text]
        a += ["-stroke", "none", "-fill", self.fill, "-annotate", at(), self.text]
        return a


def paint_words(src, dst, words, crisp=False):
    """Paints the words onto the picture src, writing dst (intermediate)."""
    cmd = [CONVERT, src, "-gravity", "NorthWest"]
    if crisp:
        cmd.append("+antialias")
    for w in words:
        cmd += w.args()
    run(cmd + [dst])
