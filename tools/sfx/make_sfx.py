#!/usr/bin/env python3
"""Synthesises the game's sound effects into content/audio/*.wav (44.1 kHz, mono, 16-bit).

    python3 tools/sfx/make_sfx.py            # writes content/audio/ next to this repository's tools/
    python3 tools/sfx/make_sfx.py --out DIR  # somewhere else
    python3 tools/sfx/make_sfx.py --list     # names and lengths only

Standard library only. The output is the same on every run (seeded noise), so regenerating changes no bytes unless
a recipe changed. Every sound starts and ends on a short fade, has no DC offset, and is normalised to its own peak
level, so none of them clicks or clips when the game layers them.
"""
import argparse
import math
import os
import random
import struct
import sys
import wave

RATE = 44100
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------------------------------------------
# Building blocks. A sound is a list of floats at RATE; helpers return new lists.

def n_samples(seconds):
    return max(1, int(round(seconds * RATE)))


def silence(seconds):
    return [0.0] * n_samples(seconds)


def envelope(n, attack, decay, sustain, release, hold=None):
    """Attack-decay-sustain-release over n samples, with smooth (raised-cosine) attack and release."""
    a = n_samples(attack) if attack > 0 else 0
    d = n_samples(decay) if decay > 0 else 0
    r = n_samples(release) if release > 0 else 0
    out = [0.0] * n
    for i in range(n):
        if i < a:
            v = 0.5 - 0.5 * math.cos(math.pi * i / a)
        elif i < a + d:
            t = (i - a) / d
            v = 1.0 + (sustain - 1.0) * t
        else:
            v = sustain
        left = n - 1 - i
        if left < r:
            v *= 0.5 - 0.5 * math.cos(math.pi * left / r)
        out[i] = v
    return out


def exp_decay(n, seconds):
    """Exponential fall to 1/e over `seconds`."""
    k = 1.0 / max(1e-6, seconds * RATE)
    return [math.exp(-i * k) for i in range(n)]


def sweep(n, start_hz, end_hz, curve=1.0):
    """Instantaneous frequencies moving exponentially from start to end (curve > 1 moves late, < 1 early)."""
    out = []
    for i in range(n):
        t = (i / max(1, n - 1)) ** curve
        out.append(start_hz * (end_hz / start_hz) ** t)
    return out


def osc(freqs, shape="sine", phase=0.0):
    """An oscillator following per-sample frequencies. Shapes are band-limited enough for short effects."""
    out = []
    p = phase
    for f in freqs:
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            x = p % 1.0
            v = 4.0 * x - 1.0 if x < 0.5 else 3.0 - 4.0 * x
        elif shape == "soft_square":
            # First three odd harmonics only: a hollow, round square.
            v = (math.sin(TAU * p) + math.sin(3 * TAU * p) / 3.0 + math.sin(5 * TAU * p) / 5.0) * 0.85
        elif shape == "bell":
            # Inharmonic partials of a small bell, the upper ones dying faster (see bell_tone).
            v = math.sin(TAU * p)
        else:
            raise ValueError(shape)
        out.append(v)
        p += f / RATE
    return out


def const(n, hz):
    return [hz] * n


