"""The four bubble guns. Each faces right with its muzzle at the right edge.

Each function returns (width, height, defs, body). Ids are prefixed with
``p`` so two guns can share one SVG (the title picture does that).
"""
from common import INK, f, lin_grad, rad_grad, blur_filter

SW = 3.0   # outline width


def _o(width=SW):
    return ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
        INK, f(width))


def _trigger(x, y, colour):
    """Trigger guard hanging under the body at (x, y) plus the trigger."""
    b = ('<path d="M %s,%s L %s,%s Q %s,%s %s,%s L %s,%s Q %s,%s %s,%s L %s,%s" fill="none" '
         'stroke="%s" stroke-width="3.6" stroke-linecap="round" stroke-linejoin="round"/>'
         % (f(x), f(y - 2), f(x), f(y + 8), f(x), f(y + 15), f(x + 8), f(y + 15),
            f(x + 12), f(y + 15), f(x + 19), f(y + 15), f(x + 19), f(y + 8), f(x + 19), f(y - 2), INK))
    b += ('<path d="M %s,%s L %s,%s Q %s,%s %s,%s Q %s,%s %s,%s Z" fill="%s" '
          'stroke="%s" stroke-width="1.8" stroke-linejoin="round"/>'
          % (f(x + 5), f(y - 1), f(x + 10), f(y - 1), f(x + 10), f(y + 6), f(x + 13), f(y + 9),
             f(x + 6), f(y + 9), f(x + 5), f(y - 1), colour, INK))
    return b


def water_gun(p="wg"):
    w, h = 120, 125
    defs = ""
    defs += lin_grad(p + "body", [(0, "#6fc8ff"), (0.45, "#2f8cf4"), (1, "#1450b4")])
    defs += lin_grad(p + "grip", [(0, "#ffc246"), (1, "#f07c12")], x1=0, y1=0, x2=1, y2=0)
    defs += lin_grad(p + "ring", [(0, "#fff08a"), (0.5, "#ffb82e"), (1, "#e0700e")])
    defs += rad_grad(p + "glass", [(0, "#ffffff", 0.92), (0.7, "#d6f3ff", 0.85), (1, "#9fdcff", 0.92)],
                     cx=0.4, cy=0.35, r=0.7)
    defs += lin_grad(p + "water", [(0, "#54c8ff"), (1, "#1868d8")])
    defs += '<clipPath id="%stank"><circle cx="52" cy="38" r="22.5"/></clipPath>' % p
    b = ""
    # grip (behind the body)
    b += '<path d="M 24,80 L 52,80 L 46,114 Q 45,118 41,118 L 22,118 Q 17,118 18,113 Z" fill="url(#%sgrip)"%s/>' % (p, _o())
    b += '<path d="M 27,92 L 44,92 M 25,101 L 42,101 M 23,110 L 40,110" stroke="#c85a0a" stroke-width="2.2" stroke-linecap="round"/>'
    # trigger and guard
    b += _trigger(54, 86, "#ffcf3a")
    # rear pump cap
    b += '<rect x="4" y="62" width="14" height="24" rx="5" fill="url(#%sring)"%s/>' % (p, _o())
    # neck between tank and body
    b += '<rect x="42" y="54" width="20" height="12" rx="2" fill="#1c5cc4"%s/>' % _o()
    # main body
    b += '<rect x="10" y="60" width="92" height="28" rx="13" fill="url(#%sbody)"%s/>' % (p, _o())
    b += '<path d="M 20,66 L 90,66" stroke="#ffffff" stroke-width="3.5" stroke-linecap="round" opacity="0.55"/>'
    b += '<path d="M 14,80 L 98,80" stroke="#0e3f96" stroke-width="2.5" stroke-linecap="round" opacity="0.55"/>'
    # stripe and dots
    b += '<rect x="66" y="60" width="8" height="28" fill="#ffcf3a"%s/>' % _o(2)
    for cx in (24, 34):
        b += '<circle cx="%d" cy="74" r="3" fill="#ffcf3a" stroke="%s" stroke-width="1.5"/>' % (cx, INK)
    # barrel
    b += '<rect x="98" y="65" width="14" height="18" rx="3" fill="#1a5ccc"%s/>' % _o()
    # muzzle ring (bubble wand)
    b += '<ellipse cx="113" cy="74" rx="5.5" ry="15" fill="url(#%sring)"%s/>' % (p, _o())
    b += '<ellipse cx="114" cy="74" rx="2.2" ry="8.5" fill="%s"/>' % INK
    b += '<ellipse cx="114.5" cy="74" rx="1" ry="5" fill="#5fd0ff"/>'
    # tank: glass, water inside, bubbles, shine
    b += '<circle cx="52" cy="38" r="23" fill="url(#%sglass)"/>' % p
    wave = "M 28,40 Q 34,35 40,40 T 52,40 T 64,40 T 76,40 L 76,64 L 28,64 Z"
    b += '<g clip-path="url(#%stank)"><path d="%s" fill="url(#%swater)"/>' % (p, wave, p)
    b += '<path d="M 28,40 Q 34,35 40,40 T 52,40 T 64,40 T 76,40" fill="none" stroke="#c9f3ff" stroke-width="2.2"/>'
    for (cx, cy, r) in ((44, 50, 3.2), (58, 53, 2.4), (52, 46, 1.8)):
        b += '<circle cx="%d" cy="%d" r="%s" fill="none" stroke="#e6fbff" stroke-width="1.4"/>' % (cx, cy, f(r))
    b += '</g>'
    b += '<circle cx="52" cy="38" r="23" fill="none"%s/>' % _o()
    b += '<path d="M 37,32 Q 40,21 51,18" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.9"/>'
    b += '<circle cx="58" cy="21" r="2" fill="#ffffff"/>'
    # filler cap
    b += '<rect x="45" y="8" width="14" height="9" rx="3" fill="url(#%sring)"%s/>' % (p, _o())
    return w, h, defs, b


