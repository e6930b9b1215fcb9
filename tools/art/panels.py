"""Pause panel and app icon."""
import math

from common import INK, f, lin_grad, mix, rad_grad, rng, svg_doc, text_width, Word
import bubbles
import legend
import pixelfont

PW, PH = 640, 360


def pause_panel():
    """The framed panel without its words (they are painted with the font)."""
    defs = ""
    b = ""
    defs += lin_grad("pbg", [(0, "#3b2590"), (0.55, "#2a1a68"), (1, "#170f3c")])
    defs += lin_grad("pgold", [(0, "#fff08a"), (0.5, "#ffc23a"), (1, "#e08a12")])
    defs += ('<clipPath id="pclip"><rect x="6" y="6" width="%d" height="%d" rx="30"/></clipPath>'
             % (PW - 12, PH - 12))
    b += '<rect x="2" y="2" width="%d" height="%d" rx="34" fill="%s"/>' % (PW - 4, PH - 4, INK)
    b += '<rect x="6" y="6" width="%d" height="%d" rx="30" fill="url(#pbg)"/>' % (PW - 12, PH - 12)
    inner = '<g clip-path="url(#pclip)">'
    # diagonal light rays and soft bubbles in the background
    for i in range(7):
        x = -200 + i * 150
        inner += ('<path d="M %d,0 L %d,0 L %d,%d L %d,%d Z" fill="#ffffff" opacity="0.035"/>'
                  % (x, x + 60, x + 60 + 180, PH, x + 180, PH))
    r = rng(3)
    for i in range(16):
        x, y, rr = r.uniform(0, PW), r.uniform(0, PH), r.uniform(8, 30)
        inner += ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#ffffff" stroke-width="2.5" '
                  'opacity="0.12"/>' % (f(x), f(y), f(rr)))
    inner += '</g>'
    b += inner
    # gold frame with corner studs
    b += ('<rect x="20" y="20" width="%d" height="%d" rx="20" fill="none" stroke="%s" stroke-width="10"/>'
          % (PW - 40, PH - 40, INK))
    b += ('<rect x="20" y="20" width="%d" height="%d" rx="20" fill="none" stroke="url(#pgold)" stroke-width="5"/>'
          % (PW - 40, PH - 40))
    # divider above the resume line
    b += ('<path d="M 120,250 L 520,250" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
          '<path d="M 120,250 L 520,250" stroke="#ffc23a" stroke-width="3" stroke-linecap="round"/>' % INK)
    # a bubble of each element in the four corners of the frame
    for i, (kind, x, y) in enumerate((("fire", 46, 46), ("water", PW - 46, 46),
                                      ("grass", 46, PH - 46), ("fire", PW - 46, PH - 46))):
        d, g = bubbles.bubble_group(kind, 0.25 * i, "pc%d" % i, x, y, 16)
        defs += d
        b += g
    svg, words = controls_card()
    return svg_doc(PW, PH, b + svg, defs), words


# Columns of the controls card: where each player's keys and the pad's buttons stand.
CARD_COLUMNS = {"P1": 290, "P2": 405, "PAD": 535}


def controls_card():
    """The table of the match controls: one row per action, a column for
    each player's keys and one for the pad."""
    svg, words = "", []

    def add(part):
        nonlocal svg
        svg += part[0]
        words.extend(part[1])

    head_y, head_h = 94, 22
    for text, colour, col in ((legend.P1["name"], legend.P1["colour"], "P1"),
                              (legend.P2["name"], legend.P2["colour"], "P2"), ("PAD", "#c9b8ff", "PAD")):
        add(legend.row([("tag", text, colour)], CARD_COLUMNS[col], head_y, head_h, 18, INK, anchor="centre"))
    h, step, top = 24, 30, 126
    for i, (_, long_words, k1, k2, pad) in enumerate(legend.MATCH):
        y = top + i * step
        words.append(Word(long_words, 44, y + h / 2.0, 18, "#e6deff", font="regular"))
        for keys, col, kind in ((k1, "P1", "key"), (k2, "P2", "key"), (pad, "PAD", "pad")):
            add(legend.row([(kind, k) for k in keys], CARD_COLUMNS[col], y, h, 18, INK, gap=5, anchor="centre"))
    return svg, words


