"""Pixel-art rasters painted directly in Python (standard library only):
the space backdrop of the selection screen and the selection arrows."""
import math

from common import hexrgb, rng

# ---------------------------------------------------------------------------
# space backdrop, 640x360, shown doubled without smoothing

SW, SH = 640, 360


def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def _vnoise(x, y, seed):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = _hash(ix, iy, seed)
    b = _hash(ix + 1, iy, seed)
    c = _hash(ix, iy + 1, seed)
    d = _hash(ix + 1, iy + 1, seed)
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy


def _fbm(x, y, seed, octaves=4):
    v, amp, tot = 0.0, 1.0, 0.0
    for o in range(octaves):
        v += amp * _vnoise(x, y, seed + o * 17)
        tot += amp
        x, y, amp = x * 2.03, y * 2.03, amp * 0.5
    return v / tot


def _ramp(colours, t):
    t = min(max(t, 0.0), 0.999)
    n = len(colours) - 1
    i = int(t * n)
    k = t * n - i
    a, b = colours[i], colours[i + 1]
    return tuple(a[j] + (b[j] - a[j]) * k for j in range(3))


def space():
    img = [[(0, 0, 0)] * SW for _ in range(SH)]
    top, bot = hexrgb("#07061a"), hexrgb("#120b2e")
    neb_a = [hexrgb(c) for c in ("#160e36", "#211448", "#2f195e", "#432174", "#5c2a86", "#7e3592",
                                  "#b04a98")]
    neb_b = [hexrgb(c) for c in ("#101a44", "#14345e", "#1b5a7c", "#2a8898", "#4cc0b0")]
    for y in range(SH):
        for x in range(SW):
            # background gradient in a few flat steps
            t = y / float(SH)
            base = tuple(top[j] + (bot[j] - top[j]) * t for j in range(3))
            # nebula: a diagonal band, purple with a teal core
            u = (x - 0.5 * SW) * 0.8 + (y - 0.5 * SH) * 1.4       # across the band
            band = math.exp(-(u / 150.0) ** 2)
            n = _fbm(x / 90.0, y / 90.0, 7)
            m = _fbm(x / 45.0 + 10, y / 45.0, 31, 3)
            v = band * (0.25 + 1.0 * n) * (0.45 + 0.9 * m) - 0.18
            col = base
            if v > 0:
                lv = math.floor(min(v * 1.1, 0.99) * 7) / 7.0    # posterise
                if lv > 0:
                    col = _ramp(neb_a, lv)
            w = band * (_fbm(x / 60.0 + 40, y / 60.0, 53) - 0.52) * 2.6
            if w > 0.15:
                lw = math.floor(min(w, 0.99) * 4) / 4.0
                if lw > 0:
                    c2 = _ramp(neb_b, lw)
                    col = tuple(col[j] * 0.4 + c2[j] * 0.6 for j in range(3))
            img[y][x] = col
    r = rng(99)

    def put(x, y, c, a=1.0):
        if 0 <= x < SW and 0 <= y < SH:
            o = img[y][x]
            img[y][x] = tuple(o[j] + (c[j] - o[j]) * a for j in range(3))

    # stars: tiny dim ones, brighter ones, crosses and sparkles
    for i in range(420):
        x, y = r.randrange(SW), r.randrange(SH)
        put(x, y, r.choice([(110, 110, 160), (150, 140, 200), (120, 160, 190)]))
    for i in range(120):
        x, y = r.randrange(SW), r.randrange(SH)
        put(x, y, r.choice([(255, 255, 255), (255, 240, 200), (200, 230, 255)]))
    for i in range(34):
        x, y = r.randrange(2, SW - 2), r.randrange(2, SH - 2)
        c = r.choice([(255, 255, 255), (255, 236, 170), (190, 225, 255)])
        put(x, y, c)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            put(x + dx, y + dy, c, 0.45)
    for (x, y) in ((120, 24), (300, 300), (470, 20), (600, 200), (24, 200), (200, 320), (420, 120)):
        c = (255, 246, 210)
        put(x, y, (255, 255, 255))
        for k in (1, 2, 3):
            a = 0.8 if k == 1 else (0.5 if k == 2 else 0.25)
            for dx, dy in ((k, 0), (-k, 0), (0, k), (0, -k)):
                put(x + dx, y + dy, c, a)
        for dx, dy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            put(x + dx, y + dy, c, 0.25)

    def planet(cx, cy, rad, pal, bands=None, light=(-0.6, -0.6), craters=(), outline=None):
        lx, ly = light
        lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))
        for y in range(int(cy - rad) - 1, int(cy + rad) + 2):
            for x in range(int(cx - rad) - 1, int(cx + rad) + 2):
                dx, dy = (x + 0.5 - cx) / rad, (y + 0.5 - cy) / rad
                d2 = dx * dx + dy * dy
                if d2 > 1:
                    continue
                nz = math.sqrt(1 - d2)
                lam = max(0.0, dx * lx + dy * ly + nz * lz)
                step = min(len(pal) - 1, int(lam * len(pal) * 0.999))
                c = pal[step]
                if bands:
                    bk = int((dy * 0.9 + dx * 0.25 + 1) * len(bands[0]) * 0.5 + 0.2 * math.sin(dx * 6)) % len(bands[0])
                    bc = bands[min(step, len(bands) - 1)][bk]
                    c = bc
                for (kx, ky, kr) in craters:
                    if (dx - kx) ** 2 + (dy - ky) ** 2 < kr * kr:
                        c = pal[max(0, step - 1)]
                if d2 > (1 - 1.6 / rad) ** 2 and outline:
                    c = outline
                put(x, y, c)

    def ring(cx, cy, rx, ry, tilt, width, col, front):
        ct, st = math.cos(tilt), math.sin(tilt)
        for y in range(int(cy - rx) - 2, int(cy + rx) + 3):
            for x in range(int(cx - rx) - 2, int(cx + rx) + 3):
                px, py = x + 0.5 - cx, y + 0.5 - cy
                u = px * ct + py * st
                v = -px * st + py * ct
                e = (u / rx) ** 2 + (v / ry) ** 2
                inner = (u / (rx - width)) ** 2 + (v / (ry - width * ry / rx)) ** 2
                if e <= 1 and inner >= 1:
                    if (v > 0) == front:
                        shade = col[0] if v > 0 else col[1]
                        if e > 0.86:
                            shade = col[2]
                        put(x, y, shade)

    P = lambda *cs: [hexrgb(c) for c in cs]  # noqa: E731
    # ringed gas giant, lower right
    gcx, gcy, grad_ = 566, 300, 46
    ring(gcx, gcy, 84, 20, -0.32, 11, P("#e8b07a", "#a8704a", "#7a4a3a"), False)
    planet(gcx, gcy, grad_, P("#4a2238", "#8a3a4a", "#d2694e", "#f0a070", "#ffd2a0"),
           bands=[P("#3a1a30", "#4a2238", "#3a1a30", "#4a2238"),
                  P("#6a2a40", "#8a3a4a", "#7a3246", "#9a4650"),
                  P("#c25a48", "#d2694e", "#e07a50", "#c86048"),
                  P("#e89060", "#f0a070", "#f6b27a", "#e8946a"),
                  P("#ffd2a0", "#ffe0b8", "#ffc890", "#ffd8a8")],
           outline=hexrgb("#2a1024"))
    ring(gcx, gcy, 84, 20, -0.32, 11, P("#f2c28a", "#b07a50", "#8a5a40"), True)
    # big teal planet peeking in at the lower left
    planet(34, 338, 74, P("#0b2a3a", "#124a5a", "#1f7a80", "#3ab0a0", "#8ae8c8"),
           bands=[P("#0b2a3a", "#0e3242", "#0b2a3a"),
                  P("#124a5a", "#165666", "#124a5a"),
                  P("#1f7a80", "#248a88", "#1c6e78"),
                  P("#3ab0a0", "#46c0a8", "#34a098"),
                  P("#8ae8c8", "#a8f4d8", "#7adcc0")],
           light=(0.5, -0.7), outline=hexrgb("#061820"))
    # small cratered moon at the top right
    planet(606, 38, 15, P("#3a3658", "#6a6690", "#a6a2c8", "#dcdaf0"),
           craters=((0.2, -0.3, 0.25), (-0.4, 0.25, 0.2), (0.35, 0.45, 0.15)),
           outline=hexrgb("#1a1830"))
    # tiny red world at the top left
    planet(28, 30, 8, P("#4a1420", "#a2303a", "#e2604a", "#ff9a6a"), outline=hexrgb("#200810"))
    # a comet streaking down
    for k in range(26):
        a = max(0.0, 1 - k / 26.0)
        put(330 - k * 2, 40 - k, (200, 240, 255), a)
        put(330 - k * 2 - 1, 40 - k, (150, 200, 255), a * 0.6)
    put(331, 40, (255, 255, 255))
    put(330, 41, (220, 245, 255))
    out = bytearray()
    for y in range(SH):
        for x in range(SW):
            c = img[y][x]
            out += bytes((int(round(min(255, max(0, c[0])))), int(round(min(255, max(0, c[1])))),
                          int(round(min(255, max(0, c[2])))), 255))
    return SW, SH, out


