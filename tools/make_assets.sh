#!/usr/bin/env bash
# Regenerates every file under assets/ from our own sources, byte for byte:
# the pictures and icons, the sounds, and the fonts (converted from the
# Pixelify Sans package on the npm registry).
# Needs: python3, librsvg2-bin, imagemagick, sox, espeak-ng, python3-fonttools, npm
# (tools/setup.sh assets installs them).
set -euo pipefail
here=$(dirname "$0")
"$here/art/make_images.sh"
"$here/sound/make_sounds.sh"
"$here/fetch_fonts.sh"
