"""Title picture: the word "Fizzmoor" in bubbly letters over a dusk moor."""
import math

from common import INK, f, pts, lin_grad, blur_filter, rng, svg_doc
import bubbles
import guns
import legend

W, H = 1280, 720

# Letter skeletons in units of the cap height (top y=0, baseline y=1,
# x-height top y=0.42). Each letter: (advance width, [path strings]).
X = 0.42
LETTERS = {
    "F": (0.5, ["M 0,1 L 0,0 L 0.5,0", "M 0,0.47 L 0.4,0.47"]),
    "i": (0.0, ["M 0,%s L 0,1" % X, "M 0,0.1 L 0,0.1"]),
    "z": (0.42, ["M 0,%s L 0.42,%s L 0,1 L 0.44,1" % (X, X)]),
    "m": (0.66, ["M 0,1 L 0,%s" % X,
                 "M 0,0.64 C 0,0.34 0.33,0.34 0.33,0.64 L 0.33,1",
                 "M 0.33,0.64 C 0.33,0.34 0.66,0.34 0.66,0.64 L 0.66,1"]),
    "o": (0.5, ["M 0.25,%s A 0.25,0.29 0 1 1 0.2499,%s Z" % (X, X)]),
    "r": (0.36, ["M 0,1 L 0,%s" % X, "M 0,0.68 C 0,0.46 0.18,0.4 0.36,0.46"]),
}

PALETTES = [
    ("#c6f1ff", "#3aa6ff", "#1559c8"),   # water
    ("#e2ff9a", "#58c84a", "#1f8a34"),   # grass
    ("#fff39a", "#ffa52e", "#e2400f"),   # fire
]


def _scaled(path, s, ox, oy):
    """Scale the numbers of a path string by s and offset by (ox, oy)."""
    out = path.replace(",", " , ").split()
    # rebuild: commands keep, coordinate pairs transform; arcs handled apart
    res = []
    i = 0
    cmd = None
    while i < len(out):
        t = out[i]
        if t.isalpha():
            cmd = t
            res.append(t)
            i += 1
            if cmd == "A":
                # rx,ry rot large sweep x,y
                rx, ry = float(out[i]), float(out[i + 2])
                rot, la, sw = out[i + 3], out[i + 4], out[i + 5]
                x, y = float(out[i + 6]), float(out[i + 8])
                res.append("%s,%s %s %s %s %s,%s" % (f(rx * s), f(ry * s), rot, la, sw,
                                                     f(ox + x * s), f(oy + y * s)))
                i += 9
            continue
        if t == ",":
            i += 1
            continue
        x = float(t)
        y = float(out[i + 2])
        res.append("%s,%s" % (f(ox + x * s), f(oy + y * s)))
        i += 3
    return " ".join(res)


def wordmark(word="Fizzmoor", cap=192, gap=0.3, cx=640, top=98):
    """Returns (defs, body) of the bubbly word."""
    sw = 0.205 * cap                     # letter stroke
    total = sum(LETTERS[c][0] for c in word) + gap * (len(word) - 1)
    ox = cx - total * cap / 2.0
    letters = []
    for i, c in enumerate(word):
        adv, paths = LETTERS[c]
        d = " ".join(_scaled(p, cap, ox, top) for p in paths)
        letters.append((d, PALETTES[[0, 1, 2, 0, 1, 2, 0, 1][i % 8]]))
        ox += (adv + gap) * cap
    defs = ""
    for i, (d, pal) in enumerate(letters):
        defs += lin_grad("lf%d" % i, [(0, pal[0]), (0.55, pal[1]), (1, pal[2])],
                         x1=0, y1=top - sw / 2, x2=0, y2=top + cap + sw / 2, units="userSpaceOnUse")
    defs += blur_filter("wglow", 14, 0.3)
    b = ""
    rs = ' fill="none" stroke-linecap="round" stroke-linejoin="round"'
    # soft glow behind the word
    g = "".join('<path d="%s" stroke="#ffe9ff" stroke-width="%s"%s/>' % (d, f(sw + 46), rs)
                for d, _ in letters)
    b += '<g filter="url(#wglow)" opacity="0.45">%s</g>' % g
    # extruded depth
    for k in range(14, 0, -2):
        col = "#140d2b" if k > 2 else INK
        b += "".join('<path d="%s" stroke="%s" stroke-width="%s" transform="translate(0 %d)"%s/>'
                     % (d, col, f(sw + 22), k, rs) for d, _ in letters)
    # outline
    b += "".join('<path d="%s" stroke="%s" stroke-width="%s"%s/>' % (d, INK, f(sw + 22), rs)
                 for d, _ in letters)
    # coloured tubes
    for i, (d, pal) in enumerate(letters):
        b += '<path d="%s" stroke="url(#lf%d)" stroke-width="%s"%s/>' % (d, i, f(sw), rs)
    # inner darker lower edge and glossy highlight following each stroke
    for i, (d, pal) in enumerate(letters):
        b += ('<path d="%s" stroke="%s" stroke-width="%s" opacity="0.35" transform="translate(0 %s)"%s/>'
              % (d, pal[2], f(sw * 0.35), f(sw * 0.3), rs))
        b += ('<path d="%s" stroke="#ffffff" stroke-width="%s" opacity="0.75" transform="translate(%s %s)"%s/>'
              % (d, f(sw * 0.22), f(-sw * 0.12), f(-sw * 0.2), rs))
    return defs, b