def icon_svg():
    """Square app icon: three element bubbles in a rounded tile."""
    defs = ""
    b = ""
    defs += lin_grad("ibg", [(0, "#5a36c0"), (0.6, "#2e1c78"), (1, "#1a1048")])
    defs += rad_grad("iglow", [(0, "#ff9ad8", 0.55), (1, "#ff9ad8", 0)], cx=0.5, cy=0.55, r=0.5)
    b += '<rect x="8" y="8" width="240" height="240" rx="52" fill="%s"/>' % INK
    b += '<rect x="14" y="14" width="228" height="228" rx="46" fill="url(#ibg)"/>'
    b += '<circle cx="128" cy="140" r="110" fill="url(#iglow)"/>'
    for (x, y, s) in ((48, 52, 5), (206, 44, 4), (214, 206, 4.5), (40, 196, 3.5)):
        b += ('<path d="M %s,%s Q %s,%s %s,%s Q %s,%s %s,%s Q %s,%s %s,%s Q %s,%s %s,%s Z" fill="#fff6d0"/>'
              % (f(x), f(y - 2 * s), f(x), f(y), f(x + 2 * s), f(y), f(x), f(y), f(x), f(y + 2 * s),
                 f(x), f(y), f(x - 2 * s), f(y), f(x), f(y), f(x), f(y - 2 * s)))
    for i, (kind, x, y, rad) in enumerate((("grass", 80, 160, 54), ("fire", 176, 160, 54),
                                           ("water", 128, 84, 58))):
        d, g = bubbles.bubble_group(kind, 0.0, "ic%d" % i, x, y, rad)
        defs += d
        b += '<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="0.45" transform="translate(0 6)"/>' % (
            x, y, rad, INK)
        b += g
    return svg_doc(256, 256, b, defs)


def selection_labels(p2_name=None):
    """Marks on the selection backdrop (640x360, shown doubled): a framed
    side for each player around the gun selector the game draws there,
    with how to change it, and how to change the arena and start.
    p2_name replaces "PLAYER 2" (the computer's patch of the backdrop).
    Cells the game draws, in backdrop pixels (window pixels halved): player
    one's gun selector x 68..219, y 56..144; player two's x 369..519;
    the arena selector x 213..389, y 152..240; "Start Game" y 280..305.
    Returns (svg of the frames, words in Pixelify Sans, small lines for
    pixelfont as (text, centre x, top y))."""
    svg, words, small = "", [], []
    for p, cx in ((legend.P1, 143.5), (legend.P2, 444)):
        x0, x1, y0, y1 = cx - 91, cx + 91, 4, 150
        svg += ('<rect x="%s" y="%s" width="%s" height="%s" fill="%s" fill-opacity="0.72" stroke="%s" '
                'stroke-width="2"/>' % (f(x0), f(y0), f(x1 - x0), f(y1 - y0), mix(p["dark"], "#000000", 0.7),
                                        p["colour"]))
        svg += ('<rect x="%s" y="%s" width="%s" height="%s" fill="none" stroke="%s" stroke-width="1"/>'
                % (f(x0 - 1.5), f(y0 - 1.5), f(x1 - x0 + 3), f(y1 - y0 + 3), INK))
        name = p2_name if (p2_name and p is legend.P2) else p["name"]
        words.append(Word(name, cx, 18, 22, p["colour"], font="regular", outline=(INK, 3), anchor="centre"))
        small += [("click a small gun to change", cx, 31), ("pad: D-pad left / right", cx, 42)]
    words.append(Word("VS", 294, 92, 33, "#ffd23f", outline=(INK, 4), anchor="centre"))
    small += [("click an arrow to change the arena", 301, 245), ("pad: LB / RB", 301, 256),
              ("pad: Start", 301, 311)]
    return ('<g shape-rendering="crispEdges">%s</g>' % svg), words, small


# The computer's level, chosen on the selection screen: a panel in player
# two's orange, drawn 1:1 at window (856, 316), 360x180. It is drawn at the
# backdrop's scale (half the window's) and doubled, so its pixels match the
# backdrop's. The game outlines the chosen slot in yellow, 3 pixels inside
# the slot's rectangle.
LEVEL_AT = (856, 316)
LEVEL_W, LEVEL_H = 360, 180
LEVEL_SLOTS = ((926, 356), (926, 396), (926, 436))     # window pixels, each 220x34
LEVEL_SLOT_W, LEVEL_SLOT_H = 220, 34
LEVEL_WORDS = ("EASY", "NORMAL", "HARD")
LEVEL_HINT = "UP/DOWN OR D-PAD, OR CLICK"


