"""Backdrops of the options and online screens: the title's night sky over
the moor, and on it a large card framed like the pause card, with the
screen's title set into the frame's top edge and its keys into the bottom
edge. The game draws the rows, menus and values on the card, so the card's
middle stays a calm, gently shaded colour."""
from common import INK, f, lin_grad, rng, svg_doc, Word
import bubbles
import legend
import title

W, H = 1280, 720
CARD = (120, 20, 1160, 700)           # left, top, right, bottom
FRAME = (140, 55, 1140, 680)          # the gold line's middle: through the title and through the keys
TITLE_CY, HINT_TOP, HINT_H = 55, 668, 24


def _sky(seed):
    """The title picture's sky, stars, bubbles and moor, without the word."""
    r = rng(seed)
    defs = lin_grad("msky", title.SKY, y2=1)
    b = '<rect width="%d" height="%d" fill="url(#msky)"/>' % (W, H)
    for i in range(120):
        x, y = r.uniform(0, W), r.uniform(0, 380)
        b += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="%s"/>' % (
            f(x), f(y), f(r.choice((1.2, 1.6, 2.2))), f(r.uniform(0.35, 0.9)))
    for (x, y) in ((60, 120), (1222, 70), (1200, 300), (72, 380)):
        b += ('<path d="M %d,%d L %d,%d L %d,%d L %d,%d Z M %d,%d L %d,%d L %d,%d L %d,%d Z" '
              'fill="#fff6d0" opacity="0.9"/>' % (x, y - 9, x + 2, y, x, y + 9, x - 2, y,
                                                   x - 9, y, x, y - 2, x + 9, y, x, y + 2))
    b += title.hill(420, 18, 1, "#6b3a8e") + title.hill(452, 14, 2, "#4a2a78") + title.hill(478, 10, 3, "#2c1b56")
    defs += lin_grad("mnear", [(0, "#22164a"), (1, "#120b2c")])
    b += title.hill(500, 8, 4, "url(#mnear)")
    # element bubbles drifting up beside the card
    for i, (kind, ph, x, y, rad) in enumerate((("water", 0.0, 58, 230, 30), ("fire", 0.5, 40, 470, 20),
                                               ("grass", 0.25, 70, 610, 24), ("grass", 0.75, 1226, 200, 28),
                                               ("water", 0.375, 1238, 430, 20), ("fire", 0.125, 1214, 600, 26))):
        d, g = bubbles.bubble_group(kind, ph, "mb%d" % i, x, y, rad)
        defs += d
        b += g
    return defs, b


def _card(title_w, hint_w):
    """The card and its gold frame, open for the title (title_w wide) and
    the keys (hint_w wide)."""
    x0, y0, x1, y1 = CARD
    defs = lin_grad("mbg", [(0, "#3b2590"), (0.55, "#2a1a68"), (1, "#170f3c")])
    defs += lin_grad("mgold", [(0, "#fff08a"), (0.5, "#ffc23a"), (1, "#e08a12")])
    defs += ('<clipPath id="mclip"><rect x="%d" y="%d" width="%d" height="%d" rx="30"/></clipPath>'
             % (x0 + 4, y0 + 4, x1 - x0 - 8, y1 - y0 - 8))
    b = '<rect x="%d" y="%d" width="%d" height="%d" rx="34" fill="#0c0720" opacity="0.55"/>' % (
        x0 + 5, y0 + 7, x1 - x0, y1 - y0)
    b += '<rect x="%d" y="%d" width="%d" height="%d" rx="34" fill="%s"/>' % (x0, y0, x1 - x0, y1 - y0, INK)
    b += '<rect x="%d" y="%d" width="%d" height="%d" rx="30" fill="url(#mbg)"/>' % (
        x0 + 4, y0 + 4, x1 - x0 - 8, y1 - y0 - 8)
    # faint diagonal light, as on the pause card
    rays = ""
    for i in range(9):
        x = x0 - 300 + i * 190
        rays += ('<path d="M %d,%d L %d,%d L %d,%d L %d,%d Z" fill="#ffffff" opacity="0.022"/>'
                 % (x, y0, x + 80, y0, x + 80 + 340, y1, x + 340, y1))
    b += '<g clip-path="url(#mclip)">%s</g>' % rays
    fx0, fy0, fx1, fy1 = FRAME
    cx, rr = (fx0 + fx1) / 2.0, 20
    tg, hg = title_w / 2.0 + 22, hint_w / 2.0 + 10
    # each half: from the gap under the title round the top corner, down the
    # side and round the bottom corner to the gap for the keys; when that
    # gap leaves only a stub of the bottom edge, the side ends in the corner's bubble
    bottom = (cx - hg) - (fx0 + rr) >= 24
    d = ""
    for side in (1, -1):
        x_edge = cx + side * (fx1 - cx)
        d += 'M %s,%s L %s,%s A %d,%d 0 0 %d %s,%s L %s,%s' % (
            f(cx + side * tg), f(fy0), f(x_edge - side * rr), f(fy0), rr, rr, 1 if side > 0 else 0,
            f(x_edge), f(fy0 + rr), f(x_edge), f(fy1 - rr))
        if bottom:
            d += ' A %d,%d 0 0 %d %s,%s L %s,%s' % (rr, rr, 1 if side > 0 else 0, f(x_edge - side * rr), f(fy1),
                                                   f(cx + side * hg), f(fy1))
        d += ' '
    b += '<path d="%s" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % (d, INK)
    b += '<path d="%s" fill="none" stroke="url(#mgold)" stroke-width="5" stroke-linecap="round"/>' % d
    # a bubble of each element on the frame's corners
    for i, (kind, x, y) in enumerate((("fire", fx0 + 6, fy0 + 6), ("water", fx1 - 6, fy0 + 6),
                                      ("grass", fx0 + 6, fy1 - 6), ("fire", fx1 - 6, fy1 - 6))):
        dd, g = bubbles.bubble_group(kind, 0.25 * i, "mc%d" % i, x, y, 13)
        defs += dd
        b += g
    return defs, b