# The night sky over the moor, top to bottom; the menus' backdrops share it.
SKY = [(0, "#1a1246"), (0.35, "#3a2486"), (0.62, "#8a3fa8"), (0.78, "#e0709a"), (1, "#ffb38a")]


def hill(base, amp, seed, colour, step=40):
    """A rolling line of moor from height base down to the bottom edge."""
    rr = rng(seed)
    p = []
    ph = rr.uniform(0, 6)
    for x in range(-40, W + 81, step):
        p.append((x, base + amp * math.sin(x / 210.0 + ph) + amp * 0.4 * math.sin(x / 77.0 + ph * 2)))
    return '<path d="M -40,%d L %s L %d,%d Z" fill="%s"/>' % (H, pts(p), W + 80, H, colour)


def build():
    r = rng(5)
    defs = ""
    b = ""
    defs += lin_grad("tsky", SKY, y2=1)
    defs += blur_filter("haze", 10, 0.3)
    b += '<rect width="%d" height="%d" fill="url(#tsky)"/>' % (W, H)
    # stars
    for i in range(110):
        x, y = r.uniform(0, W), r.uniform(0, 330)
        s = r.choice((1.2, 1.6, 2.2))
        b += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="%s"/>' % (
            f(x), f(y), f(s), f(r.uniform(0.35, 0.9)))
    for (x, y) in ((90, 60), (1190, 90), (300, 30), (1010, 40), (640, 380)):
        b += ('<path d="M %d,%d L %d,%d L %d,%d L %d,%d Z M %d,%d L %d,%d L %d,%d L %d,%d Z" '
              'fill="#fff6d0" opacity="0.9"/>' % (x, y - 9, x + 2, y, x, y + 9, x - 2, y,
                                                   x - 9, y, x, y - 2, x + 9, y, x, y + 2))
    # big soft background bubbles
    for i in range(14):
        x, y, rr = r.uniform(0, W), r.uniform(20, 460), r.uniform(20, 70)
        b += ('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="0.05" stroke="#ffffff" '
              'stroke-opacity="0.22" stroke-width="3"/>' % (f(x), f(y), f(rr)))
        b += ('<path d="M %s,%s A %s,%s 0 0 1 %s,%s" fill="none" stroke="#ffffff" stroke-opacity="0.35" '
              'stroke-width="4" stroke-linecap="round"/>'
              % (f(x - rr * 0.6), f(y - rr * 0.1), f(rr * 0.6), f(rr * 0.6), f(x - rr * 0.1), f(y - rr * 0.6)))
    # moor hills, far to near
    b += hill(420, 18, 1, "#6b3a8e")
    b += hill(452, 14, 2, "#4a2a78")
    b += hill(478, 10, 3, "#2c1b56")
    defs += lin_grad("near", [(0, "#22164a"), (1, "#120b2c")])
    b += hill(500, 8, 4, "url(#near)")
    # heather tufts on the near hill edges (outside the text band)
    for i in range(60):
        x = r.uniform(0, W)
        y = r.uniform(640, 710)
        b += '<circle cx="%s" cy="%s" r="%s" fill="#3a2470" opacity="0.8"/>' % (f(x), f(y), f(r.uniform(4, 9)))
        if r.random() < 0.5:
            b += '<circle cx="%s" cy="%s" r="2.5" fill="#c77dff" opacity="0.7"/>' % (f(x + 2), f(y - 4))
    # two guns on the hill crests, facing each other
    for name, x, flip, pid in (("water_gun", 150, False, "tl"), ("duck", 1130, True, "tr")):
        gw, gh, gdefs, gbody = guns.GUNS[name](pid)
        defs += gdefs
        sc = 1.35
        tr = "translate(%s %s) scale(%s %s) translate(%s %s)" % (
            f(x), f(428), f(-sc if flip else sc), f(sc), f(-gw / 2), f(-gh / 2))
        b += '<ellipse cx="%d" cy="512" rx="70" ry="10" fill="#0c0720" opacity="0.5"/>' % x
        b += '<g transform="%s">%s</g>' % (tr, gbody)
    # element bubbles drifting around the title
    placed = [("water", 0.0, 255, 420, 26), ("fire", 0.25, 330, 385, 20), ("grass", 0.5, 405, 432, 17),
              ("fire", 0.5, 1030, 420, 26), ("water", 0.75, 955, 385, 20), ("grass", 0.25, 880, 432, 17),
              ("water", 0.375, 48, 190, 30), ("grass", 0.625, 1236, 215, 30), ("fire", 0.125, 60, 330, 20),
              ("grass", 0.875, 250, 36, 20), ("fire", 0.875, 1222, 330, 22), ("water", 0.5, 1040, 36, 20),
              ("water", 0.1, 640, 428, 30), ("grass", 0.3, 560, 418, 18), ("fire", 0.7, 720, 418, 18)]
    for i, (kind, ph, x, y, rad) in enumerate(placed):
        d, g = bubbles.bubble_group(kind, ph, "tb%d" % i, x, y, rad)
        defs += d
        b += g
    d, g = wordmark()
    defs += d
    b += g
    svg, words = controls_legend()
    return svg_doc(W, H, b + svg, defs), words