def noise(n, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or a per-sample list."""
    y = 0.0
    out = []
    for i, v in enumerate(x):
        fc = cutoff[i] if isinstance(cutoff, list) else cutoff
        a = 1.0 - math.exp(-TAU * fc / RATE)
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    return [v - l for v, l in zip(x, lowpass(x, cutoff))]


def bandpass(x, centre, q):
    """Resonant band-pass (RBJ biquad, constant peak gain); centre may be a per-sample list."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    b0 = b2 = a1 = a2 = 0.0
    for i, v in enumerate(x):
        if i % 32 == 0:
            fc = centre[i] if isinstance(centre, list) else centre
            w = TAU * min(fc, RATE * 0.45) / RATE
            alpha = math.sin(w) / (2.0 * q)
            a0 = 1.0 + alpha
            b0, b2 = alpha / a0, -alpha / a0
            a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


def mul(*signals):
    n = min(len(s) for s in signals)
    out = [1.0] * n
    for s in signals:
        for i in range(n):
            out[i] *= s[i]
    return out


def scale(x, k):
    return [v * k for v in x]


def mix(*parts):
    """Mixes (signal, start seconds) pairs or plain signals starting at 0."""
    items = [(p, 0.0) if isinstance(p, list) else p for p in parts]
    n = max(n_samples(start) + len(sig) for sig, start in items)
    out = [0.0] * n
    for sig, start in items:
        o = int(round(start * RATE))
        for i, v in enumerate(sig):
            out[o + i] += v
    return out


def tone(freq, seconds, shape="sine", attack=0.004, decay_time=None, release=0.02, vibrato=0.0):
    n = n_samples(seconds)
    freqs = const(n, freq)
    if vibrato:
        freqs = [f * (1.0 + vibrato * math.sin(TAU * 5.5 * i / RATE)) for i, f in enumerate(freqs)]
    sig = osc(freqs, shape)
    env = envelope(n, attack, 0, 1.0, release)
    if decay_time:
        env = mul(env, exp_decay(n, decay_time))
    return mul(sig, env)


def bell_tone(freq, seconds, decay_time=0.35):
    """A soft bell: a few inharmonic partials, the upper ones shorter."""
    n = n_samples(seconds)
    partials = [(1.0, 1.0, 1.0), (2.0, 0.45, 0.6), (2.76, 0.25, 0.4), (5.4, 0.1, 0.25)]
    out = [0.0] * n
    for ratio, amp, life in partials:
        s = mul(osc(const(n, freq * ratio)), exp_decay(n, decay_time * life))
        for i in range(n):
            out[i] += amp * s[i]
    return mul(out, envelope(n, 0.002, 0, 1.0, 0.03))


def finish(x, peak, fade_in=0.002, fade_out=0.008):
    """Removes DC, fades both ends, gently limits and normalises to `peak` (0..1)."""
    x = highpass(x, 20.0)
    n = len(x)
    env = envelope(n, fade_in, 0, 1.0, fade_out)
    x = [v * e for v, e in zip(x, env)]
    top = max(1e-9, max(abs(v) for v in x))
    x = [math.tanh(1.2 * v / top) / math.tanh(1.2) for v in x]
    return [v * peak for v in x]


# ---------------------------------------------------------------------------------------------------------------
# The game's effects. Each returns a finished signal.

def pop():
    n = n_samples(0.09)
    body = mul(osc(sweep(n, 900, 260, 0.6)), envelope(n, 0.002, 0, 1.0, 0.03), exp_decay(n, 0.03))
    click = mul(bandpass(noise(n_samples(0.012), 11), 2500, 1.2), envelope(n_samples(0.012), 0.001, 0, 1, 0.008))
    return finish(mix(body, scale(click, 0.3)), 0.8)


def blip():
    n = n_samples(0.075)
    sig = mul(osc(sweep(n, 1100, 1500, 0.5), "soft_square"), envelope(n, 0.003, 0.02, 0.6, 0.03))
    return finish(lowpass(sig, 6000), 0.55)


def splash():
    n = n_samples(0.42)
    wash = mul(lowpass(noise(n, 21), sweep(n, 5000, 500, 0.7)), envelope(n, 0.006, 0.05, 0.7, 0.25),
               exp_decay(n, 0.16))
    bubbles = []
    rnd = random.Random(22)
    for k in range(5):
        f = rnd.uniform(500, 1100)
        m = n_samples(0.05)
        b = mul(osc(sweep(m, f, f * 1.8, 1.0)), envelope(m, 0.003, 0, 1, 0.03), exp_decay(m, 0.02))
        bubbles.append((scale(b, 0.35), 0.04 + 0.055 * k + rnd.uniform(0, 0.02)))
    return finish(mix(wash, *bubbles), 0.7)


def spray():
    n = n_samples(0.45)
    hiss = bandpass(noise(n, 31), 5200, 0.8)
    hiss = highpass(hiss, 1800)
    flutter = [1.0 + 0.15 * math.sin(TAU * 23 * i / RATE) for i in range(n)]
    return finish(mul(hiss, flutter, envelope(n, 0.03, 0.08, 0.75, 0.2)), 0.45, fade_in=0.01)


def whoosh():
    n = n_samples(0.5)
    centre = [400 + 2600 * math.sin(math.pi * i / n) ** 1.5 for i in range(n)]
    air = bandpass(noise(n, 41), centre, 1.6)
    return finish(mul(air, envelope(n, 0.12, 0, 1.0, 0.25)), 0.6, fade_in=0.01)


def coin():
    first = tone(987.8, 0.08, "soft_square", attack=0.002, release=0.01)
    second = tone(1318.5, 0.32, "soft_square", attack=0.002, decay_time=0.12, release=0.08)
    return finish(lowpass(mix(first, (second, 0.07)), 7000), 0.5)


def merge_chime():
    notes = [(1046.5, 0.0), (1318.5, 0.07), (1568.0, 0.14), (2093.0, 0.21)]
    parts = [(scale(bell_tone(f, 0.6, 0.3), 0.6), t) for f, t in notes]
    return finish(mix(*parts), 0.6)


def level_end_jingle():
    melody = [(523.3, 0.0, 0.16), (659.3, 0.13, 0.16), (784.0, 0.26, 0.16), (1046.5, 0.39, 0.7)]
    lead = [(tone(f, d, "triangle", attack=0.006, decay_time=0.5, release=0.06), t) for f, t, d in melody]
    bells = [(scale(bell_tone(f * 2, 0.5, 0.25), 0.25), t) for f, t, _ in melody]
    pad_n = n_samples(1.1)
    pad = mix(*[mul(osc(const(pad_n, f)), envelope(pad_n, 0.08, 0, 1, 0.5)) for f in (261.6, 329.6, 392.0)])
    return finish(mix(*lead, *bells, (scale(pad, 0.12), 0.39)), 0.65)


def button_click():
    n = n_samples(0.03)
    tick = mul(osc(const(n, 1800)), exp_decay(n, 0.006))
    snap = mul(highpass(noise(n, 51), 3000), exp_decay(n, 0.003))
    return finish(mix(tick, scale(snap, 0.4)), 0.55, fade_out=0.005)


def gate_hit():
    n = n_samples(0.22)
    thump = mul(osc(sweep(n, 190, 80, 0.5)), envelope(n, 0.002, 0, 1, 0.08), exp_decay(n, 0.07))
    m = n_samples(0.06)
    knock = mul(lowpass(noise(m, 61), 1500), exp_decay(m, 0.015))
    return finish(mix(thump, scale(knock, 0.5)), 0.8)


def gate_taken():
    n = n_samples(0.32)
    rise = mul(osc(sweep(n, 420, 1250, 0.8), "triangle"), envelope(n, 0.01, 0, 1, 0.1))
    shimmer = mul(osc(sweep(n, 1680, 5000, 0.8)), envelope(n, 0.05, 0, 1, 0.12), exp_decay(n, 0.2))
    return finish(mix(scale(rise, 0.8), scale(shimmer, 0.15)), 0.6)


def wall_block_paid():
    ka = mul(bandpass(noise(n_samples(0.05), 71), 3000, 2.0), exp_decay(n_samples(0.05), 0.012))
    ching = mix(bell_tone(1760.0, 0.4, 0.18), (scale(bell_tone(2637.0, 0.35, 0.15), 0.6), 0.05))
    return finish(mix(scale(ka, 0.6), (ching, 0.03)), 0.6)


def purchase():
    first = tone(784.0, 0.1, "triangle", attack=0.003, decay_time=0.08, release=0.02)
    second = tone(1046.5, 0.26, "triangle", attack=0.003, decay_time=0.12, release=0.08)
    sparkle = scale(bell_tone(2093.0, 0.25, 0.12), 0.3)
    return finish(mix(first, (second, 0.09), (sparkle, 0.09)), 0.6)


def failure():
    notes = [(392.0, 0.0, 0.22), (349.2, 0.22, 0.22), (293.7, 0.44, 0.45)]
    parts = []
    for f, t, d in notes:
        n = n_samples(d)
        wah = [0.55 + 0.45 * math.sin(math.pi * i / n) for i in range(n)]
        s = mul(osc(sweep(n, f, f * 0.94, 1.0), "triangle"), envelope(n, 0.01, 0, 1, 0.06), wah)
        parts.append((lowpass(s, 2500), t))
    return finish(mix(*parts), 0.6)


def refuse():
    # Two short falling notes: "not there". Quick enough to sit under a drag that goes on.
    notes = [(330.0, 0.0, 0.08), (247.0, 0.09, 0.13)]
    parts = [(tone(f, d, "soft_square", attack=0.003, decay_time=0.07, release=0.03), t) for f, t, d in notes]
    return finish(lowpass(mix(*parts), 3000), 0.5)


EFFECTS = {
    "Pop": pop,
    "Blip": blip,
    "Splash": splash,
    "Spray": spray,
    "Whoosh": whoosh,
    "Coin": coin,
    "MergeChime": merge_chime,
    "LevelEndJingle": level_end_jingle,
    "ButtonClick": button_click,
    "GateHit": gate_hit,
    "GateTaken": gate_taken,
    "WallBlockPaid": wall_block_paid,
    "Purchase": purchase,
    "Failure": failure,
    "Refuse": refuse,
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "audio"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="folder for the WAV files (default: %(default)s)")
    parser.add_argument("--list", action="store_true", help="print the effects and their lengths, write nothing")
    parser.add_argument("names", nargs="*", help="only these effects (default: all)")
    args = parser.parse_args()

    unknown = [n for n in args.names if n not in EFFECTS]
    if unknown:
        print("make_sfx: unknown effect(s): %s; known: %s" % (", ".join(unknown), ", ".join(EFFECTS)), file=sys.stderr)
        return 2
    names = args.names or list(EFFECTS)
    if not args.list:
        os.makedirs(args.out, exist_ok=True)
    for name in names:
        samples = EFFECTS[name]()
        if args.list:
            print("%-16s %.3f s" % (name, len(samples) / RATE))
            continue
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        print("%s  %.3f s" % (path, len(samples) / RATE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
