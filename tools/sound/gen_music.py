#!/usr/bin/env python3
"""Composes and renders the two Fizzmoor music loops.

usage: gen_music.py OUTPUT_DIR
Writes hometheme.wav (title screen) and pausetheme.wav (pause/round over).

Every note is mixed into a circular buffer exactly one loop long, so a note
(or drum tail, or echo) that rings past the end of the loop continues at the
start: the loop is one period of a periodic signal and repeats without a seam.
Finally the loop is rotated by a few samples to begin on a zero crossing.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sndlib import (RATE, nsamp, zeros, mix_into_circular, remove_dc,
                    normalize, env_adsr, env_exp, osc_sine, osc_pulse,
                    osc_triangle, noise_white, noise_lfsr, onepole_lp,
                    onepole_hp, biquad, circular_delay, note_freq,
                    rotate_to_zero_crossing, write_wav)

CHORDS = {
    'C':     ['C', 'E', 'G'],
    'Am':    ['A', 'C', 'E'],
    'F':     ['F', 'A', 'C'],
    'G':     ['G', 'B', 'D'],
    'G7':    ['G', 'B', 'D', 'F'],
    'Em':    ['E', 'G', 'B'],
    'Dm':    ['D', 'F', 'A'],
    'Fmaj7': ['F', 'A', 'C', 'E'],
    'Am7':   ['A', 'C', 'E', 'G'],
    'Dm7':   ['D', 'F', 'A', 'C'],
    'Bbmaj7': ['Bb', 'D', 'F', 'A'],
    'Gm7':   ['G', 'Bb', 'D', 'F'],
    'C7':    ['C', 'E', 'G', 'Bb'],
    'Csus':  ['C', 'F', 'G'],
}


def chord_notes(name, octave):
    """Close-position voicing going upward from the root at `octave`."""
    out, last = [], None
    for pc in CHORDS[name]:
        f = note_freq(pc + str(octave))
        while last is not None and f <= last:
            f *= 2.0
        out.append(f)
        last = f
    return out


def shift(freq, semitones):
    return freq * 2.0 ** (semitones / 12.0)


# ---------------------------------------------------------------------------
# instruments: each returns a list of samples starting at the note onset
# ---------------------------------------------------------------------------
def inst_lead(freq, gate, vel=1.0, duty=0.25):
    rel = 0.06
    n = nsamp(gate + rel)
    def f(t):
        vib = 0.0 if t < 0.14 else 0.005 * min(1.0, (t - 0.14) / 0.1)
        return freq * (1.0 + vib * math.sin(2 * math.pi * 5.5 * t))
    x = osc_pulse(f, n, duty)
    env = env_adsr(n, 0.004, 0.09, 0.62, rel, gate)
    x = onepole_lp(x, 5200.0)
    return [v * e * vel for v, e in zip(x, env)]


def inst_soft_lead(freq, gate, vel=1.0):
    """Mellow flute-like voice: triangle with a touch of soft pulse."""
    rel = 0.18
    n = nsamp(gate + rel)
    def f(t):
        vib = 0.0 if t < 0.25 else 0.006 * min(1.0, (t - 0.25) / 0.2)
        return freq * (1.0 + vib * math.sin(2 * math.pi * 4.8 * t))
    tri = osc_triangle(f, n)
    pul = onepole_lp(osc_pulse(f, n, 0.5), 1800.0)
    env = env_adsr(n, 0.025, 0.25, 0.7, rel, gate)
    return [(0.85 * a + 0.3 * b) * e * vel for a, b, e in zip(tri, pul, env)]


def inst_stab(freqs, gate, vel=1.0):
    rel = 0.03
    n = nsamp(gate + rel)
    x = zeros(n)
    for fr in freqs:
        o = osc_pulse(fr, n, 0.5)
        for i in range(n):
            x[i] += o[i]
    x = onepole_lp(x, 3000.0)
    env = env_adsr(n, 0.003, 0.07, 0.25, rel, gate)
    g = vel / len(freqs)
    return [v * e * g for v, e in zip(x, env)]


def inst_arp(freq, gate, vel=1.0, duty=0.125, cut=4500.0):
    rel = 0.02
    n = nsamp(gate + rel)
    x = onepole_lp(osc_pulse(freq, n, duty), cut)
    env = env_adsr(n, 0.002, 0.06, 0.3, rel, gate)
    return [v * e * vel for v, e in zip(x, env)]


def inst_bass(freq, gate, vel=1.0):
    rel = 0.025
    n = nsamp(gate + rel)
    x = osc_triangle(freq, n, steps=16)       # NES-style stepped triangle
    sub = osc_sine(freq, n)
    env = env_adsr(n, 0.003, 0.05, 0.85, rel, gate)
    return [(0.8 * a + 0.35 * b) * e * vel for a, b, e in zip(x, sub, env)]


def inst_kick(vel=1.0, rng=None):
    n = nsamp(0.2)
    def f(t):
        return 48.0 + 130.0 * math.exp(-t / 0.025)
    x = osc_sine(f, n)
    env = env_exp(n, 0.0015, 0.2)
    click = onepole_lp(noise_lfsr(nsamp(0.004), 30000.0, seed=7), 4000.0)
    out = [v * e * vel for v, e in zip(x, env)]
    for i, c in enumerate(click):
        out[i] += 0.25 * c * vel * (1.0 - i / len(click))
    return out


def inst_snare(vel=1.0, seed=11):
    n = nsamp(0.18)
    nz = noise_lfsr(n, 26000.0, seed=seed)
    nz = biquad(nz, 'hp', 1200.0, 0.7)
    nz = [v * e for v, e in zip(nz, env_exp(n, 0.001, 0.16))]
    tone = osc_sine(lambda t: 185.0 + 60.0 * math.exp(-t / 0.01), n)
    tone = [v * e for v, e in zip(tone, env_exp(n, 0.001, 0.07))]
    return [(0.55 * a + 0.5 * b) * vel for a, b in zip(nz, tone)]


def inst_hat(vel=1.0, length=0.045, seed=3):
    n = nsamp(length + 0.01)
    nz = noise_lfsr(n, 40000.0, short=False, seed=seed)
    nz = biquad(nz, 'hp', 7000.0, 0.7)
    env = env_exp(n, 0.0008, length)
    return [v * e * vel for v, e in zip(nz, env)]


def inst_shaker(vel=1.0, seed=5):
    n = nsamp(0.09)
    nz = noise_lfsr(n, 36000.0, seed=seed)
    nz = biquad(nz, 'bp', 6500.0, 0.9)
    env = []
    for i in range(n):
        t = i / RATE
        env.append(min(1.0, t / 0.012) * math.exp(-t / 0.025))
    return [v * e * vel for v, e in zip(nz, env)]


def inst_rim(vel=1.0):
    n = nsamp(0.06)
    x = osc_sine(lambda t: 820.0, n)
    y = biquad(noise_lfsr(n, 30000.0, seed=9), 'bp', 2500.0, 2.0)
    env = env_exp(n, 0.0008, 0.04)
    return [(0.6 * a + 0.4 * b) * e * vel for a, b, e in zip(x, y, env)]


# ---------------------------------------------------------------------------
class Track:
    def __init__(self, bpm, bars, beats_per_bar=4):
        self.spb = RATE * 60.0 / bpm            # samples per beat
        self.n = int(round(self.spb * beats_per_bar * bars))
        self.bpb = beats_per_bar
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = zeros(self.n)
        return self.buses[name]

    def at(self, beat):
        return int(round(beat * self.spb))

    def add(self, bus, beat, samples, gain=1.0):
        mix_into_circular(self.bus(bus), samples, self.at(beat), gain)

    def sec(self, beats):
        return beats * self.spb / RATE


def play_melody(track, bus, melody, unit, inst, legato=0.9, start=0.0, **kw):
    """melody: list of (note or 'R', length in units). unit in beats."""
    beat = start
    for note, ln in melody:
        if note != 'R':
            gate = track.sec(ln * unit) * legato
            track.add(bus, beat, inst(note_freq(note), gate, **kw))
        beat += ln * unit
    return beat


def check_bars(melody, per_bar, nbars, label):
    total = sum(l for _, l in melody)
    assert total == per_bar * nbars, (label, total, per_bar * nbars)


# ---------------------------------------------------------------------------
# Title theme: C major, 140 bpm, 16 bars (A A' / B with a turnaround)
# ---------------------------------------------------------------------------
HOME_CHORDS = [  # (chord, beats) per bar
    [('C', 4)], [('Am', 4)], [('F', 4)], [('G', 4)],
    [('C', 4)], [('Am', 4)], [('F', 2), ('G', 2)], [('C', 4)],
    [('F', 4)], [('G', 4)], [('Em', 4)], [('Am', 4)],
    [('F', 4)], [('G', 4)], [('Dm', 4)], [('G7', 4)],
]

HOME_MELODY = [  # eighth-note units, 8 per bar
    # A
    ('C5', 1), ('E5', 1), ('G5', 2), ('E5', 1), ('G5', 1), ('C6', 2),
    ('B5', 1), ('A5', 1), ('E5', 2), ('A5', 1), ('C6', 1), ('B5', 1), ('A5', 1),
    ('A5', 2), ('F5', 1), ('A5', 1), ('C6', 2), ('A5', 1), ('F5', 1),
    ('G5', 3), ('F5', 1), ('E5', 1), ('D5', 1), ('B4', 2),
    ('C5', 1), ('E5', 1), ('G5', 2), ('E5', 1), ('G5', 1), ('C6', 2),
    ('E6', 2), ('D6', 1), ('C6', 1), ('B5', 1), ('C6', 1), ('A5', 2),
    ('F5', 1), ('A5', 1), ('C6', 1), ('A5', 1), ('G5', 1), ('B5', 1), ('D6', 1), ('B5', 1),
    ('C6', 4), ('R', 2), ('A5', 1), ('B5', 1),
    # B
    ('C6', 2), ('A5', 1), ('F5', 1), ('A5', 2), ('C6', 1), ('D6', 1),
    ('D6', 2), ('B5', 1), ('G5', 1), ('B5', 2), ('D6', 1), ('E6', 1),
    ('E6', 3), ('D6', 1), ('B5', 2), ('G5', 1), ('B5', 1),
    ('A5', 3), ('G5', 1), ('E5', 2), ('C5', 1), ('E5', 1),
    ('F5', 2), ('A5', 1), ('C6', 1), ('F6', 2), ('E6', 1), ('D6', 1),
    ('D6', 2), ('C6', 1), ('B5', 1), ('G5', 2), ('A5', 1), ('B5', 1),
    ('A5', 2), ('F5', 1), ('A5', 1), ('D6', 2), ('C6', 1), ('A5', 1),
    ('B5', 2), ('D6', 1), ('B5', 1), ('G5', 1), ('F5', 1), ('D5', 1), ('B4', 1),
]


def render_home():
    bars = len(HOME_CHORDS)
    tr = Track(140.0, bars)
    check_bars(HOME_MELODY, 8, bars, 'home melody')

    # lead (written octave), plus a quiet detuned-duty double an octave down
    play_melody(tr, 'lead', HOME_MELODY, 0.5, inst_lead, legato=0.85,
                vel=1.0, duty=0.25)
    low = [(n if n == 'R' else n[:-1] + str(int(n[-1]) - 1), l)
           for n, l in HOME_MELODY]
    play_melody(tr, 'lead2', low, 0.5, inst_lead, legato=0.8, vel=1.0,
                duty=0.5)

    beat = 0.0
    for bar, chords in enumerate(HOME_CHORDS):
        section_b = bar >= 8
        for ch, beats in chords:
            root = note_freq(CHORDS[ch][0] + '2')
            if root > note_freq('F#2'):
                root /= 2.0
            # bass: octave bounce in A, root-fifth-octave walk in B
            for k in range(int(beats * 2)):
                if not section_b:
                    fr = root if k % 2 == 0 else root * 2.0
                else:
                    fr = [root, root * 1.5, root * 2.0, root * 1.5][k % 4]
                tr.add('bass', beat + k * 0.5, inst_bass(fr, tr.sec(0.5) * 0.78))
            voicing = chord_notes(ch, 4)
            if not section_b:
                # off-beat chord stabs
                for k in range(int(beats)):
                    tr.add('stab', beat + k + 0.5, inst_stab(voicing, tr.sec(0.25)))
            else:
                # sixteenth-note arpeggio, up and down
                seq = voicing + [voicing[0] * 2.0]
                pattern = seq + seq[-2:0:-1]
                for k in range(int(beats * 4)):
                    fr = pattern[k % len(pattern)] * 2.0
                    tr.add('arp', beat + k * 0.25, inst_arp(fr, tr.sec(0.25) * 0.7))
            beat += beats

    # drums
    for bar in range(bars):
        b0 = bar * 4
        section_b = bar >= 8
        last = bar == bars - 1
        kicks = [0, 2] + ([2.5] if section_b else []) + ([1.5] if bar % 4 == 3 else [])
        for k in kicks:
            tr.add('drums', b0 + k, inst_kick(), 0.95)
        for k in (1, 3):
            if last and k == 3:
                continue
            tr.add('drums', b0 + k, inst_snare(), 0.55)
        for k in range(8):
            if last and k >= 6:
                continue
            accent = 0.5 if k % 2 else 0.32
            if section_b and k % 2 == 1:
                tr.add('drums', b0 + k * 0.5, inst_hat(accent, 0.12), 0.5)
            else:
                tr.add('drums', b0 + k * 0.5, inst_hat(accent), 0.5)
        if last:  # snare fill leading back to the top
            for j, v in enumerate((0.35, 0.45, 0.55, 0.7)):
                tr.add('drums', b0 + 3 + j * 0.25, inst_snare(v, seed=11 + j), 0.6)

    mix = zeros(tr.n)
    levels = {'lead': 0.30, 'lead2': 0.10, 'bass': 0.40, 'stab': 0.30,
              'arp': 0.20, 'drums': 0.50}
    lead_bus = circular_delay(tr.bus('lead'), tr.sec(0.75), 0.25, 0.22, 3000.0)
    tr.buses['lead'] = lead_bus
    for name, g in levels.items():
        b = tr.bus(name)
        for i in range(tr.n):
            mix[i] += b[i] * g
    return finish_loop(mix)


# ---------------------------------------------------------------------------
# Pause theme: F major, 80 bpm, 8 bars, soft and floaty
# ---------------------------------------------------------------------------
PAUSE_CHORDS = [
    [('Fmaj7', 4)], [('Am7', 4)], [('Dm7', 4)], [('C', 4)],
    [('Bbmaj7', 4)], [('Am7', 4)], [('Gm7', 4)], [('Csus', 2), ('C7', 2)],
]

PAUSE_MELODY = [  # eighth-note units
    ('A5', 3), ('C6', 1), ('E6', 2), ('C6', 2),
    ('E6', 3), ('D6', 1), ('C6', 2), ('A5', 2),
    ('F5', 3), ('A5', 1), ('C6', 2), ('A5', 2),
    ('G5', 6), ('R', 2),
    ('D6', 3), ('C6', 1), ('A5', 2), ('F5', 2),
    ('E6', 4), ('D6', 2), ('C6', 2),
    ('Bb5', 3), ('A5', 1), ('G5', 2), ('F5', 2),
    ('G5', 4), ('E5', 2), ('R', 2),
]


def render_pause():
    bars = len(PAUSE_CHORDS)
    tr = Track(80.0, bars)
    check_bars(PAUSE_MELODY, 8, bars, 'pause melody')
    play_melody(tr, 'lead', PAUSE_MELODY, 0.5, inst_soft_lead, legato=0.92)

    beat = 0.0
    for bar, chords in enumerate(PAUSE_CHORDS):
        for ch, beats in chords:
            root = note_freq(CHORDS[ch][0] + '2')
            if root > note_freq('F#2'):
                root /= 2.0
            # bass: long root, then a soft fifth pickup
            if beats == 4:
                tr.add('bass', beat, inst_bass(root, tr.sec(2.8)))
                tr.add('bass', beat + 3, inst_bass(root * 1.5, tr.sec(0.97), 0.8))
            else:
                tr.add('bass', beat, inst_bass(root, tr.sec(beats * 0.97)))
            # rolling eighth-note arpeggio
            voicing = chord_notes(ch, 4)
            seq = voicing + [voicing[1] * 2.0]
            pattern = seq + seq[-2:0:-1]
            for k in range(int(beats * 2)):
                fr = pattern[k % len(pattern)]
                tr.add('arp', beat + k * 0.5,
                       inst_arp(fr, tr.sec(0.5) * 0.8, 1.0, duty=0.5, cut=1600.0))
            # sustained pad: quiet soft chord
            tr.add('pad', beat, inst_stab(chord_notes(ch, 3)[1:] + [voicing[-1]],
                                          tr.sec(beats) * 0.99))
            beat += beats

    for bar in range(bars):
        b0 = bar * 4
        tr.add('drums', b0, inst_kick(0.7), 1.0)
        tr.add('drums', b0 + 2.5, inst_kick(0.45), 1.0)
        tr.add('drums', b0 + 1, inst_rim(0.35), 1.0)
        tr.add('drums', b0 + 3, inst_rim(0.35), 1.0)
        for k in range(8):
            tr.add('drums', b0 + k * 0.5, inst_shaker(0.5 if k % 2 else 0.3, seed=5 + k), 1.0)

    lead = circular_delay(tr.bus('lead'), tr.sec(0.75), 0.35, 0.35, 2500.0)
    arp = circular_delay(tr.bus('arp'), tr.sec(1.5), 0.3, 0.25, 2000.0)
    levels = [(lead, 0.34), (arp, 0.16), (tr.bus('bass'), 0.40),
              (tr.bus('pad'), 0.20), (tr.bus('drums'), 0.40)]
    mix = zeros(tr.n)
    for b, g in levels:
        for i in range(tr.n):
            mix[i] += b[i] * g
    return finish_loop(mix)


def finish_loop(x):
    x = remove_dc(x)                       # a constant shift keeps the loop seamless
    x = rotate_to_zero_crossing(x, 400)    # <10 ms: start/end right at zero
    x = normalize(x, -1.0)
    return x


def main():
    out = sys.argv[1]
    for name, fn in (('hometheme.wav', render_home), ('pausetheme.wav', render_pause)):
        write_wav(os.path.join(out, name), fn())
        print('wrote', name)


if __name__ == '__main__':
    main()
