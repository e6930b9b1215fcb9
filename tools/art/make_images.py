#!/usr/bin/python3
"""Builds every Fizzmoor picture. Run through make_images.sh.

Usage: make_images.py [name ...]   (no names: build everything)
"""
import os
import subprocess
import sys
import tempfile
import shutil

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import (IMAGES, ICONS, CONVERT, RSVG, INK, hexrgb, run, render_svg,
                    Word, paint_words, save_png, save_jpeg, svg_doc, write_pam)  # noqa: E402
import bubbles  # noqa: E402
import guns  # noqa: E402
import arenas  # noqa: E402
import title  # noqa: E402
import panels  # noqa: E402
import pixelart  # noqa: E402
import pixelfont  # noqa: E402
import menus  # noqa: E402


def make_bubbles(tmp):
    for kind in ("water", "grass", "fire"):
        frames = []
        for i in range(8):
            defs, body = bubbles.KINDS[kind](i / 8.0, "%s%d" % (kind[0], i))
            png = os.path.join(tmp, "%s_%d.png" % (kind, i))
            render_svg(svg_doc(100, 100, body, defs), 100, 100, png, tmp)
            frames.append(png)
        sheet = os.path.join(tmp, "%s_sheet.png" % kind)
        run([CONVERT] + frames + ["-background", "none", "+append", sheet])
        save_png(sheet, os.path.join(IMAGES, "%s_bubble.png" % kind))


def make_guns(tmp):
    for name, fn in guns.GUNS.items():
        w, h, defs, body = fn()
        png = os.path.join(tmp, name + ".png")
        render_svg(svg_doc(w, h, body, defs), w, h, png, tmp)
        save_png(png, os.path.join(IMAGES, "weapons", name + ".png"))


ARENAS = (("battle_arena.png", arenas.plain, "png", "plain"),
          ("grass_battle_arena.jpeg", arenas.grass, "jpeg", "grass"),
          ("fire_battle_arena.jpeg", arenas.fire, "jpeg", "fire"))
ARENA_QUALITY = 93
SPACE_QUALITY = 95


def _arena(tmp, name, fn, p2_name=None):
    """Renders one arena (before its JPEG step) and returns the file."""
    png = os.path.join(tmp, name + (p2_name or "") + ".png")
    svg, words = fn(p2_name)
    render_svg(svg, arenas.W, arenas.H, png, tmp)
    paint_words(png, png, words)
    return png


def make_arenas(tmp):
    for name, fn, kind, _ in ARENAS:
        png = _arena(tmp, name, fn)
        if kind == "png":
            save_png(png, os.path.join(IMAGES, name), alpha=False)
        else:
            save_jpeg(png, os.path.join(IMAGES, name), quality=ARENA_QUALITY)


def make_title(tmp):
    png = os.path.join(tmp, "fizzmoor.png")
    svg, words = title.build()
    render_svg(svg, title.W, title.H, png, tmp)
    paint_words(png, png, words)
    save_png(png, os.path.join(IMAGES, "fizzmoor.png"), alpha=False)


def make_pause(tmp):
    png = os.path.join(tmp, "pause_panel.png")
    svg, words = panels.pause_panel()
    render_svg(svg, panels.PW, panels.PH, png, tmp)
    centre = panels.PW / 2.0
    words += [
        # "PAUSED": deep shadow, thick outline, orange rim under a white face
        Word("PAUSED", centre, 60, 55, "#ffffff", anchor="centre", outline=(INK, 12), shadow=("#120b2c", 5, 6)),
        Word("Press N to resume", centre, 276, 33, "#9fe8ff", anchor="centre", outline=(INK, 7)),
        Word("pad: Start resumes  -  P or Start pauses", centre, 306, 18, "#e6deff", font="regular",
             anchor="centre"),
    ]
    out = os.path.join(tmp, "pause_words.png")
    paint_words(png, out, words)
    save_png(out, os.path.join(IMAGES, "pause.png"))


def make_icons(tmp):
    os.makedirs(ICONS, exist_ok=True)
    svg = os.path.join(ICONS, "fizzmoor.svg")
    with open(svg, "w") as fh:
        fh.write(panels.icon_svg())
    for size in (64, 128, 256):
        png = os.path.join(tmp, "icon%d.png" % size)
        run([RSVG, "-w", str(size), "-h", str(size), "-o", png, svg])
        save_png(png, os.path.join(ICONS, "fizzmoor-%d.png" % size))


