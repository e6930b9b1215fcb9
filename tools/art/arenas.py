"""The three 1280x720 arenas.

Layout shared by all of them: a calm, light band at the top (y 0..140) for
the score digits, an open play field below, a subtle centre line and a base
zone along the left and right edges where the guns stand.
"""
import math

from common import INK, TAU, f, pts, lin_grad, rad_grad, blur_filter, rng, svg_doc, Word, text_width
import legend

W, H = 1280, 720
TOP = 140          # height of the score band
ZONE = 150         # width of the base zone at each side

# The game draws the four scores in the band, each a digit of Pixelify Sans
# Regular at size 100: a 58x120 picture (40x120 for "1") with its ink at
# x 6..52, y 29..92 inside it. Left edges, all at y 10: rounds won by player
# one, points in this round of player one, of player two, rounds won by
# player two.
DIGIT_W, DIGIT_TOP, DIGIT_BOTTOM = 58, 10, 130
ROUNDS_P1, POINTS_P1, POINTS_P2, ROUNDS_P2 = 45, 555, 680, 1180
LABEL_GAP = 10     # between a digit's picture and its label


def clear_of_digits(x0, y0, x1, y1):
    """True when the rectangle (x0..x1, y0..y1) meets no digit picture."""
    return all(x1 <= left or x0 >= left + DIGIT_W or y1 <= DIGIT_TOP or y0 >= DIGIT_BOTTOM
               for left in (ROUNDS_P1, POINTS_P1, POINTS_P2, ROUNDS_P2))


def _band_shadow(gid):
    defs = lin_grad(gid, [(0, "#000000", 0.28), (1, "#000000", 0)])
    body = '<rect x="0" y="%d" width="%d" height="18" fill="url(#%s)"/>' % (TOP, W, gid)
    return defs, body


