"""Element bubbles: water, grass and fire.

Each function returns (defs, body) for one animation frame drawn in a
100x100 box centred at (50, 50). ``phase`` runs from 0 to 1 over the loop;
every moving part uses whole numbers of sine periods so frame 8 == frame 0.
``pid`` prefixes every id so several bubbles can live in one SVG.
"""
import math

from common import WATER, GRASS, FIRE, TAU, f, pts, lin_grad, rad_grad

R = 47.5          # outer radius of the bubble
RIM = 6.0         # dark rim width


def _shell(pid, rx, ry, dark, inner, clip_body):
    """Shared rim and gloss. Returns (defs, under, over)."""
    defs = ('<clipPath id="%s_clip"><ellipse cx="50" cy="50" rx="%s" ry="%s"/></clipPath>'
            % (pid, f(rx - 0.5), f(ry - 0.5)))
    over = (
        # inner light ring, then the bold dark rim on top of it
        '<ellipse cx="50" cy="50" rx="%s" ry="%s" fill="none" stroke="%s" '
        'stroke-width="3.4" opacity="0.9"/>'
        '<ellipse cx="50" cy="50" rx="%s" ry="%s" fill="none" stroke="%s" '
        'stroke-width="%s"/>'
        % (f(rx - RIM - 1.2), f(ry - RIM - 1.2), inner,
           f(rx - RIM / 2), f(ry - RIM / 2), dark, f(RIM)))
    return defs, over


def _gloss(pid, phase, strength=1.0):
    """White highlight that breathes a little, plus a twinkling glint."""
    s = math.sin(TAU * phase)
    c = math.cos(TAU * phase)
    a = (0.78 + 0.14 * s) * strength
    body = (
        '<path d="M 22,44 C 20,29 30,18 45,15 C 49,14.5 51,18.5 47,20.5 '
        'C 37,24 30,32 28.5,44 C 28,49 22.5,49 22,44 Z" fill="#ffffff" '
        'opacity="%s" transform="rotate(%s 50 50)"/>' % (f(a), f(4 * c)))
    body += ('<ellipse cx="%s" cy="%s" rx="4.2" ry="3.4" fill="#ffffff" opacity="%s"/>'
             % (f(58 + 1.2 * c), f(20 + 0.8 * s), f(0.85 * strength)))
    # small reflection on the lower right
    body += ('<path d="M 74,70 C 70,76 64,80 58,81.5" fill="none" stroke="#ffffff" '
             'stroke-width="3.2" stroke-linecap="round" opacity="%s"/>'
             % f((0.5 + 0.2 * c) * strength))
    # twinkle star on the highlight
    k = 0.55 + 0.45 * math.sin(TAU * phase * 2)
    x, y, r = 33, 27, 7.5 * k
    body += ('<path d="M %s,%s Q %s,%s %s,%s Q %s,%s %s,%s Q %s,%s %s,%s Q %s,%s %s,%s Z" '
             'fill="#ffffff" opacity="%s"/>'
             % (f(x), f(y - r), f(x), f(y), f(x + r), f(y), f(x), f(y), f(x), f(y + r),
                f(x), f(y), f(x - r), f(y), f(x), f(y), f(x), f(y - r), f(0.95 * strength)))
    return body


def water(phase, pid="w"):
    s = math.sin(TAU * phase)
    rx, ry = R + 0.9 * s, R - 0.9 * s
    defs = rad_grad(pid + "_body", [(0, "#d8f7ff", 0.7), (0.55, "#62c4ff", 0.74),
                                     (0.85, WATER["mid"], 0.86), (1, WATER["dark"], 0.95)],
                    cx=0.42, cy=0.38, r=0.62)
    defs += lin_grad(pid + "_wave", [(0, "#3aa6ff", 0.75), (1, "#0f4fb8", 0.92)])
    d2, over = _shell(pid, rx, ry, WATER["dark"], "#a8ecff", True)
    defs += d2
    body = '<ellipse cx="50" cy="50" rx="%s" ry="%s" fill="url(#%s_body)"/>' % (
        f(rx), f(ry), pid)
    # a sloshing wave in the lower part, clipped to the bubble
    pts_w = []
    for k in range(0, 41):
        x = k * 2.5
        y = 62 + 4.0 * math.sin(TAU * (x / 50.0) + TAU * phase) + 1.5 * math.sin(TAU * phase * 2 + x / 9.0)
        pts_w.append((x, y))
    wave = "M 0,100 L " + pts(pts_w) + " L 100,100 Z"
    crest = "M " + pts(pts_w)
    body += ('<g clip-path="url(#%s_clip)"><path d="%s" fill="url(#%s_wave)"/>'
             '<path d="%s" fill="none" stroke="#bff3ff" stroke-width="3" opacity="0.85"/>'
             % (pid, wave, pid, crest))
    # little air bubbles rising inside (each fades before it wraps)
    for ox, off, rr in ((38, 0.0, 3.2), (62, 0.45, 2.4), (50, 0.7, 2.0)):
        t = (phase + off) % 1.0
        y = 84 - 26 * t
        x = ox + 2.5 * math.sin(TAU * (t * 2))
        a = math.sin(math.pi * t)
        body += ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#e6fbff" '
                 'stroke-width="1.4" opacity="%s"/>' % (f(x), f(y), f(rr), f(0.9 * a)))
    body += '</g>'
    body += over + _gloss(pid, phase)
    return defs, body