def duck(p="dk"):
    w, h = 120, 125
    defs = ""
    defs += rad_grad(p + "body", [(0, "#fff6a8"), (0.55, "#ffd83a"), (1, "#f0a000")],
                     cx=0.42, cy=0.3, r=0.75)
    defs += rad_grad(p + "head", [(0, "#fff6a8"), (0.6, "#ffd83a"), (1, "#f0a800")],
                     cx=0.4, cy=0.3, r=0.7)
    defs += lin_grad(p + "beak", [(0, "#ffb43c"), (0.6, "#ff8a1f"), (1, "#e0600e")])
    defs += lin_grad(p + "steel", [(0, "#d9e2f2"), (0.5, "#8b97b8"), (1, "#4a5375")])
    defs += lin_grad(p + "grip", [(0, "#ff6f5a"), (1, "#c8322a")], x1=0, y1=0, x2=1, y2=0)
    b = ""
    # grip and trigger
    b += '<path d="M 36,88 L 62,88 L 56,116 Q 55,120 51,120 L 34,120 Q 29,120 30,115 Z" fill="url(#%sgrip)"%s/>' % (p, _o())
    b += '<path d="M 37,98 L 55,98 M 35,107 L 53,107" stroke="#9a1f1a" stroke-width="2.2" stroke-linecap="round"/>'
    b += _trigger(62, 93, "#ff8a1f")
    # body with tail
    body = ("M 22,56 Q 12,48 6,34 Q 18,38 30,47 Q 46,43 66,46 Q 92,50 94,70 "
            "Q 94,94 60,96 L 40,96 Q 12,96 10,74 Q 10,62 22,56 Z")
    b += '<path d="%s" fill="url(#%sbody)"%s/>' % (body, p, _o())
    # wing
    b += ('<path d="M 26,66 Q 44,56 66,62 Q 72,70 64,78 Q 46,88 30,80 Q 18,74 26,66 Z" '
          'fill="#f6b400"%s/>' % _o(2.6))
    b += ('<path d="M 36,72 Q 48,70 58,72 M 38,78 Q 48,77 56,76" fill="none" stroke="#c98600" '
          'stroke-width="2.2" stroke-linecap="round"/>')
    b += '<path d="M 32,67 Q 46,61 60,64" fill="none" stroke="#fff3a0" stroke-width="2.4" stroke-linecap="round"/>'
    # barrel inside the beak, head on top
    b += '<rect x="90" y="37" width="22" height="17" rx="4" fill="url(#%sbeak)"%s/>' % (p, _o())
    b += '<path d="M 93,45.5 L 110,45.5" stroke="#b8480a" stroke-width="2.2" stroke-linecap="round"/>'
    b += '<path d="M 94,40.5 L 106,40.5" stroke="#ffe09a" stroke-width="2" stroke-linecap="round" opacity="0.9"/>'
    b += '<circle cx="76" cy="38" r="21" fill="url(#%shead)"%s/>' % (p, _o())
    # muzzle
    b += '<rect x="107" y="33" width="11" height="25" rx="3" fill="url(#%ssteel)"%s/>' % (p, _o())
    b += '<ellipse cx="114.5" cy="45.5" rx="2" ry="6.5" fill="%s"/>' % INK
    # face
    b += '<ellipse cx="70" cy="47" rx="5.5" ry="3.2" fill="#ff8a8a" opacity="0.6"/>'
    b += '<ellipse cx="81" cy="33" rx="6.8" ry="7.5" fill="#ffffff"%s/>' % _o(2.2)
    b += '<circle cx="83.5" cy="34" r="3.8" fill="%s"/>' % INK
    b += '<circle cx="84.8" cy="32.5" r="1.4" fill="#ffffff"/>'
    b += '<path d="M 73,22.5 Q 80,21 88,26" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % INK
    # head shine and crest feather
    b += '<path d="M 62,30 Q 64,22 72,19" fill="none" stroke="#ffffff" stroke-width="3.2" stroke-linecap="round" opacity="0.8"/>'
    b += '<path d="M 70,17.5 Q 68,9 76,7 Q 73,12 77,17" fill="#ffd83a"%s/>' % _o(2.4)
    return w, h, defs, b


