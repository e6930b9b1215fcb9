#!/usr/bin/env bash
# Fetches the Pixelify Sans typeface (SIL Open Font License) from the npm
# package @fontsource/pixelify-sans and converts its latin WOFF files to the
# TrueType files the game renders its text with.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm pack --silent @fontsource/pixelify-sans@5.3.0 >/dev/null
tar xzf fontsource-pixelify-sans-*.tgz
/usr/bin/python3 - "$work/package/files" "$root/assets/fonts" <<'PY'
import sys
from fontTools.ttLib import TTFont
src, dst = sys.argv[1], sys.argv[2]
for weight, name in (("400", "Regular"), ("700", "Bold")):
    # Keep the original time stamp, so the files come out the same every run.
    font = TTFont(f"{src}/pixelify-sans-latin-{weight}-normal.woff", recalcTimestamp=False)
    font.flavor = None
    font.save(f"{dst}/PixelifySans-{name}.ttf")
PY
cp "$work/package/LICENSE" "$root/assets/fonts/OFL.txt"