def level_panel():
    """Returns (svg at half size, words at full size, small lines for
    pixelfont at half size as (text, centre x, top y)). The frame is the
    one around each player's side of the backdrop; the title is set into
    its top edge and the hint into its bottom edge."""
    W = LEVEL_W // 2
    p = legend.P2
    x0, x1, y0, y1 = 2, W - 2, 10, 84         # the orange line's middle, in backdrop pixels
    cx = W / 2.0
    title = Word("COMPUTER LEVEL", LEVEL_W / 2.0, 2 * y0, 33, p["colour"], font="regular", outline=(INK, 5),
                 anchor="centre")
    top_gap, bottom_gap = title.width / 2.0 + 8, pixelfont.width(LEVEL_HINT) + 8

    def ring(d, colour, width):
        # the frame's outline pushed d outwards, open where the words are set into it
        left, right, top, bottom = x0 - d, x1 + d, y0 - d, y1 + d
        return ('<path d="M %s,%s L %s,%s L %s,%s L %s,%s M %s,%s L %s,%s L %s,%s L %s,%s" fill="none" '
                'stroke="%s" stroke-width="%s"/>'
                % (f(cx - top_gap / 2.0), f(top), f(left), f(top), f(left), f(bottom), f(cx - bottom_gap / 2.0),
                   f(bottom), f(cx + bottom_gap / 2.0), f(bottom), f(right), f(bottom), f(right), f(top),
                   f(cx + top_gap / 2.0), f(top), colour, f(width)))
    svg = ('<rect x="%s" y="%s" width="%s" height="%s" fill="%s" fill-opacity="0.72"/>'
           % (f(x0), f(y0), f(x1 - x0), f(y1 - y0), mix(p["dark"], "#000000", 0.7)))
    svg += ring(1.5, INK, 1) + ring(0, p["colour"], 2)
    words = [title]
    sx, sy = LEVEL_AT
    for i, ((wx, wy), word) in enumerate(zip(LEVEL_SLOTS, LEVEL_WORDS)):
        x, y = (wx - sx) // 2, (wy - sy) // 2
        w, h = LEVEL_SLOT_W // 2, LEVEL_SLOT_H // 2
        assert 2 * x == wx - sx and 2 * y == wy - sy and y0 < y and y + h < y1, "slots lie on the backdrop's pixels"
        svg += ('<rect x="%s" y="%s" width="%d" height="%d" fill="%s" fill-opacity="0.9" stroke="%s" '
                'stroke-width="1"/>' % (f(x + 0.5), f(y + 0.5), w - 1, h - 1, mix(p["dark"], "#000000", 0.55),
                                        p["dark"]))
        # one to three pips: how hard
        for k in range(3):
            svg += ('<rect x="%d" y="%d" width="3" height="3" fill="%s"/>'
                    % (x + 6 + 5 * k, y + 7, p["colour"] if k <= i else mix(p["dark"], "#000000", 0.3)))
        words.append(Word(word, wx - sx + LEVEL_SLOT_W / 2.0, wy - sy + LEVEL_SLOT_H / 2.0, 22, "#f2ecff",
                          font="regular", anchor="centre"))
    small = [(LEVEL_HINT, cx, y1 - 3)]
    return ('<g shape-rendering="crispEdges">%s</g>' % svg), words, small


# The selection screen's keys, drawn by the game centred across the window
# with its top at y 648: under "PAD: START" (backdrop y 311..317, window
# 622..636) and clear of the ringed planet (window x 972 and right).
SELECTION_KEYS_TOP, SELECTION_KEYS_H = 648, 24


def selection_keys():
    """Returns (svg document, words, width)."""
    items = [("key", "left"), ("key", "right"), ("word", "player 1's gun"), ("space", 16),
             ("key", "Enter"), ("word", "start"), ("space", 16),
             ("key", "Esc"), ("word", "or"), ("pad", "B"), ("word", "back")]
    svg, words, w = legend.strip(items, None, SELECTION_KEYS_H, 20, 18, pad=14)
    left = (1280 - w) // 2
    assert SELECTION_KEYS_TOP >= 2 * 318 + 4 and left + w <= 960, "clear of PAD: START and of the ringed planet"
    return svg, words, w


def selection_keys_online():
    """The same strip for an online match, where each computer's arrows step
    its own player's gun, the host's up and down step the arena, and the
    match starts once both players are ready. Returns (svg document, words,
    width)."""
    items = [("key", "left"), ("key", "right"), ("word", "your gun"), ("space", 14),
             ("key", "up"), ("key", "down"), ("word", "arena (host)"), ("space", 14),
             ("key", "Enter"), ("word", "ready"), ("space", 14),
             ("key", "Esc"), ("word", "or"), ("pad", "B"), ("word", "leave")]
    svg, words, w = legend.strip(items, None, SELECTION_KEYS_H, 20, 18, pad=14)
    assert selection_keys_online_left(w) >= 2 * 108, "clear of the green planet"
    return svg, words, w


