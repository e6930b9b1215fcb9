#!/usr/bin/env python3
"""Synthesises the short Fizzmoor sound effects.

usage: gen_sfx.py OUTPUT_DIR
Writes moving.wav, waterfire.wav, firegrass.wav, watergrass2.wav,
ballonball.wav and gunshooting.wav.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sndlib import (RATE, nsamp, zeros, mix_into, remove_dc, normalize, fade,
                    soft_clip, env_exp, osc_sine, osc_pulse, osc_saw,
                    osc_triangle, noise_white, onepole_lp, onepole_hp, biquad,
                    write_wav)


def finish(x, fade_in=0.0015, fade_out=0.02, db=-1.0):
    x = remove_dc(x)
    x = fade(x, fade_in, fade_out)
    x = normalize(x, db)
    return x


def chirp(f0, f1, dur, shape='exp'):
    """Frequency function sweeping f0 -> f1 over dur seconds then holding."""
    def f(t):
        u = min(1.0, t / dur)
        if shape == 'exp':
            return f0 * (f1 / f0) ** u
        return f0 + (f1 - f0) * u
    return f


# ---------------------------------------------------------------------------
def make_moving():
    """Servo whir: a geared motor spinning up, held briefly, spinning down."""
    rng = random.Random(1001)
    dur = 0.32
    n = nsamp(dur)

    def motor_f(t):
        up = 1.0 - math.exp(-t / 0.05)                     # spin-up
        down = 1.0 - 0.3 * max(0.0, (t - 0.2) / 0.12)      # spin-down
        wobble = 1.0 + 0.012 * math.sin(2 * math.pi * 19 * t)
        return (85.0 + 95.0 * up) * down * wobble

    f = [motor_f(i / RATE) for i in range(n)]
    # motor body: buzzy saw + narrow pulse, warm low end
    body = [0.6 * a + 0.4 * b
            for a, b in zip(osc_saw(f, n), osc_pulse(f, n, 0.3))]
    body = biquad(body, 'lp', 2400.0, 0.8)
    body = biquad(body, 'peak', 200.0, 1.0, 3.0)
    # gear whine: 7x the motor speed, fluttering at the tooth rate
    whine = osc_sine([7.0 * v for v in f], n)
    whine2 = osc_sine([14.0 * v for v in f], n)
    gear = []
    ph = 0.0
    for i in range(n):
        ph += 2.0 * f[i] / RATE
        am = 0.65 + 0.35 * math.sin(2 * math.pi * ph)
        gear.append((0.8 * whine[i] + 0.2 * whine2[i]) * am)
    # mechanical grit following the gear flutter
    grit = biquad(noise_white(n, rng), 'bp', 2500.0, 1.5)
    x = [0.6 * b + 0.42 * g + 0.12 * r * (0.5 + abs(g))
         for b, g, r in zip(body, gear, grit)]
    # envelope: fast attack, short hold, smooth release
    env = []
    for i in range(n):
        t = i / RATE
        a = min(1.0, t / 0.005)
        r = 1.0 if t < 0.19 else max(0.0, 1.0 - (t - 0.19) / 0.13) ** 1.5
        env.append(a * r)
    x = [v * e for v, e in zip(x, env)]
    x = soft_clip([v * 1.4 for v in normalize(x, 0.0)], 1.0)   # full-bodied
    return finish(x, 0.002, 0.015)


# ---------------------------------------------------------------------------
def make_waterfire():
    """Steam burst: water hits fire -- a bright hiss that sputters away."""
    rng = random.Random(2002)
    dur = 0.55
    n = nsamp(dur)
    wn = noise_white(n, rng)
    # hiss band sweeps down as the steam cloud expands
    band = biquad(wn, 'bp', [7500.0 * (0.55 ** (i / n)) for i in range(n)], 0.8)
    air = onepole_hp(noise_white(n, rng), 3000.0)
    env = env_exp(n, 0.004, 0.5)
    # sputter: random flutter in the steam
    flutter = []
    v = 1.0
    for i in range(n):
        if i % 220 == 0:
            target = 0.55 + 0.45 * rng.random()
        v += (target - v) * 0.02
        flutter.append(v)
    hiss = [(0.8 * b + 0.35 * a) * e * fl
            for b, a, e, fl in zip(band, air, env, flutter)]
    # the initial "pssh" puff, lower and shorter
    puff = biquad(noise_white(n, rng), 'bp', 1200.0, 0.7)
    penv = env_exp(n, 0.002, 0.09)
    puff = [p * e for p, e in zip(puff, penv)]
    # a little quenched "tss" pop of the bubbles at the very start
    pn = nsamp(0.05)
    pop = osc_sine(chirp(520.0, 1400.0, 0.03), pn)
    pop = [p * e for p, e in zip(pop, env_exp(pn, 0.001, 0.05))]
    x = zeros(n)
    mix_into(x, hiss, 0, 1.0)
    mix_into(x, puff, 0, 0.8)
    mix_into(x, pop, 0, 0.35)
    x = soft_clip([v * 2.2 for v in normalize(x, 0.0)], 1.0)
    return finish(x, 0.0015, 0.04)


# ---------------------------------------------------------------------------
def make_firegrass():
    """Crackle/burn: grass catching fire -- whoomp, flicker and snapping twigs."""
    rng = random.Random(3003)
    dur = 0.55
    n = nsamp(dur)
    # low whoomp of ignition
    wn_ = nsamp(0.18)
    whoomp = osc_sine(chirp(140.0, 55.0, 0.15), wn_)
    whoomp = [w * e for w, e in zip(whoomp, env_exp(wn_, 0.004, 0.18))]
    # roaring flame bed: low-passed noise with flickering brightness
    bed_src = noise_white(n, rng)
    flick = []
    v = 0.5
    for i in range(n):
        if i % 300 == 0:
            tgt = 0.3 + 0.7 * rng.random()
        v += (tgt - v) * 0.01
        flick.append(v)
    bed = onepole_lp(bed_src, [600.0 + 2200.0 * f for f in flick])
    bed = onepole_hp(bed, 120.0)
    benv = []
    for i in range(n):
        t = i / RATE
        benv.append(min(1.0, t / 0.015) * math.exp(-t / 0.22))
    bed = [b * e * (0.6 + 0.6 * f) for b, e, f in zip(bed, benv, flick)]
    # crackles: short bright snaps, denser early
    crack = zeros(n)
    t = 0.004
    while t < dur - 0.03:
        ln = nsamp(rng.uniform(0.0015, 0.006))
        amp = rng.uniform(0.3, 1.0) * math.exp(-t / 0.3)
        burst = onepole_hp(noise_white(ln, rng), rng.uniform(1500.0, 4000.0))
        burst = [b * (1.0 - k / ln) ** 2 for k, b in enumerate(burst)]
        mix_into(crack, burst, nsamp(t), amp * rng.choice((1.0, -1.0)))
        t += rng.expovariate(1.0 / (0.012 + 0.05 * t))
    x = zeros(n)
    mix_into(x, whoomp, 0, 0.55)
    mix_into(x, bed, 0, 0.9)
    mix_into(x, crack, 0, 1.3)
    x = soft_clip([v * 2.0 for v in normalize(x, 0.0)], 1.0)
    return finish(x, 0.0015, 0.04)


# ---------------------------------------------------------------------------
def make_watergrass():
    """Splash: a wet burst of spray followed by a few bright droplets."""
    rng = random.Random(4004)
    dur = 0.5
    n = nsamp(dur)
    wn = noise_white(n, rng)
    spray = biquad(wn, 'bp', [3200.0 * (0.3 ** min(1.0, i / (0.3 * RATE))) + 500.0
                              for i in range(n)], 0.9)
    senv = []
    for i in range(n):
        t = i / RATE
        senv.append(min(1.0, t / 0.006) * math.exp(-t / 0.09))
    spray = [s * e for s, e in zip(spray, senv)]
    # body: a soft low "plap"
    bn = nsamp(0.12)
    plap = osc_sine(chirp(240.0, 110.0, 0.08), bn)
    plap = [p * e for p, e in zip(plap, env_exp(bn, 0.002, 0.12))]
    # droplets: rising sine chirps, the classic "bloop"
    drops = zeros(n)
    times = [0.03, 0.07, 0.11, 0.16, 0.22, 0.29]
    for k, t0 in enumerate(times):
        t0 += rng.uniform(-0.008, 0.008)
        f0 = rng.uniform(700.0, 1200.0)
        dl = nsamp(0.05)
        d = osc_sine(chirp(f0, f0 * rng.uniform(1.8, 2.4), 0.035), dl)
        d = [s * e for s, e in zip(d, env_exp(dl, 0.001, 0.05))]
        mix_into(drops, d, nsamp(t0), 0.55 * (0.8 ** k))
    x = zeros(n)
    mix_into(x, spray, 0, 1.0)
    mix_into(x, plap, 0, 0.5)
    mix_into(x, drops, 0, 1.0)
    x = soft_clip([v * 1.6 for v in normalize(x, 0.0)], 1.0)
    return finish(x, 0.0015, 0.04)


# ---------------------------------------------------------------------------
def make_ballonball():
    """Clean bubble pop: a quick upward 'blip' with a tiny snap."""
    rng = random.Random(5005)
    dur = 0.2
    n = nsamp(dur)
    f = chirp(420.0, 1650.0, 0.055)
    body = osc_sine(f, n)
    body2 = osc_triangle(lambda t: 2.0 * f(t), n)
    env = env_exp(n, 0.0015, 0.16)
    x = [(b + 0.18 * c) * e for b, c, e in zip(body, body2, env)]
    cn = nsamp(0.004)
    click = onepole_hp(noise_white(cn, rng), 2500.0)
    click = [c * (1.0 - k / cn) for k, c in enumerate(click)]
    mix_into(x, click, 0, 0.45)
    return finish(x, 0.001, 0.03)


# ---------------------------------------------------------------------------
def make_gunshooting():
    """Bubbly thump: a soft cannon thud with a wobbling bubble launching."""
    rng = random.Random(6006)
    dur = 0.32
    n = nsamp(dur)
    thump = osc_sine(chirp(170.0, 48.0, 0.12), n)
    thump = [v * e for v, e in zip(thump, env_exp(n, 0.002, 0.22))]
    pn = nsamp(0.06)
    puff = onepole_lp(noise_white(pn, rng), 1400.0)
    puff = [p * e for p, e in zip(puff, env_exp(pn, 0.001, 0.06))]
    # bubble: rising chirp with a fast wobble
    bn = nsamp(0.22)
    def bf(t):
        base = 260.0 * (3.2 ** min(1.0, t / 0.16))
        return base * (1.0 + 0.08 * math.sin(2 * math.pi * 28.0 * t))
    bub = osc_sine(bf, bn)
    bub2 = osc_pulse(lambda t: bf(t), bn, 0.25)
    bub2 = onepole_lp(bub2, 2500.0)
    benv = []
    for i in range(bn):
        t = i / RATE
        tail = max(0.0, 1.0 - (t / 0.22) ** 4)     # reach silence smoothly
        benv.append(min(1.0, t / 0.01) * math.exp(-t / 0.06) * tail)
    bub = [(a + 0.25 * b) * e for a, b, e in zip(bub, bub2, benv)]
    x = zeros(n)
    mix_into(x, thump, 0, 1.0)
    mix_into(x, puff, 0, 0.35)
    mix_into(x, bub, nsamp(0.012), 0.55)
    x = soft_clip([v * 1.3 for v in normalize(x, 0.0)], 1.0)
    return finish(x, 0.001, 0.03)


def main():
    out = sys.argv[1]
    jobs = [
        ('moving.wav', make_moving),
        ('waterfire.wav', make_waterfire),
        ('firegrass.wav', make_firegrass),
        ('watergrass2.wav', make_watergrass),
        ('ballonball.wav', make_ballonball),
        ('gunshooting.wav', make_gunshooting),
    ]
    for name, fn in jobs:
        write_wav(os.path.join(out, name), fn())
        print('wrote', name)


if __name__ == '__main__':
    main()