# ---------------------------------------------------------------------------
# selection arrows, designed at 88x88

AW = 88


def _inside(poly, x, y):
    c = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xi = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < xi:
                c = not c
    return c


def arrow(direction):
    """A chunky yellow arrow with a dark outline and a drop shadow."""
    shape = [(12, 31), (44, 31), (44, 11), (79, 44), (44, 77), (44, 57), (12, 57)]
    if direction == "left":
        shape = [(AW - x, y) for x, y in shape]
    inside = [[_inside(shape, x + 0.5, y + 0.5) for x in range(AW)] for y in range(AW)]
    OUT = 4

    def near(x, y, d):
        for yy in range(max(0, y - d), min(AW, y + d + 1)):
            for xx in range(max(0, x - d), min(AW, x + d + 1)):
                if inside[yy][xx] and (xx - x) ** 2 + (yy - y) ** 2 <= d * d + 1:
                    return True
        return False
    outline = [[(not inside[y][x]) and near(x, y, OUT) for x in range(AW)] for y in range(AW)]
    solid = [[inside[y][x] or outline[y][x] for x in range(AW)] for y in range(AW)]
    ink = hexrgb("#1b1236")
    pal_top, pal_mid, pal_low, pal_edge = hexrgb("#fff6b0"), hexrgb("#ffd23f"), hexrgb("#ffab1f"), hexrgb("#e07a10")
    pal_half = hexrgb("#ffc232")
    out = bytearray(AW * AW * 4)
    for y in range(AW):
        for x in range(AW):
            i = (y * AW + x) * 4
            if inside[y][x]:
                # bevel: light band under the top edge, shade over the bottom edge
                c = pal_mid if y <= 46 else pal_half
                if not inside[max(0, y - 4)][x]:
                    c = pal_top
                elif not inside[min(AW - 1, y + 4)][x]:
                    c = pal_low
                if not inside[min(AW - 1, y + 2)][x]:
                    c = pal_edge
                out[i:i + 4] = bytes(c + (255,))
            elif outline[y][x]:
                out[i:i + 4] = bytes(ink + (255,))
            else:
                sx, sy = x - 4, y - 5
                if 0 <= sx < AW and 0 <= sy < AW and solid[sy][sx]:
                    out[i:i + 4] = bytes((10, 6, 24, 130))
    # glossy glint on the shaft
    for gy in (36, 37):
        for gx in range(17, 27 if gy == 36 else 21):
            if direction == "left":
                gx = AW - 1 - gx
            i = (gy * AW + gx) * 4
            out[i:i + 4] = bytes((255, 255, 255, 255))
    return AW, AW, out