def controls_legend():
    """Both players' keys and the pad's buttons, in three rows below the
    place where the game draws "Press Space to Start!": Pixelify Sans Bold
    90 at (130, 490), a 1010x108 picture."""
    top, h, step = 608, 28, 35
    assert top - 6 >= 490 + 108, "the legend must stay below the prompt"
    svg = ('<rect x="14" y="%d" width="%d" height="%d" rx="14" fill="#0c0720" opacity="0.72" '
           'stroke="#8a6ad8" stroke-opacity="0.6" stroke-width="2"/>' % (top - 6, W - 28, H - top - 2))
    words = []
    word = "#f2ecff"

    def add(items, x, y, anchor):
        nonlocal svg
        s, ws, _ = legend.row(items, x, y, h, 20, word, anchor=anchor)
        svg += s
        words.extend(ws)

    for p, keys, cx in ((legend.P1, 2, W * 0.25), (legend.P2, 3, W * 0.75)):
        items = [("tag", p["short"], p["colour"]), ("space", 4)]
        for m in legend.MATCH:
            items += legend.keys_then_word(m[keys], m[0])
        add(items, cx, top, "centre")
    pads = [("tag", "PADS", "#c9b8ff"), ("space", 4)]
    for m in legend.MATCH:
        pads += legend.keys_then_word(m[4], m[0], "pad")
    pads += [("pad", legend.GO_ON), ("word", "start, pause, go on")]
    add(pads, W / 2.0, top + step, "centre")
    screens = [("key", "Space"), ("word", "start"), ("space", 18), ("key", "P"), ("word", "pause"),
               ("space", 18), ("key", "N"), ("word", "resume / next round"), ("space", 18),
               ("word", "mouse: pick guns and arena")]
    add(screens, W / 2.0, top + 2 * step, "centre")
    return svg, words


# The title menu's four buttons, drawn by the game: 190x44 each at x 242,
# 444, 646 and 848, y 410; the strip below them teaches how to use them.
MENU_LEFT, MENU_RIGHT, MENU_BOTTOM = 242, 848 + 190, 410 + 44
HINTS_W, HINTS_H, HINTS_TOP = MENU_RIGHT - MENU_LEFT, 26, 460


def menu_hints():
    """How to use the title menu, in one line of key caps and pad buttons on
    a soft dark band, in a strip as wide as the row of buttons above it, between
    them and "Press Space to Start!" (drawn at (130, 490))."""
    assert MENU_BOTTOM <= HINTS_TOP and HINTS_TOP + HINTS_H <= 490, "the hints must sit between menu and prompt"
    items = [("key", "left"), ("key", "right"), ("word", "or"), ("pad", "D-pad"), ("word", "choose"),
             ("space", 26), ("key", "Enter"), ("word", "or"), ("pad", "A"), ("word", "go"),
             ("space", 26), ("key", "Space"), ("word", "local duel")]
    svg, words, _ = legend.strip(items, HINTS_W, HINTS_H, 22, 18)
    return svg, words
