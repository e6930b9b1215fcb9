#!/usr/bin/python3
"""Builds every Fizzmoor picture. Run through make_images.sh.

Usage: make_images.py [name ...]   (no names: build everything)
"""
import os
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


def make_arenas(tmp):
    for name, fn, kind in (("battle_arena.png", arenas.plain, "png"),
                           ("grass_battle_arena.jpeg", arenas.grass, "jpeg"),
                           ("fire_battle_arena.jpeg", arenas.fire, "jpeg")):
        png = os.path.join(tmp, name + ".png")
        svg, words = fn()
        render_svg(svg, arenas.W, arenas.H, png, tmp)
        paint_words(png, png, words)
        if kind == "png":
            save_png(png, os.path.join(IMAGES, name), alpha=False)
        else:
            save_jpeg(png, os.path.join(IMAGES, name), quality=93)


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


def make_space(tmp):
    w, h, data = pixelart.space()
    pam = os.path.join(tmp, "space.pam")
    write_pam(pam, w, h, data)
    svg, words, small = panels.selection_labels()
    marks = os.path.join(tmp, "space_marks.png")
    render_svg(svg_doc(w, h, svg), w, h, marks, tmp)
    lines = os.path.join(tmp, "space_lines.pam")
    write_pam(lines, w, h, pixelfont.layer(w, h, small, hexrgb("#f2ecff"), hexrgb(INK)))
    png = os.path.join(tmp, "space.png")
    run([CONVERT, pam, marks, "-composite", lines, "-composite", png])
    # no smoothing: the game doubles the picture pixel for pixel
    paint_words(png, png, words, crisp=True)
    save_jpeg(png, os.path.join(IMAGES, "gameselection_space.jpeg"), quality=95)


def make_arrows(tmp):
    for direction in ("left", "right"):
        w, h, data = pixelart.arrow(direction)
        pam = os.path.join(tmp, "arrow_%s.pam" % direction)
        write_pam(pam, w, h, data)
        # stored large; the game squashes it back to 88x88 by nearest neighbour
        save_png(pam, os.path.join(IMAGES, "selectionarrow_%s.png" % direction),
                 extra=["-filter", "point", "-resize", "640x360!"])


def make_hints(tmp):
    png = os.path.join(tmp, "menu_hints_title.png")
    svg, words = title.menu_hints()
    render_svg(svg, title.HINTS_W, title.HINTS_H, png, tmp)
    paint_words(png, png, words)
    save_png(png, os.path.join(IMAGES, "menu_hints_title.png"))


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