def future(p="fu"):
    w, h = 130, 135
    defs = ""
    defs += lin_grad(p + "metal", [(0, "#59608f"), (0.45, "#343a66"), (1, "#1a1d38")])
    defs += lin_grad(p + "purple", [(0, "#d59bff"), (0.5, "#9b4dff"), (1, "#5a1fc2")])
    defs += lin_grad(p + "cell", [(0, "#f0dcff"), (0.5, "#c080ff"), (1, "#7a2fe0")])
    defs += rad_grad(p + "emit", [(0, "#ffffff"), (0.4, "#9ffff0"), (1, "#17d6c0")])
    defs += blur_filter(p + "glow", 2.2, 0.8)
    defs += blur_filter(p + "bigglow", 4.0, 0.8)
    b = ""
    # grip
    b += '<path d="M 34,80 L 60,80 L 52,120 Q 51,124 47,124 L 30,124 Q 25,124 26,119 Z" fill="url(#%smetal)"%s/>' % (p, _o())
    b += '<path d="M 36,90 L 53,90 L 48,116 L 33,116 Z" fill="url(#%spurple)" opacity="0.9"/>' % p
    b += '<path d="M 40,96 L 50,96 M 38,104 L 48,104 M 37,112 L 46,112" stroke="#2a1a5a" stroke-width="2" stroke-linecap="round"/>'
    # trigger guard
    b += _trigger(62, 84, "#2ef2d0")
    # rear fin
    b += '<path d="M 18,56 L 4,46 L 9,67 L 4,88 L 18,78 Z" fill="url(#%spurple)"%s/>' % (p, _o())
    # barrel with fins
    b += '<path d="M 98,55 L 119,58 L 119,76 L 98,79 Z" fill="url(#%smetal)"%s/>' % (p, _o())
    for x in (104, 111):
        b += '<path d="M %d,54 L %d,50 L %d,50 L %d,55" fill="url(#%spurple)"%s/>' % (x, x + 2, x + 5, x + 5, p, _o(2))
    # main body
    body = "M 16,60 L 32,47 L 90,47 L 104,57 L 104,78 L 90,86 L 30,86 L 16,76 Z"
    b += '<path d="%s" fill="url(#%smetal)"%s/>' % (body, p, _o())
    b += '<path d="M 34,49 L 89,49 L 98,56 L 40,56 Z" fill="url(#%spurple)"/>' % p
    b += '<path d="M 22,78 L 31,84 L 89,84 L 100,77" fill="none" stroke="#12142a" stroke-width="2.4" opacity="0.7"/>'
    # scope
    b += '<rect x="46" y="33" width="36" height="12" rx="5" fill="url(#%smetal)"%s/>' % (p, _o())
    b += '<rect x="54" y="43" width="6" height="5" fill="%s"/>' % INK
    b += '<rect x="68" y="43" width="6" height="5" fill="%s"/>' % INK
    # energy cell
    b += '<rect x="38" y="60" width="44" height="15" rx="7.5" fill="url(#%scell)"%s/>' % (p, _o(2.4))
    # glowing teal lines and lenses (blurred copy under a crisp copy)
    glow = ('<path d="M 24,68 L 36,68 M 84,68 L 98,68" stroke="#2ef2d0" stroke-width="3" stroke-linecap="round"/>'
            '<rect x="44" y="64.5" width="5" height="7" rx="1.5" fill="#2ef2d0"/>'
            '<rect x="52" y="64.5" width="5" height="7" rx="1.5" fill="#2ef2d0"/>'
            '<rect x="60" y="64.5" width="5" height="7" rx="1.5" fill="#2ef2d0"/>'
            '<rect x="68" y="64.5" width="5" height="7" rx="1.5" fill="#8ffff0" opacity="0.6"/>'
            '<circle cx="82" cy="39" r="3.4" fill="#2ef2d0"/>'
            '<path d="M 34,80 L 88,80" stroke="#2ef2d0" stroke-width="2" stroke-linecap="round"/>')
    b += '<g filter="url(#%sglow)" opacity="0.9">%s</g>' % (p, glow)
    b += glow
    b += '<path d="M 36,51.5 L 84,51.5" stroke="#f3e0ff" stroke-width="2" stroke-linecap="round" opacity="0.8"/>'
    # muzzle emitter
    b += '<ellipse cx="121" cy="67" rx="6" ry="15" fill="#2ef2d0" filter="url(#%sbigglow)" opacity="0.85"/>' % p
    b += '<ellipse cx="120" cy="67" rx="5" ry="13" fill="url(#%smetal)"%s/>' % (p, _o(2.6))
    b += '<ellipse cx="122" cy="67" rx="3.6" ry="9.5" fill="url(#%semit)"/>' % p
    b += '<ellipse cx="123" cy="67" rx="1.5" ry="5" fill="#ffffff"/>'
    # lift it a little so the shape sits around the picture's centre
    return w, h, defs, '<g transform="translate(0 -8)">%s</g>' % b


