"""Small stdlib-only synthesis toolkit shared by the Fizzmoor sound generators.

All signals are plain Python lists of floats at RATE Hz.  Output is always
44100 Hz, 16-bit, mono PCM WAV.  Nothing here uses wall-clock time or an
unseeded random source, so every run produces byte-identical files.
"""
import math
import random
import struct
import wave

RATE = 44100
TWO_PI = 2.0 * math.pi


# --------------------------------------------------------------------------
# file I/O
# --------------------------------------------------------------------------
def write_wav(path, samples):
    """Write float samples (-1..1) as 16-bit mono PCM (rounded, hard-limited)."""
    out = bytearray()
    pack = struct.Struct('<h').pack
    for s in samples:
        v = int(round(s * 32767.0))
        if v > 32767:
            v = 32767
        elif v < -32768:
            v = -32768
        out += pack(v)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(out))


def read_wav(path):
    """Read a 16-bit mono WAV at RATE Hz into floats."""
    with wave.open(path, 'rb') as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2, path
        assert w.getframerate() == RATE, path
        data = w.readframes(w.getnframes())
    n = len(data) // 2
    vals = struct.unpack('<%dh' % n, data)
    return [v / 32768.0 for v in vals]


# --------------------------------------------------------------------------
# basic helpers
# --------------------------------------------------------------------------
def secs(n_samples):
    return n_samples / float(RATE)


def nsamp(seconds):
    return int(round(seconds * RATE))


def zeros(n):
    return [0.0] * n


def mix_into(dst, src, start=0, gain=1.0):
    """Add src into dst at sample offset start (dst grows if needed)."""
    end = start + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, s in enumerate(src):
        dst[start + i] += s * gain
    return dst


def mix_into_circular(dst, src, start, gain=1.0):
    """Add src into dst, wrapping around the end (for seamless loops)."""
    n = len(dst)
    for i, s in enumerate(src):
        dst[(start + i) % n] += s * gain


def remove_dc(x):
    m = sum(x) / len(x)
    return [v - m for v in x]


def peak(x):
    return max(abs(v) for v in x) if x else 0.0


def normalize(x, db=-1.0):
    p = peak(x)
    if p <= 0:
        return list(x)
    g = (10.0 ** (db / 20.0)) / p
    return [v * g for v in x]