def _space(tmp, p2_name=None):
    """Renders the selection backdrop (before its JPEG step) and returns the file."""
    pam = os.path.join(tmp, "space.pam")
    if not os.path.exists(pam):           # the slow part, shared by both names
        w, h, data = pixelart.space()
        write_pam(pam, w, h, data)
    w, h = pixelart.SW, pixelart.SH
    svg, words, small = panels.selection_labels(p2_name)
    marks = os.path.join(tmp, "space_marks.png")
    render_svg(svg_doc(w, h, svg), w, h, marks, tmp)
    lines = os.path.join(tmp, "space_lines.pam")
    write_pam(lines, w, h, pixelfont.layer(w, h, small, hexrgb("#f2ecff"), hexrgb(INK)))
    png = os.path.join(tmp, "space%s.png" % (p2_name or ""))
    run([CONVERT, pam, marks, "-composite", lines, "-composite", png])
    # no smoothing: the game doubles the picture pixel for pixel
    paint_words(png, png, words, crisp=True)
    return png


def make_space(tmp):
    save_jpeg(_space(tmp), os.path.join(IMAGES, "gameselection_space.jpeg"), quality=SPACE_QUALITY)


# Patches shown when a person plays the computer: the name "COMPUTER" where
# the pictures say "PLAYER 2". Each is cut from the picture rendered again
# with the other name; a JPEG picture goes through the same JPEG step first,
# so that the patch is what the game would show there: the blocks the name
# does not reach decode exactly as in the shipped picture, and the patch
# meets it without a seam.
COMPUTER = "COMPUTER"
# Where the game draws them, in window pixels: (left, top, width, height),
# each the smallest rectangle holding the change (one for all three arenas).
# make_computer measures them again and stops if the pictures disagree.
SELECTION_COMPUTER = (768, 16, 224, 48)
COMPUTER_PLATES = (808, 48, 336, 24)


def _as_shown(png, tmp, kind, quality):
    """The picture as the game decodes it: through the JPEG step for a JPEG."""
    if kind == "png":
        return png
    jpeg = png[:-4] + ".jpeg"
    save_jpeg(png, jpeg, quality=quality)
    return jpeg


def _rgb(path):
    """(width, height, bytes) of a picture's RGB pixels."""
    w, h = (int(v) for v in subprocess.run([CONVERT, path, "-format", "%w %h", "info:"], check=True,
                                           capture_output=True, text=True).stdout.split())
    data = subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return w, h, data


def _changed(a, b):
    """The smallest (left, top, width, height) holding every pixel where the
    two pictures differ, or None."""
    w, h, pa = _rgb(a)
    _, _, pb = _rgb(b)
    line = w * 3
    rows = [y for y in range(h) if pa[y * line:(y + 1) * line] != pb[y * line:(y + 1) * line]]
    if not rows:
        return None

    def differs(x):
        return any(pa[y * line + x * 3:y * line + x * 3 + 3] != pb[y * line + x * 3:y * line + x * 3 + 3]
                   for y in rows)
    cols = [x for x in range(w) if differs(x)]
    return cols[0], rows[0], cols[-1] - cols[0] + 1, rows[-1] - rows[0] + 1


def _union(boxes):
    x0 = min(b[0] for b in boxes)
    y0 = min(b[1] for b in boxes)
    x1 = max(b[0] + b[2] for b in boxes)
    y1 = max(b[1] + b[3] for b in boxes)
    return x0, y0, x1 - x0, y1 - y0


def _cut(src, box, dst, scale=1):
    x, y, w, h = box
    extra = ["-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"]
    if scale != 1:
        extra += ["-sample", "%d%%" % (100 * scale)]
    save_png(src, dst, extra=extra)