def boat(p="bt"):
    w, h = 120, 125
    defs = ""
    defs += lin_grad(p + "sea", [(0, "#5fd0ff"), (1, "#1a6ad8")])
    defs += lin_grad(p + "hullred", [(0, "#ff6b55"), (1, "#c02a22")])
    defs += lin_grad(p + "iron", [(0, "#8a93b8"), (0.35, "#4a5275"), (1, "#1e2238")])
    defs += lin_grad(p + "wood", [(0, "#d9904a"), (1, "#8e4f1f")])
    defs += lin_grad(p + "gold", [(0, "#fff08a"), (0.5, "#ffc23a"), (1, "#c97a10")])
    b = ""
    # mast and flag
    b += '<rect x="26" y="14" width="5" height="50" rx="2" fill="url(#%swood)"%s/>' % (p, _o(2.4))
    b += '<path d="M 31,16 Q 42,15 52,22 Q 42,27 31,30 Z" fill="#ff4d5e"%s/>' % _o(2.4)
    b += '<path d="M 33,22.5 Q 41,22 47,23" stroke="#ffe26a" stroke-width="2.4" fill="none" stroke-linecap="round"/>'
    # cabin
    b += '<rect x="12" y="50" width="30" height="24" rx="3" fill="#f4f6ff"%s/>' % _o()
    b += '<path d="M 9,52 L 45,52 L 41,45 L 13,45 Z" fill="#2f8cf4"%s/>' % _o()
    b += '<rect x="19" y="57" width="16" height="9" rx="2" fill="#7fd8ff" stroke="%s" stroke-width="2"/>' % INK
    # hull
    hull = "M 6,72 L 112,72 Q 110,86 100,100 L 20,100 Q 10,90 6,72 Z"
    b += '<path d="%s" fill="#f4f6ff"%s/>' % (hull, _o())
    b += ('<path d="M 9.5,86 L 107,86 Q 104,94 100,100 L 20,100 Q 13,94 9.5,86 Z" fill="url(#%shullred)"/>' % p)
    b += '<path d="M 8,80 L 110,80" stroke="#2f8cf4" stroke-width="3"/>'
    b += '<path d="%s" fill="none"%s/>' % (hull, _o())
    b += '<path d="M 6,72 L 112,72" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % INK
    for cx in (30, 52, 74):
        b += '<circle cx="%d" cy="92" r="3.4" fill="#ffe26a" stroke="%s" stroke-width="2"/>' % (cx, INK)
    # cannon carriage
    b += '<path d="M 52,72 L 56,60 L 84,60 L 88,72 Z" fill="url(#%swood)"%s/>' % (p, _o())
    # cannon barrel (tapered, with gold bands)
    b += '<circle cx="52" cy="55" r="9" fill="url(#%siron)"%s/>' % (p, _o())
    b += '<path d="M 52,45 L 108,48.5 L 108,62.5 L 52,65 Z" fill="url(#%siron)"%s/>' % (p, _o())
    b += '<path d="M 56,49 L 104,51" stroke="#c4cbe6" stroke-width="2.4" stroke-linecap="round" opacity="0.8"/>'
    for x in (66, 90):
        b += '<rect x="%d" y="%s" width="6" height="%s" rx="1.5" fill="url(#%sgold)"%s/>' % (
            x, f(44.5 + (x - 52) * 0.07), f(21 - (x - 52) * 0.12), p, _o(2))
    # muzzle
    b += '<rect x="105" y="44" width="13" height="23" rx="3" fill="url(#%sgold)"%s/>' % (p, _o())
    b += '<ellipse cx="115" cy="55.5" rx="2.2" ry="6.5" fill="%s"/>' % INK
    # wheel
    b += '<circle cx="70" cy="70" r="7" fill="url(#%swood)"%s/>' % (p, _o())
    b += '<circle cx="70" cy="70" r="2" fill="%s"/>' % INK
    # sea
    sea = ("M 4,104 Q 12,98 20,104 T 36,104 T 52,104 T 68,104 T 84,104 T 100,104 T 116,104 "
           "L 116,112 Q 116,118 110,118 L 10,118 Q 4,118 4,112 Z")
    b += '<path d="%s" fill="url(#%ssea)"%s/>' % (sea, p, _o())
    b += ('<path d="M 10,110 Q 16,107 22,110 M 40,112 Q 46,109 52,112 M 70,110 Q 76,107 82,110 '
          'M 96,112 Q 101,109 106,112" fill="none" stroke="#d8f6ff" stroke-width="2.4" stroke-linecap="round"/>')
    return w, h, defs, b


GUNS = {"water_gun": water_gun, "duck": duck, "future": future, "boat": boat}