def _vignette(gid, strength=0.35):
    defs = rad_grad(gid, [(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", strength)],
                    cx=0.5, cy=0.5, r=0.75)
    body = '<rect x="0" y="%d" width="%d" height="%d" fill="url(#%s)"/>' % (TOP, W, H - TOP, gid)
    return defs, body


def score_labels(p2_name=None):
    """Name plates beside the four score digits, never under one: a plate
    points at its digit and says whose it is and what it counts. p2_name
    replaces "PLAYER 2" on player two's plates (the computer's patch); the
    plates keep their size, so only the name changes."""
    svg, words = "", []
    top, h, size = 40, 60, 22
    plates = ((legend.P1, "ROUNDS WON", ROUNDS_P1 + DIGIT_W + LABEL_GAP, "left"),
              (legend.P1, "POINTS THIS ROUND", POINTS_P1 - LABEL_GAP, "right"),
              (legend.P2, "POINTS THIS ROUND", POINTS_P2 + DIGIT_W + LABEL_GAP, "left"),
              (legend.P2, "ROUNDS WON", ROUNDS_P2 - LABEL_GAP, "right"))
    for player, what, edge, side in plates:
        w = max(text_width(player["name"], size, "regular"), text_width(what, size)) + 36
        name = p2_name if (p2_name and player is legend.P2) else player["name"]
        assert text_width(name, size, "regular") + 36 <= w, "the name must fit the plate"
        x = edge if side == "left" else edge - w
        tip = edge - 7 if side == "left" else edge + 7      # the pointer towards the digit
        assert clear_of_digits(min(x, tip), top, max(x + w, tip), top + h), what
        cy = top + h / 2.0
        svg += ('<path d="M %s,%s L %s,%s L %s,%s Z" fill="%s"/>'
                % (f(edge), f(cy - 9), f(tip), f(cy), f(edge), f(cy + 9), INK))
        svg += ('<rect x="%s" y="%s" width="%s" height="%s" rx="10" fill="#ffffff" fill-opacity="0.84" '
                'stroke="%s" stroke-width="2.5"/>' % (f(x), f(top), f(w), f(h), INK))
        svg += ('<rect x="%s" y="%s" width="6" height="%s" rx="3" fill="%s"/>'
                % (f(x + 4 if side == "left" else x + w - 10), f(top + 6), f(h - 12), player["colour"]))
        cx = x + w / 2.0 + (3 if side == "left" else -3)     # clear of the colour stripe
        # the regular weight keeps the "2" open (see legend.tag)
        words.append(Word(name, cx, top + 18, size, player["dark"], font="regular", anchor="centre"))
        words.append(Word(what, cx, top + 42, size, INK, anchor="centre"))
    # "P pause", small, in the gap between the two round scores and below
    # their ink, clear of both digit pictures
    gap_l, gap_r = POINTS_P1 + DIGIT_W, POINTS_P2
    s, ws, w = legend.row([("key", "P"), ("word", "PAUSE")], (gap_l + gap_r) / 2.0, 106, 18, 11, INK,
                          gap=3, anchor="centre")
    assert clear_of_digits((gap_l + gap_r - w) / 2.0 - 4, 103, (gap_l + gap_r + w) / 2.0 + 4, 128), "P pause"
    svg += ('<rect x="%s" y="103" width="%s" height="25" rx="6" fill="#ffffff" fill-opacity="0.84" '
            'stroke="%s" stroke-width="1.5"/>' % (f((gap_l + gap_r - w) / 2.0 - 4), f(w + 8), INK))
    return svg + s, words + ws


def _with_labels(body, defs, p2_name=None):
    svg, words = score_labels(p2_name)
    return svg_doc(W, H, body + svg, defs), words


# ---------------------------------------------------------------------------
def plain(p2_name=None):
    defs = ""
    b = ""
    defs += lin_grad("floor", [(0, "#d9e3f2"), (1, "#b7c6df")])
    defs += lin_grad("band", [(0, "#f4f7fc"), (1, "#e2e9f5")])
    defs += lin_grad("zoneL", [(0, "#9fb4d8"), (1, "#b7c6df", 0)], x1=0, y1=0, x2=1, y2=0)
    defs += lin_grad("zoneR", [(0, "#b7c6df", 0), (1, "#9fb4d8")], x1=0, y1=0, x2=1, y2=0)
    defs += ('<pattern id="stripes" width="28" height="28" patternUnits="userSpaceOnUse" '
             'patternTransform="rotate(45)"><rect width="14" height="28" fill="#ffffff" '
             'opacity="0.16"/></pattern>')
    # floor with a soft checker of big tiles
    b += '<rect width="%d" height="%d" fill="url(#floor)"/>' % (W, H)
    tile = 80
    for ty in range(TOP, H, tile):
        for tx in range(0, W, tile):
            if ((tx // tile) + (ty - TOP) // tile) % 2 == 0:
                b += '<rect x="%d" y="%d" width="%d" height="%d" fill="#ffffff" opacity="0.07"/>' % (
                    tx, ty, tile, tile)
    for tx in range(0, W + 1, tile):
        b += '<path d="M %d.5,%d L %d.5,%d" stroke="#ffffff" stroke-width="2" opacity="0.22"/>' % (tx, TOP, tx, H)
    for ty in range(TOP, H + 1, tile):
        b += '<path d="M 0,%d L %d,%d" stroke="#ffffff" stroke-width="2" opacity="0.22"/>' % (ty, W, ty)
    # base zones
    b += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#zoneL)"/>' % (TOP, ZONE + 40, H - TOP)
    b += '<rect x="%d" y="%d" width="%d" height="%d" fill="url(#zoneR)"/>' % (W - ZONE - 40, TOP, ZONE + 40, H - TOP)
    b += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#stripes)"/>' % (TOP, ZONE, H - TOP)
    b += '<rect x="%d" y="%d" width="%d" height="%d" fill="url(#stripes)"/>' % (W - ZONE, TOP, ZONE, H - TOP)
    for x in (ZONE, W - ZONE):
        b += '<path d="M %d,%d L %d,%d" stroke="#ffffff" stroke-width="6" opacity="0.75"/>' % (x, TOP, x, H)
        b += '<path d="M %d,%d L %d,%d" stroke="#8da2c8" stroke-width="2" opacity="0.9"/>' % (
            x + (4 if x == ZONE else -4), TOP, x + (4 if x == ZONE else -4), H)
    # centre line and circle
    cy = (TOP + H) // 2
    b += ('<path d="M 640,%d L 640,%d" stroke="#ffffff" stroke-width="6" stroke-dasharray="26 18" '
          'opacity="0.8"/>' % (TOP + 12, H))
    b += '<circle cx="640" cy="%d" r="92" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.6"/>' % cy
    b += '<circle cx="640" cy="%d" r="12" fill="#ffffff" opacity="0.7"/>' % cy
    d, v = _vignette("vig", 0.22)
    defs += d
    b += v
    # score band
    b += '<rect width="%d" height="%d" fill="url(#band)"/>' % (W, TOP)
    r = rng(7)
    for i in range(26):
        x = r.uniform(0, W)
        y = r.uniform(10, TOP - 10)
        rr = r.uniform(6, 22)
        b += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#b9c8e2" stroke-width="3" opacity="0.35"/>' % (
            f(x), f(y), f(rr))
    b += '<rect x="0" y="%d" width="%d" height="6" fill="#9fb0cf"/>' % (TOP - 6, W)
    b += '<rect x="0" y="%d" width="%d" height="2" fill="#ffffff" opacity="0.8"/>' % (TOP - 8, W)
    d, s = _band_shadow("bsh")
    defs += d
    b += s
    return _with_labels(b, defs, p2_name)


# ---------------------------------------------------------------------------
def grass(p2_name=None):
    defs = ""
    b = ""
    r = rng(11)
    defs += lin_grad("sky", [(0, "#bfe3f6"), (1, "#eaf7ee")])
    defs += lin_grad("shade", [(0, "#000000", 0), (1, "#0b3a10", 0.25)])
    defs += blur_filter("soft", 6, 0.4)
    defs += blur_filter("tiny", 1.2, 0.4)
    # sky, clouds and far hills
    b += '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, TOP + 20)
    for (cx, cy, s) in ((150, 48, 1.0), (470, 30, 0.8), (860, 56, 1.1), (1130, 28, 0.85)):
        g = ""
        for (dx, dy, rx, ry) in ((0, 0, 60, 20), (-40, 8, 38, 15), (42, 6, 44, 16), (10, -12, 34, 18)):
            g += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff"/>' % (
                f(cx + dx * s), f(cy + dy * s), f(rx * s), f(ry * s))
        b += '<g opacity="0.75" filter="url(#soft)">%s</g>' % g
    hill1 = [(0, 112)]
    for x in range(0, W + 41, 40):
        hill1.append((x, 104 + 12 * math.sin(x / 170.0) + 6 * math.sin(x / 61.0 + 1)))
    b += '<path d="M 0,%d L %s L %d,%d Z" fill="#c3ddb1"/>' % (TOP + 20, pts(hill1), W, TOP + 20)
    hill2 = []
    for x in range(0, W + 41, 40):
        hill2.append((x, 122 + 7 * math.sin(x / 120.0 + 2) + 4 * math.sin(x / 47.0)))
    b += '<path d="M 0,%d L %s L %d,%d Z" fill="#afd29a"/>' % (TOP + 20, pts(hill2), W, TOP + 20)
    # far tree line puffs (pale)
    for i in range(34):
        x = 20 + i * 38 + r.uniform(-8, 8)
        y = 128 + r.uniform(-3, 3)
        b += '<circle cx="%s" cy="%s" r="%s" fill="#9cc888"/>' % (f(x), f(y), f(r.uniform(10, 16)))
    # mowed pitch
    b += '<rect x="0" y="%d" width="%d" height="%d" fill="#6cb14e"/>' % (TOP, W, H - TOP)
    stripe = 80
    for i in range(W // stripe):
        if i % 2:
            b += '<rect x="%d" y="%d" width="%d" height="%d" fill="#63a847"/>' % (i * stripe, TOP, stripe, H - TOP)
    # grass tufts
    tufts = ""
    for i in range(420):
        x = r.uniform(0, W)
        y = r.uniform(TOP + 14, H)
        s = r.uniform(0.7, 1.3)
        col = r.choice(("#57973d", "#5a9e40", "#7cc05c", "#4f8c37"))
        tufts += ('<path d="M %s,%s l %s,%s M %s,%s l %s,%s M %s,%s l %s,%s" stroke="%s" '
                  'stroke-width="2" stroke-linecap="round"/>'
                  % (f(x), f(y), f(-3 * s), f(-7 * s), f(x), f(y), f(0), f(-9 * s),
                     f(x), f(y), f(3 * s), f(-7 * s), col))
    b += '<g opacity="0.7">%s</g>' % tufts
    # a few flowers, only near the edges
    for i in range(40):
        side = i % 2
        x = r.uniform(8, 120) if side == 0 else r.uniform(W - 120, W - 8)
        y = r.uniform(TOP + 30, H - 10)
        col = r.choice(("#ffffff", "#fff27a", "#ffd1e8"))
        for k in range(5):
            a = TAU * k / 5
            b += '<circle cx="%s" cy="%s" r="2.6" fill="%s"/>' % (f(x + 3.4 * math.cos(a)), f(y + 3.4 * math.sin(a)), col)
        b += '<circle cx="%s" cy="%s" r="2" fill="#f2a800"/>' % (f(x), f(y))
    # chalk lines: goal lines, centre line, centre circle
    chalk = ""
    for x in (ZONE, W - ZONE):
        chalk += '<path d="M %d,%d L %d,%d" stroke="#ffffff" stroke-width="6"/>' % (x, TOP + 8, x, H)
    chalk += '<path d="M 640,%d L 640,%d" stroke="#ffffff" stroke-width="6"/>' % (TOP + 8, H)
    cy = (TOP + H) // 2
    chalk += '<circle cx="640" cy="%d" r="92" fill="none" stroke="#ffffff" stroke-width="6"/>' % cy
    chalk += '<circle cx="640" cy="%d" r="8" fill="#ffffff"/>' % cy
    for x, sweep in ((ZONE, 1), (W - ZONE, 0)):
        chalk += ('<path d="M %d,%d A 80,80 0 0 %d %d,%d" fill="none" stroke="#ffffff" stroke-width="6"/>'
                  % (x, cy - 80, sweep, x, cy + 80))
    b += '<g opacity="0.55">%s</g>' % chalk
    # trodden base zones at the edges
    defs += lin_grad("dirtL", [(0, "#b8955a", 0.55), (1, "#b8955a", 0)], x1=0, y1=0, x2=1, y2=0)
    defs += lin_grad("dirtR", [(0, "#b8955a", 0), (1, "#b8955a", 0.55)], x1=0, y1=0, x2=1, y2=0)
    b += '<rect x="0" y="%d" width="110" height="%d" fill="url(#dirtL)"/>' % (TOP, H - TOP)
    b += '<rect x="%d" y="%d" width="110" height="%d" fill="url(#dirtR)"/>' % (W - 110, TOP, H - TOP)
    b += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#shade)"/>' % (TOP, W, H - TOP)
    d, v = _vignette("vig", 0.3)
    defs += d
    b += v
    # hedge edge between band and field
    hedge = []
    for x in range(0, W + 21, 20):
        hedge.append((x, TOP - 4 + 3 * math.sin(x / 13.0) + 2 * math.sin(x / 5.3)))
    b += '<path d="M 0,%d L %s L %d,%d Z" fill="#4f9a3c"/>' % (TOP + 12, pts(hedge), W, TOP + 12)
    b += '<path d="M %s" fill="none" stroke="#8fd06a" stroke-width="3"/>' % pts(hedge)
    d, s = _band_shadow("bsh")
    defs += d
    b += s.replace('y="%d"' % TOP, 'y="%d"' % (TOP + 10))
    return _with_labels(b, defs, p2_name)


# ---------------------------------------------------------------------------
def _hexes(r, size, y0, colours):
    out = ""
    w = math.sqrt(3) * size
    row = 0
    y = y0
    while y < H + size:
        x = (w / 2) * (row % 2) - w / 2
        while x < W + w:
            pp = [(x + size * 0.98 * math.cos(TAU * (k + 0.5) / 6),
                   y + size * 0.98 * math.sin(TAU * (k + 0.5) / 6)) for k in range(6)]
            out += '<polygon points="%s" fill="%s"/>' % (pts(pp), r.choice(colours))
            x += w
        y += size * 1.5
        row += 1
    return out


def _crack(r, x, y, angle, length, step=18):
    p = [(x, y)]
    for _ in range(int(length / step)):
        angle += r.uniform(-0.6, 0.6)
        x += step * math.cos(angle)
        y += step * math.sin(angle)
        p.append((x, y))
    return p


def fire(p2_name=None):
    defs = ""
    b = ""
    r = rng(23)
    defs += lin_grad("sky", [(0, "#f8e8da"), (1, "#f0c8ac")])
    defs += lin_grad("rock", [(0, "#463136"), (1, "#2a1d22")])
    defs += blur_filter("soft", 8, 0.5)
    defs += blur_filter("glow", 5, 0.5)
    defs += blur_filter("glow2", 2, 0.5)
    b += '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, TOP + 20)
    # smoke plume and distant volcano (pale, to keep the band calm)
    smoke = ""
    for i in range(7):
        smoke += '<circle cx="%s" cy="%s" r="%s" fill="#dcc6bc"/>' % (
            f(962 + 14 * i + 6 * i * i), f(42 - 6 * i - (i * i) * 0.3), f(12 + 4 * i))
    b += '<g opacity="0.6" filter="url(#soft)">%s</g>' % smoke
    b += '<path d="M 760,%d L 920,52 Q 960,44 1000,52 L 1180,%d Z" fill="#e2b4a2"/>' % (TOP + 10, TOP + 10)
    b += '<path d="M 926,56 Q 960,50 994,56 L 984,66 Q 960,60 936,66 Z" fill="#f5a070" opacity="0.7"/>'
    b += '<path d="M 100,%d L 260,86 L 330,98 L 420,80 L 560,%d Z" fill="#e6bcaa"/>' % (TOP + 10, TOP + 10)
    ridge = []
    for x in range(0, W + 21, 20):
        ridge.append((x, 118 + 8 * math.sin(x / 90.0) + 5 * math.sin(x / 33.0 + 1)))
    b += '<path d="M 0,%d L %s L %d,%d Z" fill="#d79f8c"/>' % (TOP + 20, pts(ridge), W, TOP + 20)
    # basalt field
    b += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#rock)"/>' % (TOP, W, H - TOP)
    b += '<g opacity="0.55">%s</g>' % _hexes(r, 46, TOP + 30, ("#3f2c31", "#45313a", "#3a282d", "#4a353b", "#352529"))
    defs += lin_grad("rshade", [(0, "#000000", 0.0), (1, "#000000", 0.3)])
    b += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#rshade)"/>' % (TOP, W, H - TOP)
    # glowing lava cracks, kept near the edges and corners
    cracks = []
    for (x, y, a, L) in ((0, 260, 0.3, 160), (0, 560, -0.2, 190), (W, 330, math.pi - 0.3, 170),
                         (W, 610, math.pi + 0.25, 200), (300, H, -1.3, 120), (980, H, -1.8, 130)):
        cracks.append(_crack(r, x, y, a, L))
    cr = ""
    for c in cracks:
        cr += '<path d="M %s" fill="none" stroke="#ff4a10" stroke-width="16" stroke-linejoin="round"/>' % pts(c)
    b += '<g filter="url(#glow)" opacity="0.55">%s</g>' % cr
    for c in cracks:
        b += '<path d="M %s" fill="none" stroke="#1a0f12" stroke-width="8" stroke-linejoin="round" stroke-linecap="round"/>' % pts(c)
        b += '<path d="M %s" fill="none" stroke="#ff7a24" stroke-width="4.5" stroke-linejoin="round" stroke-linecap="round"/>' % pts(c)
        b += '<path d="M %s" fill="none" stroke="#ffe07a" stroke-width="1.4" stroke-linejoin="round"/>' % pts(c)
    # lava seam along the centre line
    seam = [(640, TOP + 6)]
    y = TOP + 6
    while y < H:
        y += 22
        seam.append((640 + r.uniform(-5, 5), y))
    b += '<path d="M %s" fill="none" stroke="#ff5a1a" stroke-width="12" filter="url(#glow)" opacity="0.55"/>' % pts(seam)
    b += '<path d="M %s" fill="none" stroke="#ff7a24" stroke-width="4" opacity="0.85"/>' % pts(seam)
    b += '<path d="M %s" fill="none" stroke="#ffd36a" stroke-width="1.5" opacity="0.9"/>' % pts(seam)
    cy = (TOP + H) // 2
    b += '<circle cx="640" cy="%d" r="92" fill="none" stroke="#ff7a24" stroke-width="4" opacity="0.35"/>' % cy
    # stone base zones with a warm rim
    defs += lin_grad("slabL", [(0, "#20161a", 0.75), (1, "#20161a", 0.25)], x1=0, y1=0, x2=1, y2=0)
    defs += lin_grad("slabR", [(0, "#20161a", 0.25), (1, "#20161a", 0.75)], x1=0, y1=0, x2=1, y2=0)
    b += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#slabL)"/>' % (TOP, ZONE, H - TOP)
    b += '<rect x="%d" y="%d" width="%d" height="%d" fill="url(#slabR)"/>' % (W - ZONE, TOP, ZONE, H - TOP)
    for x in (ZONE, W - ZONE):
        b += '<path d="M %d,%d L %d,%d" stroke="#ff7a24" stroke-width="6" filter="url(#glow2)" opacity="0.6"/>' % (x, TOP, x, H)
        b += '<path d="M %d,%d L %d,%d" stroke="#ffb050" stroke-width="2" opacity="0.7"/>' % (x, TOP, x, H)
    for y in range(TOP + 60, H, 90):
        b += '<path d="M 0,%d L %d,%d M %d,%d L %d,%d" stroke="#150e11" stroke-width="3" opacity="0.6"/>' % (
            y, ZONE - 3, y, W - ZONE + 3, y, W, y)
    d, v = _vignette("vig", 0.35)
    defs += d
    b += v
    # dark rocky ridge between band and field
    edge = []
    for x in range(0, W + 17, 16):
        edge.append((x, TOP - 2 + 4 * math.sin(x / 19.0) + 3 * math.sin(x / 7.1)))
    b += '<path d="M 0,%d L %s L %d,%d Z" fill="#2e2024"/>' % (TOP + 12, pts(edge), W, TOP + 12)
    b += '<path d="M %s" fill="none" stroke="#6a4a48" stroke-width="3"/>' % pts(edge)
    d, s = _band_shadow("bsh")
    defs += d
    b += s.replace('y="%d"' % TOP, 'y="%d"' % (TOP + 10))
    return _with_labels(b, defs, p2_name)
