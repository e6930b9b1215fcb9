#!/usr/bin/env python3
"""Puts a short brass-style fanfare in front of (and under) an announcer line.

usage: gen_announcer.py VOICE.wav OUT.wav
VOICE.wav must already be 44100 Hz 16-bit mono (make_sounds.sh prepares it
with espeak-ng and sox).  The fanfare is synthesised here.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sndlib import (RATE, nsamp, zeros, mix_into, remove_dc, normalize, fade,
                    osc_saw, osc_pulse, onepole_lp, onepole_hp, note_freq,
                    read_wav, write_wav)

VOICE_START = 0.50      # seconds: the voice comes in as the chord swells
CHORD_START = 0.27


def brass(freq, dur, vel=1.0, hold_level=1.0, decay_to=None):
    """Two slightly detuned saws + a pulse, with a brassy opening filter."""
    n = nsamp(dur)
    a = osc_saw(freq * 0.997, n)
    b = osc_saw(freq * 1.003, n, phase=0.37)
    c = osc_pulse(freq * 0.5, n, 0.5)
    raw = [0.4 * x + 0.4 * y + 0.25 * z for x, y, z in zip(a, b, c)]
    cut, env = [], []
    for i in range(n):
        t = i / RATE
        att = min(1.0, t / 0.012)
        cut.append(900.0 + 4200.0 * att * math.exp(-t / 0.18) + 900.0)
        lvl = att
        if decay_to is not None:
            lvl *= decay_to + (1.0 - decay_to) * math.exp(-t / 0.35)
        rel = min(1.0, (n - i) / float(nsamp(0.03)))
        env.append(lvl * hold_level * rel * vel)
    y = onepole_lp(onepole_lp(raw, cut), cut)
    return [v * e for v, e in zip(y, env)]


def fanfare(total):
    x = zeros(nsamp(total))
    # "ta-ta-ta"
    for k in range(3):
        for nm in ('G4', 'G3'):
            mix_into(x, brass(note_freq(nm), 0.075, 0.55), nsamp(0.09 * k))
    # "TAAAA": C major chord that settles under the voice
    length = total - CHORD_START
    for nm, v in (('C4', 0.5), ('E4', 0.42), ('G4', 0.42), ('C5', 0.38), ('C3', 0.45)):
        mix_into(x, brass(note_freq(nm), length, v, decay_to=0.18),
                 nsamp(CHORD_START))
    # let the chord fade out smoothly under the last word
    n = len(x)
    fl = nsamp(0.6)
    for i in range(fl):
        x[n - fl + i] *= (1.0 - i / float(fl)) ** 2
    return x


def main():
    voice_path, out_path = sys.argv[1], sys.argv[2]
    voice = remove_dc(read_wav(voice_path))
    voice = normalize(voice, 0.0)
    total = VOICE_START + len(voice) / float(RATE)
    fan = normalize(fanfare(total - 0.3), 0.0)
    out = zeros(nsamp(total))
    mix_into(out, fan, 0, 0.45)
    mix_into(out, voice, nsamp(VOICE_START), 0.9)
    out = onepole_hp(out, 30.0)
    out = remove_dc(out)
    out = fade(out, 0.002, 0.05)
    out = normalize(out, -1.0)
    write_wav(out_path, out)


if __name__ == '__main__':
    main()