def _leaf(x, y, length, width, angle, fill, edge, vein):
    """A pointed leaf with its stalk at (x, y), pointing up rotated by angle."""
    L, W = length, width
    d = ("M 0,0 C %s,%s %s,%s 0,%s C %s,%s %s,%s 0,0 Z"
         % (f(W), f(-L * 0.25), f(W * 0.8), f(-L * 0.75), f(-L),
            f(-W * 0.8), f(-L * 0.75), f(-W), f(-L * 0.25)))
    return ('<g transform="translate(%s %s) rotate(%s)">'
            '<path d="%s" fill="%s" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>'
            '<path d="M 0,-2 L 0,%s" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>'
            '</g>' % (f(x), f(y), f(angle), d, fill, edge, f(-L * 0.8), vein))


def grass(phase, pid="g"):
    s = math.sin(TAU * phase)
    rx, ry = R + 0.6 * s, R - 0.6 * s
    defs = rad_grad(pid + "_body", [(0, "#eaffc8", 0.8), (0.5, "#86d957", 0.85),
                                     (0.85, GRASS["mid"], 0.92), (1, GRASS["dark"], 1)],
                    cx=0.42, cy=0.38, r=0.62)
    d2, over = _shell(pid, rx, ry, GRASS["dark"], "#c4f78a", True)
    defs += d2
    body = '<ellipse cx="50" cy="50" rx="%s" ry="%s" fill="url(#%s_body)"/>' % (
        f(rx), f(ry), pid)
    body += '<g clip-path="url(#%s_clip)">' % pid
    # soft leafy pattern in the background of the bubble
    for (x, y, a) in ((24, 36, -40), (76, 40, 35), (30, 70, -70), (72, 72, 65)):
        body += ('<g opacity="0.35">%s</g>'
                 % _leaf(x, y, 16, 6, a + 6 * math.sin(TAU * phase + x), "#2e9a3c", "#2e9a3c", "#7fd85a"))
    # a sprout of leaves rising from the bottom that sways
    base_x, base_y = 50, 92
    sway = 9 * s
    body += ('<path d="M %s,%s C %s,%s %s,%s %s,%s" fill="none" stroke="#1d7a2a" '
             'stroke-width="4" stroke-linecap="round"/>'
             % (f(base_x), f(base_y), f(base_x), f(80), f(base_x + sway * 0.4), f(70),
                f(base_x + sway * 0.6), f(60)))
    tip_x = base_x + sway * 0.6
    leaves = [
        (tip_x, 61, 30, 10.5, -48, 0.0),
        (tip_x, 61, 30, 10.5, 48, 0.5),
        (tip_x, 60, 26, 9.0, -4, 0.25),
        (base_x + sway * 0.25, 77, 24, 8.5, -72, 0.15),
        (base_x + sway * 0.25, 77, 24, 8.5, 72, 0.65),
    ]
    for (x, y, L, W, a, off) in leaves:
        aa = a + 10 * math.sin(TAU * (phase + off))
        body += _leaf(x, y, L, W, aa, "url(#%s_leaf)" % pid, "#145c22", "#c8f58c")
    defs += lin_grad(pid + "_leaf", [(0, "#b9f06a"), (0.6, "#4cc24a"), (1, "#238c34")],
                     x1=0, y1=1, x2=0, y2=0)
    # grass blades along the bottom edge
    for i, bx in enumerate(range(14, 90, 7)):
        h = 12 + (i * 7) % 9
        lean = 4 * math.sin(TAU * phase + i * 0.9)
        body += ('<path d="M %s,100 Q %s,%s %s,%s Q %s,%s %s,100 Z" fill="#1f8a30"/>'
                 % (f(bx - 3), f(bx), f(100 - h * 0.6), f(bx + lean), f(100 - h),
                    f(bx + 1), f(100 - h * 0.5), f(bx + 3)))
    body += '</g>'
    body += over + _gloss(pid, phase, 0.85)
    return defs, body


