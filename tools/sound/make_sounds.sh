#!/usr/bin/env bash
# Regenerates every file in assets/sounds/ from scratch, deterministically.
# Needs: python3 (stdlib only), sox, espeak-ng.   See tools/sound/README.md.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="$ROOT/assets/sounds"
PY="${PYTHON:-/usr/bin/python3}"
export PYTHONDONTWRITEBYTECODE=1   # keep the source folder clean
[ -x "$PY" ] || PY="$(command -v python3)"

for tool in sox espeak-ng; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "make_sounds.sh: '$tool' not found (apt-get install -y sox espeak-ng)" >&2
        exit 1
    }
done

mkdir -p "$OUT"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

echo "== effects"
"$PY" "$HERE/gen_sfx.py" "$OUT"

echo "== music loops"
"$PY" "$HERE/gen_music.py" "$OUT"

echo "== announcer"
# speak(): text, output file.  espeak-ng is deterministic for a given voice;
# sox runs with -D (no dither) so the processing is repeatable too.
speak() {
    local text="$1" out="$2" base="$TMP/$(basename "$2" .wav)"
    espeak-ng -v en-us+m3 -s 125 -p 30 -g 3 -a 160 -m -w "$base.raw.wav" \
        "<speak>Player $text <break time=\"100ms\"/> <emphasis>wins!</emphasis></speak>"
    # trim espeak's leading/trailing silence (its last consonant stops dead, so
    # taper it), go to 44.1 kHz, deepen the voice, soften the sibilance,
    # add chest and presence, tighten dynamics, then an arena-style reverb tail
    sox -D "$base.raw.wav" "$base.trim.wav" \
        silence 1 0.005 0.3% reverse silence 1 0.005 0.3% reverse
    sox -D "$base.trim.wav" -r 44100 -b 16 -c 1 "$base.voice.wav" \
        fade q 0.004 -0 0.07 \
        gain -8 \
        rate -v 44100 \
        highpass 70 \
        pitch -160 \
        bass +4 140 \
        equalizer 2800 1.2q +3 \
        equalizer 6500 1.5q -5 \
        compand 0.005,0.12 -70,-70,-40,-28,-20,-12,0,-4 -2 0 0.005 \
        pad 0 0.9 \
        reverb 45 55 70 100 18 -4 \
        gain -n -1
    "$PY" "$HERE/gen_announcer.py" "$base.voice.wav" "$out"
    echo "wrote $(basename "$out")"
}
speak "one" "$OUT/player1-wins.wav"
speak "two" "$OUT/player2wins.wav"

echo "== done"
ls -l "$OUT"