def selection_keys_online_left(w):
    """Centred under Start Game, or as near as keeps it clear of the ringed
    planet."""
    return min((1280 - w) // 2, 958 - w)


# The demo's banner: two computers play each other behind the title until
# someone presses a key or button. Drawn centred across the window with its
# top at y 668, over the arena's field.
DEMO_TEXT = ("DEMO", "- PRESS ANY KEY OR BUTTON TO PLAY")
DEMO_H, DEMO_TOP = 40, 668


def demo_banner():
    """A small card like the pause card's: ink rim, night-purple face, gold
    line. Returns (svg document, words, width)."""
    size, pad = 22, 22
    # ImageMagick drops a line's leading space, so the second part starts
    # a space's width after the first
    lead = text_width(DEMO_TEXT[0], size) + text_width("A A", size) - text_width("AA", size)
    w = int(math.ceil(text_width(" ".join(DEMO_TEXT), size) + 2 * pad))
    h = DEMO_H
    defs = lin_grad("dbg", [(0, "#3b2590"), (0.55, "#2a1a68"), (1, "#170f3c")])
    defs += lin_grad("dgold", [(0, "#fff08a"), (0.5, "#ffc23a"), (1, "#e08a12")])
    svg = ('<rect x="0" y="0" width="%d" height="%d" rx="12" fill="%s"/>' % (w, h, INK)
           + '<rect x="2" y="2" width="%d" height="%d" rx="10" fill="url(#dbg)"/>' % (w - 4, h - 4)
           + '<rect x="5.5" y="5.5" width="%d" height="%d" rx="7" fill="none" stroke="url(#dgold)" stroke-width="2"/>'
           % (w - 11, h - 11))
    left, cy = pad, h / 2.0
    words = [Word(DEMO_TEXT[0], left, cy, size, "#ffd23f", outline=(INK, 4)),
             Word(DEMO_TEXT[1], left + lead, cy, size, "#ffffff", outline=(INK, 4))]
    assert DEMO_TOP + h <= 720 - 8 and w <= 480, "the banner fits the bottom of the window"
    return svg_doc(w, h, svg, defs), words, w


# The connection's quality in a match played online: a sheet of four 40x32
# frames side by side (good, fair, poor, lost); the game draws one at
# window (1228, 680) with the round trip time in small text to its left.
NET_W, NET_H = 40, 32
NET_LEVELS = (("good", 3, "#3fb84a"), ("fair", 2, "#f2c200"), ("poor", 1, "#e2402a"), ("lost", 0, "#8a84a0"))


def net_quality():
    """Returns the svg document of the whole sheet: in each frame three bars
    rising to the right on a soft dark plate, as many lit as the link is
    good; a lost link has grey bars and a red cross."""
    svg = ""
    for i, (_, lit, colour) in enumerate(NET_LEVELS):
        ox = i * NET_W
        svg += ('<rect x="%s" y="2" width="%s" height="%s" rx="8" fill="#0c0720" opacity="0.62"/>'
                % (f(ox + 2), f(NET_W - 4), f(NET_H - 4)))
        for k, bar_h in enumerate((8, 13, 18)):
            x, y = ox + 8 + k * 9, 25 - bar_h
            on = lit == 0 or k < lit
            face = colour if on else "#4b3f8c"
            svg += ('<rect x="%s" y="%s" width="6" height="%s" rx="1.5" fill="%s" stroke="%s" stroke-width="1.5"/>'
                    % (f(x), f(y), f(bar_h), face, INK))
            if on:
                svg += ('<path d="M %s,%s L %s,%s" stroke="#ffffff" stroke-width="1.2" opacity="0.55" '
                        'stroke-linecap="round"/>' % (f(x + 2), f(y + 2), f(x + 2), f(y + bar_h - 2)))
        if lit == 0:
            cx, cy, r = ox + 27, 11, 5.5
            cross = 'M %s,%s L %s,%s M %s,%s L %s,%s' % (f(cx - r), f(cy - r), f(cx + r), f(cy + r),
                                                        f(cx - r), f(cy + r), f(cx + r), f(cy - r))
            svg += ('<path d="%s" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
                    '<path d="%s" stroke="#e2402a" stroke-width="3" stroke-linecap="round"/>' % (cross, INK, cross))
    return svg_doc(NET_W * len(NET_LEVELS), NET_H, svg)
