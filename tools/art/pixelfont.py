"""Our own 5x7 pixel font for small words in pixel art.

Pixelify Sans needs about 11 pixels a line; at that size its B, 8 and 0
look alike and its spaces vanish. These capitals are drawn cell by cell,
7 pixels high, and stay sharp when the game doubles a picture."""

GLYPHS = {
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "C": ".###. #...# #.... #.... #.... #...# .###.",
    "D": "####. #...# #...# #...# #...# #...# ####.",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "F": "##### #.... #.... ####. #.... #.... #....",
    "G": ".###. #...# #.... #.### #...# #...# .####",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "I": "### .#. .#. .#. .#. .#. ###",
    "J": "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# #...# ##..# #.#.# #..## #...# #...#",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Q": ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".#### #.... #.... .###. ....# ....# ####.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "X": "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    "Z": "##### ....# ...#. ..#.. .#... #.... #####",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    ":": ". # . . . # .",
    "/": "....# ...#. ...#. ..#.. .#... .#... #....",
    "-": "... ... ... ### ... ... ...",
    ",": ".. .. .. .. .. .# #.",
    ".": ". . . . . . #",
    " ": "... ... ... ... ... ... ...",
}
HEIGHT = 7


def _rows(ch):
    return GLYPHS[ch].split()


def width(text):
    """Width in pixels: glyphs one pixel apart."""
    return sum(len(_rows(c)[0]) + 1 for c in text) - 1


def cells(text, x, y):
    """The lit pixels of text with its top-left at (x, y)."""
    out = []
    for c in text:
        rows = _rows(c)
        for dy, row in enumerate(rows):
            out += [(x + dx, y + dy) for dx, v in enumerate(row) if v == "#"]
        x += len(rows[0]) + 1
    return out


def layer(w, h, lines, ink, outline):
    """A transparent w x h RGBA layer (bytearray) with each line of
    (text, centre x, top y) in ink, ringed by a one-pixel outline."""
    out = bytearray(w * h * 4)

    def put(px, py, c):
        if 0 <= px < w and 0 <= py < h:
            out[(py * w + px) * 4:(py * w + px) * 4 + 4] = bytes(c + (255,))
    lit = []
    for text, cx, top in lines:
        lit += cells(text.upper(), int(cx - width(text.upper()) / 2.0), top)
    for (px, py) in lit:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                put(px + dx, py + dy, outline)
    for (px, py) in lit:
        put(px, py, ink)
    return out