def fade(x, fade_in=0.002, fade_out=0.01):
    """Raised-cosine fades so one-shots begin and end on exact silence."""
    y = list(x)
    n = len(y)
    fi = min(nsamp(fade_in), n)
    fo = min(nsamp(fade_out), n)
    for i in range(fi):
        y[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(fo):
        y[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    if n:
        y[0] = 0.0
        y[-1] = 0.0
    return y


def soft_clip(x, drive=1.0):
    if drive == 1.0:
        return [math.tanh(v) for v in x]
    k = math.tanh(drive)
    return [math.tanh(v * drive) / k for v in x]


# --------------------------------------------------------------------------
# envelopes
# --------------------------------------------------------------------------
def env_adsr(n, a, d, s, r, gate=None):
    """Linear-attack / exponential-ish decay ADSR of n samples.

    a, d, r in seconds, s level 0..1.  gate: seconds the note is held
    (default: n minus release)."""
    na, nd, nr = nsamp(a), nsamp(d), nsamp(r)
    ng = n - nr if gate is None else min(n, nsamp(gate))
    out = [0.0] * n
    level = 0.0
    for i in range(n):
        if i < ng:
            if i < na:
                level = (i + 1) / float(na) if na else 1.0
            elif i < na + nd:
                t = (i - na) / float(nd)
                level = s + (1.0 - s) * (1.0 - t) ** 2
            else:
                level = s
            held = level
        else:
            t = (i - ng) / float(nr) if nr else 1.0
            level = held * max(0.0, 1.0 - t) ** 2 if t < 1.0 else 0.0
        out[i] = level
    return out


def env_exp(n, attack, decay_time, curve=1.0):
    """Fast linear attack then exponential decay (decay_time = time to -60dB)."""
    na = max(1, nsamp(attack))
    k = math.log(1000.0) / max(1e-6, decay_time * RATE)
    out = [0.0] * n
    for i in range(n):
        if i < na:
            out[i] = i / float(na)
        else:
            out[i] = math.exp(-k * (i - na) * curve)
    return out


# --------------------------------------------------------------------------
# oscillators (phase-accumulating so pitch sweeps are click free)
# --------------------------------------------------------------------------
def _freq_list(freq, n):
    if callable(freq):
        return [freq(i / float(RATE)) for i in range(n)]
    if isinstance(freq, (int, float)):
        return [float(freq)] * n
    return freq


def _polyblep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc_sine(freq, n, phase=0.0):
    f = _freq_list(freq, n)
    out = [0.0] * n
    ph = phase
    for i in range(n):
        out[i] = math.sin(TWO_PI * ph)
        ph += f[i] / RATE
        ph -= math.floor(ph)
    return out


def osc_pulse(freq, n, duty=0.5, phase=0.0):
    """Band-limited (polyBLEP) pulse wave, bipolar, DC-compensated."""
    f = _freq_list(freq, n)
    out = [0.0] * n
    ph = phase
    dc = 2.0 * duty - 1.0
    for i in range(n):
        dt = f[i] / RATE
        v = 1.0 if ph < duty else -1.0
        v += _polyblep(ph, dt)
        t2 = ph - duty
        if t2 < 0.0:
            t2 += 1.0
        v -= _polyblep(t2, dt)
        out[i] = v - dc
        ph += dt
        ph -= math.floor(ph)
    return out


def osc_saw(freq, n, phase=0.0):
    f = _freq_list(freq, n)
    out = [0.0] * n
    ph = phase
    for i in range(n):
        dt = f[i] / RATE
        out[i] = 2.0 * ph - 1.0 - _polyblep(ph, dt)
        ph += dt
        ph -= math.floor(ph)
    return out


def osc_triangle(freq, n, phase=0.0, steps=0):
    """Triangle wave; steps>0 quantises it like the classic 4-bit NES voice."""
    f = _freq_list(freq, n)
    out = [0.0] * n
    ph = phase
    for i in range(n):
        v = 4.0 * abs(ph - 0.5) - 1.0
        if steps:
            v = math.floor((v + 1.0) * 0.5 * steps) / (steps * 0.5) - 1.0 + 1.0 / steps
        out[i] = -v
        ph += f[i] / RATE
        ph -= math.floor(ph)
    return out


def noise_white(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def noise_lfsr(n, rate_hz, short=False, seed=1):
    """NES-style LFSR noise clocked at rate_hz (short mode = metallic)."""
    reg = seed & 0x7FFF or 1
    tap = 6 if short else 1
    out = [0.0] * n
    acc = 0.0
    step = rate_hz / RATE
    val = 1.0
    for i in range(n):
        acc += step
        while acc >= 1.0:
            acc -= 1.0
            bit = (reg ^ (reg >> tap)) & 1
            reg = (reg >> 1) | (bit << 14)
            val = 1.0 if (reg & 1) else -1.0
        out[i] = val
    return out


# --------------------------------------------------------------------------
# filters
# --------------------------------------------------------------------------
def onepole_lp(x, cutoff):
    """One-pole low-pass; cutoff may be a number or a per-sample list."""
    n = len(x)
    cut = _freq_list(cutoff, n)
    y = [0.0] * n
    z = 0.0
    for i in range(n):
        a = 1.0 - math.exp(-TWO_PI * min(cut[i], RATE * 0.45) / RATE)
        z += a * (x[i] - z)
        y[i] = z
    return y


def onepole_hp(x, cutoff):
    lp = onepole_lp(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def biquad(x, kind, freq, q=0.707, gain_db=0.0):
    """RBJ cookbook biquad. kind: lp, hp, bp, peak. freq may vary per sample."""
    n = len(x)
    fl = _freq_list(freq, n)
    y = [0.0] * n
    x1 = x2 = y1 = y2 = 0.0
    last_f = None
    b0 = b1 = b2 = a1 = a2 = 0.0
    for i in range(n):
        f = fl[i]
        if f != last_f:
            last_f = f
            f = min(max(f, 10.0), RATE * 0.45)
            w0 = TWO_PI * f / RATE
            cw, sw = math.cos(w0), math.sin(w0)
            alpha = sw / (2.0 * q)
            if kind == 'lp':
                b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2
                a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha
            elif kind == 'hp':
                b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2
                a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha
            elif kind == 'bp':
                b0 = alpha; b1 = 0.0; b2 = -alpha
                a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha
            elif kind == 'peak':
                A = 10 ** (gain_db / 40.0)
                b0 = 1 + alpha * A; b1 = -2 * cw; b2 = 1 - alpha * A
                a0 = 1 + alpha / A; a1 = -2 * cw; a2 = 1 - alpha / A
            else:
                raise ValueError(kind)
            b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0
        xi = x[i]
        yi = b0 * xi + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, xi
        y2, y1 = y1, yi
        y[i] = yi
    return y


def feedback_delay(x, delay_s, feedback, mix, tail=0.0):
    """Simple echo.  tail seconds of extra output are appended."""
    d = nsamp(delay_s)
    n = len(x) + nsamp(tail)
    buf = list(x) + [0.0] * (n - len(x))
    wet = [0.0] * n
    for i in range(n):
        prev = wet[i - d] if i >= d else 0.0
        src = buf[i - d] if i >= d else 0.0
        wet[i] = src + prev * feedback
    return [buf[i] + mix * wet[i] for i in range(n)]


def circular_delay(x, delay_s, feedback, mix, lp_cut=None):
    """Echo for a loop: computed in steady state so tails wrap seamlessly."""
    n = len(x)
    d = nsamp(delay_s)
    wet = [0.0] * n
    # run the loop through the echo a few times so the state is periodic
    z = 0.0
    a = 1.0 - math.exp(-TWO_PI * lp_cut / RATE) if lp_cut else 1.0
    for _ in range(4):
        for i in range(n):
            v = x[(i - d) % n] + feedback * wet[(i - d) % n]
            z += a * (v - z)
            wet[i] = z
    return [x[i] + mix * wet[i] for i in range(n)]


# --------------------------------------------------------------------------
# music helpers
# --------------------------------------------------------------------------
NOTE_INDEX = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def note_freq(name):
    """'A4' -> 440.0, 'C#5', 'Bb3'."""
    letter = name[0]
    rest = name[1:]
    semi = NOTE_INDEX[letter]
    while rest and rest[0] in '#b':
        semi += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + semi
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def rotate_to_zero_crossing(x, search):
    """Rotate a periodic loop by at most `search` samples so that it starts on
    an upward zero crossing with the smallest step.  Rotation keeps the loop
    seamless (it is one period of a periodic signal) and makes both the first
    and last samples sit next to zero."""
    n = len(x)
    best, best_cost = 0, None
    for k in list(range(0, search)) + list(range(-search, 0)):
        i = k % n
        a = x[(i - 1) % n]
        b = x[i]
        if a <= 0.0 <= b:
            cost = abs(a) + abs(b) + abs(k) * 1e-7
            if best_cost is None or cost < best_cost:
                best, best_cost = i, cost
    return x[best:] + x[:best]