def make_computer(tmp):
    # the selection backdrop: stored at half size and shown doubled, so the
    # patch is cut at half size and doubled pixel for pixel
    shown = [_as_shown(_space(tmp, name), tmp, "jpeg", SPACE_QUALITY) for name in (None, COMPUTER)]
    half = tuple(v // 2 for v in SELECTION_COMPUTER)
    assert tuple(2 * v for v in half) == SELECTION_COMPUTER, "the backdrop's pixels are two window pixels"
    change = _changed(*shown)
    assert change == half, "the selection name changed at %s (halved), not %s" % (change, half)
    _cut(shown[1], half, os.path.join(IMAGES, "selection_computer.png"), scale=2)
    # the arenas, at window size
    x, y, w, h = COMPUTER_PLATES
    assert arenas.clear_of_digits(x, y, x + w, y + h), "the patch must not cover a score digit"
    changes, cuts = [], []
    for name, fn, kind, short in ARENAS:
        shown = [_as_shown(_arena(tmp, name, fn, p2), tmp, kind, ARENA_QUALITY) for p2 in (None, COMPUTER)]
        changes.append(_changed(*shown))
        cuts.append((shown[1], os.path.join(IMAGES, "computer_plates_%s.png" % short)))
    assert _union(changes) == COMPUTER_PLATES, "the plates changed at %s, not %s" % (changes, COMPUTER_PLATES)
    for src, dst in cuts:
        _cut(src, COMPUTER_PLATES, dst)
    make_level_panel(tmp)


def make_level_panel(tmp):
    w, h = panels.LEVEL_W // 2, panels.LEVEL_H // 2
    svg, words, small = panels.level_panel()
    frame = os.path.join(tmp, "level_frame.png")
    render_svg(svg_doc(w, h, svg), w, h, frame, tmp)
    lines = os.path.join(tmp, "level_lines.pam")
    write_pam(lines, w, h, pixelfont.layer(w, h, small, hexrgb("#f2ecff"), hexrgb(INK)))
    png = os.path.join(tmp, "level_panel.png")
    # doubled pixel for pixel, as the game shows the backdrop, then the words at full size
    run([CONVERT, frame, lines, "-composite", "-sample", "200%", png])
    paint_words(png, png, words, crisp=True)
    save_png(png, os.path.join(IMAGES, "level_panel.png"))


def make_arrows(tmp):
    for direction in ("left", "right"):
        w, h, data = pixelart.arrow(direction)
        pam = os.path.join(tmp, "arrow_%s.pam" % direction)
        write_pam(pam, w, h, data)
        # stored large; the game squashes it back to 88x88 by nearest neighbour
        save_png(pam, os.path.join(IMAGES, "selectionarrow_%s.png" % direction),
                 extra=["-filter", "point", "-resize", "640x360!"])


def make_hints(tmp):
    make_strip(tmp, "selection_keys.png", panels.selection_keys(), panels.SELECTION_KEYS_H)
    make_strip(tmp, "selection_keys_online.png", panels.selection_keys_online(), panels.SELECTION_KEYS_H)
    make_strip(tmp, "demo_banner.png", panels.demo_banner(), panels.DEMO_H)
    svg, words = title.menu_hints()
    make_strip(tmp, "menu_hints_title.png", (svg, words, title.HINTS_W), title.HINTS_H)


def make_strip(tmp, name, drawn, height):
    """One strip of key caps and words: drawn is (svg document, words,
    width)."""
    svg, words, w = drawn
    png = os.path.join(tmp, name)
    render_svg(svg, w, height, png, tmp)
    paint_words(png, png, words)
    save_png(png, os.path.join(IMAGES, name))


def make_net(tmp):
    png = os.path.join(tmp, "net_quality.png")
    w = panels.NET_W * len(panels.NET_LEVELS)
    render_svg(panels.net_quality(), w, panels.NET_H, png, tmp)
    save_png(png, os.path.join(IMAGES, "net_quality.png"))


def make_menus(tmp):
    for name, fn in (("options_backdrop", menus.options), ("online_backdrop", menus.online)):
        png = os.path.join(tmp, name + ".png")
        svg, words = fn()
        render_svg(svg, menus.W, menus.H, png, tmp)
        paint_words(png, png, words)
        save_jpeg(png, os.path.join(IMAGES, name + ".jpeg"), quality=ARENA_QUALITY)


TARGETS = {
    "bubbles": make_bubbles,
    "guns": make_guns,
    "arenas": make_arenas,
    "title": make_title,
    "pause": make_pause,
    "icons": make_icons,
    "space": make_space,
    "arrows": make_arrows,
    "hints": make_hints,
    "computer": make_computer,
    "net": make_net,
    "menus": make_menus,
}


def main(argv):
    names = argv or list(TARGETS)
    tmp = tempfile.mkdtemp(prefix="fizzmoor-art-")
    try:
        for name in names:
            TARGETS[name](tmp)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main(sys.argv[1:])
