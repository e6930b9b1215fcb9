#!/usr/bin/python3
"""Builds every Fizzmoor picture. Run through make_images.sh.

Usage: make_images.py [name ...]   (no names: build everything)
"""
import os
import sys
import tempfile
import shutil

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import (IMAGES, ICONS, CONVERT, RSVG, FONT_BOLD, INK, run, render_svg,
                    save_png, save_jpeg, svg_doc, write_pam)  # noqa: E402
import bubbles  # noqa: E402
import guns  # noqa: E402
import arenas  # noqa: E402
import title  # noqa: E402
import panels  # noqa: E402
import pixelart  # noqa: E402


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
        render_svg(fn(), arenas.W, arenas.H, png, tmp)
        if kind == "png":
            save_png(png, os.path.join(IMAGES, name), alpha=False)
        else:
            save_jpeg(png, os.path.join(IMAGES, name), quality=93)


def make_title(tmp):
    png = os.path.join(tmp, "fizzmoor.png")
    render_svg(title.build(), title.W, title.H, png, tmp)
    save_png(png, os.path.join(IMAGES, "fizzmoor.png"), alpha=False)


def make_pause(tmp):
    png = os.path.join(tmp, "pause_panel.png")
    render_svg(panels.pause_panel(), panels.PW, panels.PH, png, tmp)
    words = os.path.join(tmp, "pause_words.png")
    cmd = [CONVERT, png, "-font", FONT_BOLD, "-gravity", "north"]
    # "PAUSED": deep shadow, thick outline, white face
    cmd += ["-pointsize", "124", "-fill", "#120b2c", "-stroke", "#120b2c", "-strokewidth", "16",
            "-annotate", "+6+70", "PAUSED",
            "-fill", INK, "-stroke", INK, "-strokewidth", "16", "-annotate", "+0+62", "PAUSED",
            "-stroke", "none", "-fill", "#ff8a3a", "-annotate", "+0+68", "PAUSED",
            "-fill", "#ffffff", "-annotate", "+0+62", "PAUSED"]
    cmd += ["-interword-spacing", "16", "-pointsize", "40", "-fill", INK, "-stroke", INK, "-strokewidth", "8",
            "-annotate", "+0+236", "Press N to resume",
            "-stroke", "none", "-fill", "#9fe8ff", "-annotate", "+0+236", "Press N to resume",
            words]
    run(cmd)
    save_png(words, os.path.join(IMAGES, "pause.png"))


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
    save_jpeg(pam, os.path.join(IMAGES, "gameselection_space.jpeg"), quality=95)


def make_arrows(tmp):
    for direction in ("left", "right"):
        w, h, data = pixelart.arrow(direction)
        pam = os.path.join(tmp, "arrow_%s.pam" % direction)
        write_pam(pam, w, h, data)
        # stored large; the game squashes it back to 88x88 by nearest neighbour
        save_png(pam, os.path.join(IMAGES, "selectionarrow_%s.png" % direction),
                 extra=["-filter", "point", "-resize", "640x360!"])


TARGETS = {
    "bubbles": make_bubbles,
    "guns": make_guns,
    "arenas": make_arenas,
    "title": make_title,
    "pause": make_pause,
    "icons": make_icons,
    "space": make_space,
    "arrows": make_arrows,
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