def _flame(cx, base, h, w, lean, fill):
    """A flame tongue: round bottom, pointed (leaning) top."""
    top_x, top_y = cx + lean, base - h
    return ('<path d="M %s,%s C %s,%s %s,%s %s,%s C %s,%s %s,%s %s,%s '
            'C %s,%s %s,%s %s,%s Z" fill="%s"/>'
            % (f(cx - w), f(base - w * 0.6),
               f(cx - w), f(base - h * 0.55), f(top_x - w * 0.2), f(top_y + h * 0.3), f(top_x), f(top_y),
               f(top_x + w * 0.5), f(top_y + h * 0.35), f(cx + w * 1.05), f(base - h * 0.45), f(cx + w), f(base - w * 0.6),
               f(cx + w * 0.9), f(base + w * 0.55), f(cx - w * 0.9), f(base + w * 0.55), f(cx - w), f(base - w * 0.6),
               fill))


def fire(phase, pid="f"):
    rx, ry = R + 0.5 * math.sin(TAU * phase * 2), R - 0.5 * math.sin(TAU * phase * 2)
    defs = rad_grad(pid + "_body", [(0, "#fff6b0", 0.95), (0.35, "#ffc440", 0.93),
                                     (0.72, "#ff6a1c", 0.92), (1, "#c0230e", 1)],
                    cx=0.5, cy=0.62, r=0.62)
    d2, over = _shell(pid, rx, ry, FIRE["dark"], "#ffd35a", True)
    defs += d2
    body = '<ellipse cx="50" cy="50" rx="%s" ry="%s" fill="url(#%s_body)"/>' % (
        f(rx), f(ry), pid)
    body += '<g clip-path="url(#%s_clip)">' % pid

    def flick(off, k=1, amp=1.0):
        return amp * (0.6 * math.sin(TAU * (k * phase + off)) + 0.4 * math.sin(TAU * (2 * phase + off * 1.7)))

    # outer red tongues, orange middle, yellow core
    layers = [
        ("#e5321a", [(22, 96, 40, 12, -4, 0.0), (50, 98, 66, 16, 3, 0.3), (78, 96, 42, 12, 5, 0.6),
                     (36, 98, 52, 12, -6, 0.8), (64, 98, 55, 12, 6, 0.15)]),
        ("#ff8a1f", [(32, 98, 40, 11, -3, 0.5), (50, 100, 54, 14, 2, 0.1), (68, 98, 42, 11, 4, 0.75)]),
        ("#ffd23a", [(42, 100, 30, 9, -2, 0.35), (58, 100, 34, 9, 3, 0.9)]),
        ("#fff8c8", [(50, 102, 20, 7, 1, 0.55)]),
    ]
    for colour, tongues in layers:
        for (cx, base, h, w, lean, off) in tongues:
            hh = h * (1 + 0.16 * flick(off))
            ll = lean + 4 * flick(off + 0.25, 1, 1.0)
            body += _flame(cx, base, hh, w, ll, colour)
    # sparks drifting up and fading out
    for ox, off, rr in ((30, 0.0, 2.6), (66, 0.33, 2.2), (48, 0.66, 2.8), (58, 0.15, 1.8)):
        t = (phase + off) % 1.0
        y = 58 - 40 * t
        x = ox + 4 * math.sin(TAU * t + ox)
        a = math.sin(math.pi * t)
        body += ('<circle cx="%s" cy="%s" r="%s" fill="#fff3a0" opacity="%s"/>'
                 % (f(x), f(y), f(rr * (1 - 0.4 * t)), f(a)))
    body += '</g>'
    body += over + _gloss(pid, phase, 0.7)
    return defs, body


KINDS = {"water": water, "grass": grass, "fire": fire}


def bubble_group(kind, phase, pid, cx, cy, radius, extra=""):
    """A bubble frame placed at (cx, cy) with the given radius."""
    defs, body = KINDS[kind](phase, pid)
    k = radius / 50.0
    return defs, ('<g transform="translate(%s %s) scale(%s) translate(-50 -50)"%s>%s</g>'
                  % (f(cx), f(cy), f(k), extra, body))
