"""The game's controls as pictures: key caps, pad buttons and player tags,
laid out in rows. The title legend, the pause card and the selection
backdrop all draw from the one table below, so they always agree."""
import math

from common import INK, f, Word, text_width

# Player one is blue and stands left, player two orange and stands right.
P1 = {"name": "PLAYER 1", "short": "P1", "colour": "#3aa6ff", "dark": "#1559c8"}
P2 = {"name": "PLAYER 2", "short": "P2", "colour": "#ffa52e", "dark": "#b4460c"}

# In the match: (short word, long words, player one's keys, player two's keys, pad buttons)
MATCH = [
    ("move", "Move up / down", ("A", "D"), ("J", "L"), ("D-pad",)),
    ("tilt", "Tilt lower / higher", ("Q", "E"), ("U", "O"), ("LB", "RB")),
    ("fire", "Hold, let go: fire", ("W",), ("I",), ("A",)),
    ("element", "Next element", ("S",), ("K",), ("X",)),
]
# Words between the caps, on a dark band.
WORDS = "#f2ecff"

# The pad's "go on" button everywhere: start, pause, resume, next round, start game, restart.
GO_ON = "Start"

# Face buttons in the colours printed on most pads.
FACE = {"A": "#3fb84a", "B": "#e2402a", "X": "#2f8cf4", "Y": "#f2c200"}


# The arrow keys: the font has no arrows, so their caps carry a drawn one,
# pointing this many degrees clockwise from the right.
ARROWS = {"right": 0, "down": 90, "left": 180, "up": 270}


def key_width(label, h):
    """A key cap is square for one letter or an arrow and grows for a word."""
    if label in ARROWS:
        return h
    return max(h, text_width(label, _label_size(h), "regular") + h * 0.55)


def _arrow(cx, cy, h, degrees):
    """A short arrow in ink, centred on (cx, cy), as printed on an arrow key."""
    s = h / 24.0
    return ('<path d="M %s,0 L %s,0 M %s,%s L %s,0 L %s,%s" transform="translate(%s %s) rotate(%d)" fill="none" '
            'stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>'
            % (f(-6 * s), f(6 * s), f(1 * s), f(-5.5 * s), f(6.5 * s), f(1 * s), f(5.5 * s),
               f(cx), f(cy), degrees, INK, f(2.6 * s)))


def _label_size(h):
    """Pixelify Sans is drawn on a grid of 0.091 em: 22 px gives whole 2-pixel cells."""
    return 22 if h >= 28 else (18 if h >= 20 else 11)


def key(x, y, label, h, kind="key"):
    """A key cap ("key") or pad button ("pad") with its top-left at (x, y).
    Returns (svg, words, width)."""
    w = key_width(label, h)
    cx, cy = x + w / 2.0, y + h / 2.0
    size = _label_size(h)
    if kind == "pad" and label in FACE:
        r = h / 2.0
        svg = ('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(cy + 2), f(r), INK)
               + '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="2"/>'
               % (f(cx), f(cy), f(r - 1), FACE[label], INK))
        return svg, [Word(label, cx, cy, size, "#ffffff", font="regular", anchor="centre")], w
    if kind == "pad":
        face, rim, ink, rx = "#3a2e6e", "#a99cf0", "#ffffff", h / 2.0
    else:
        face, rim, ink, rx = "#f6f2ff", "#ffffff", INK, h * 0.22
    svg = ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
           % (f(x), f(y + 3), f(w), f(h), f(rx), INK)
           + '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="2"/>'
           % (f(x + 1), f(y + 1), f(w - 2), f(h - 2), f(rx), face, INK)
           + '<path d="M %s,%s L %s,%s" stroke="%s" stroke-width="1.5" stroke-linecap="round" opacity="0.7"/>'
           % (f(x + rx), f(y + 3), f(x + w - rx), f(y + 3), rim))
    if label in ARROWS:
        return svg + _arrow(cx, cy + 0.5, h, ARROWS[label]), [], w
    return svg, [Word(label, cx, cy + 0.5, size, ink, font="regular", anchor="centre")], w


def tag(x, y, text, h, colour, size=None):
    """A coloured name plate such as "PLAYER 1". Returns (svg, words, width).
    Small words are all in the regular weight: at these sizes the bold
    "2" closes up like an "8" and the bold "c" like an "o"."""
    size = size or _label_size(h)
    w = tag_width(text, h, size)
    svg = ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
           % (f(x), f(y + 3), f(w), f(h), f(h * 0.3), INK)
           + '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="2"/>'
           % (f(x + 1), f(y + 1), f(w - 2), f(h - 2), f(h * 0.3), colour, INK))
    return svg, [Word(text, x + w / 2.0, y + h / 2.0, size, INK, font="regular", anchor="centre")], w


def tag_width(text, h, size=None):
    return text_width(text, size or _label_size(h), "regular") + h * 0.7


def row(items, x, y, h, word_size, word_fill, gap=None, anchor="left"):
    """Lays items out left to right on one line of height h from (x, y).
    Items: ("key", label), ("pad", label), ("tag", text, colour),
    ("word", text) or ("space", pixels). Returns (svg, words, width)."""
    gap = h * 0.22 if gap is None else gap

    def place(x0, draw):
        svg, words, cx = "", [], x0
        for it in items:
            kind = it[0]
            if kind == "space":
                cx += it[1]
                continue
            if kind in ("key", "pad"):
                s, ws, w = key(cx, y, it[1], h, kind) if draw else ("", [], key_width(it[1], h))
            elif kind == "tag":
                s, ws, w = tag(cx, y, it[1], h, it[2]) if draw else ("", [], tag_width(it[1], h))
            else:
                w = text_width(it[1], word_size, "regular")
                s, ws = "", ([Word(it[1], cx, y + h / 2.0, word_size, word_fill, font="regular")] if draw else [])
            svg += s
            words += ws
            cx += w + gap
        return svg, words, cx - gap - x0

    width = place(0, False)[2]
    x0 = x - {"left": 0, "centre": width / 2.0, "right": width}[anchor]
    return place(x0, True)


def keys_then_word(keys, word, kind="key"):
    """[A][D] move: the keys of one action followed by its word."""
    return [(kind, k) for k in keys] + [("word", word), ("space", 8)]


def strip(items, width, height, h, word_size, pad=18, band="#0c0720", opacity=0.62):
    """One line of items (as for row) centred on a soft dark band with
    round ends, in a transparent picture width x height; width None makes
    the picture as wide as the band. Returns (svg document, words, width)."""
    from common import svg_doc
    y = (height - h - 3) // 2 + 1        # the caps' shadow hangs 3 pixels below
    content = row(items, 0, y, h, word_size, WORDS)[2]
    width = width or int(math.ceil(content + 2 * pad))
    assert content + 2 * pad <= width, "the line must fit its band"
    svg, words, _ = row(items, width / 2.0, y, h, word_size, WORDS, anchor="centre")
    back = ('<rect x="%s" y="0" width="%s" height="%d" rx="%d" fill="%s" opacity="%s"/>'
            % (f((width - content) / 2.0 - pad), f(content + 2 * pad), height, height // 2, band, f(opacity)))
    return svg_doc(width, height, back + svg), words, width
