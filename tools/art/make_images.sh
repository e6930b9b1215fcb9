#!/usr/bin/env bash
# Regenerates every Fizzmoor picture (assets/images/ and packaging/icons/)
# from the generator sources in this folder. Deterministic: rerunning gives
# byte-identical files.
#
# Needs (Debian): python3, librsvg2-bin (rsvg-convert), imagemagick (convert).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in /usr/bin/python3 /usr/bin/rsvg-convert /usr/bin/convert; do
    if [ ! -x "$tool" ]; then
        echo "make_images.sh: missing $tool (apt-get install -y python3 librsvg2-bin imagemagick)" >&2
        exit 1
    fi
done
# Same rendering regardless of the caller's locale or ImageMagick settings.
export LC_ALL=C PYTHONDONTWRITEBYTECODE=1
unset MAGICK_HOME MAGICK_CONFIGURE_PATH 2>/dev/null || true
exec /usr/bin/python3 "$here/make_images.py" "$@"