def backdrop(name, hint_items, extra=None):
    """A menu screen's backdrop: the card titled name, the keys of
    hint_items along its bottom edge, and extra (svg, words) on the card.
    Returns (svg document, words)."""
    heading = Word(name, W / 2.0, TITLE_CY, 55, "#ffffff", anchor="centre", outline=(INK, 12),
                   shadow=("#120b2c", 5, 6))
    # key caps 21 tall, their shadow 3 below: y 668..692
    keys, hint_words, hint_w = legend.row(hint_items, W / 2.0, HINT_TOP, HINT_H - 3, 18, legend.WORDS,
                                          anchor="centre")
    sky_defs, sky = _sky(17)
    pad = 12
    card_defs, card = _card(heading.width, hint_w + 2 * pad)
    band = ('<rect x="%s" y="%d" width="%s" height="%d" rx="%d" fill="#0c0720" opacity="0.62"/>'
            % (f(W / 2.0 - hint_w / 2.0 - pad), HINT_TOP, f(hint_w + 2 * pad), HINT_H, HINT_H // 2))
    # the frame's bottom corners and their bubbles stay clear of the keys
    assert W / 2.0 + hint_w / 2.0 + pad + 10 <= FRAME[2] - 20, "the keys must fit between the frame's corners"
    svg, words = extra or ("", [])
    return (svg_doc(W, H, sky + card + band + keys + svg, sky_defs + card_defs),
            [heading] + words + hint_words)


# Options: rows of settings drawn by the game, labels from x 180, values
# from x 640, or each player's key centred at x 740 and 940; rows 36 tall
# from y 120 and from y 372, then "Reset to defaults" at y 596 and "Back"
# at y 632.
OPTIONS_SECTIONS = (("SOUND AND PICTURE", 180, 92), ("KEYS", 180, 340))
OPTIONS_COLUMNS = ((legend.P1, 740), (legend.P2, 940))


def options():
    svg, words = "", []
    for text, x, top in OPTIONS_SECTIONS:
        words.append(Word(text, x, top + 12, 26, "#ffc23a", outline=(INK, 5)))
    keys_top = OPTIONS_SECTIONS[1][2]
    for p, cx in OPTIONS_COLUMNS:
        s, ws, _ = legend.row([("tag", p["name"], p["colour"])], cx, keys_top, 24, 18, INK, anchor="centre")
        svg += s
        words += ws
    hint = [("key", "up"), ("key", "down"), ("word", "choose"), ("space", 20),
            ("key", "left"), ("key", "right"), ("word", "change"), ("space", 20),
            ("key", "Enter"), ("word", "or"), ("pad", "A"), ("word", "set"), ("space", 20),
            ("key", "Esc"), ("word", "or"), ("pad", "B"), ("word", "back")]
    return backdrop("OPTIONS", hint, (svg, words))


def online():
    hint = [("key", "up"), ("key", "down"), ("word", "choose"), ("space", 10),
            ("key", "Enter"), ("word", "or"), ("pad", "A"), ("word", "go"), ("space", 10),
            ("key", "Esc"), ("word", "or"), ("pad", "B"), ("word", "back"), ("space", 10),
            ("word", "type an address or pick a game on this network")]
    return backdrop("PLAY ONLINE", hint)
