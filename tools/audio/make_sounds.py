#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/Sounds/ as 16-bit mono WAV files.

    python3 tools/audio/make_sounds.py           # write every clip, then check them
    python3 tools/audio/make_sounds.py --check   # only check the files already written

Every clip is built from noise, filters, resonators and tones with a fixed random
seed, so a run writes the same bytes every time. The checks print, per clip, its
length, peak and RMS level, DC offset and (for loops) how well the end joins the
start, and fail when a peak reaches -1 dBFS, the DC offset is audible or a loop
clicks at its seam.

Clips:
  SE_GAME_SLIDE_00     loop: urethane wheels rolling on concrete, slab joints ticking
  SE_GAME_AIR_00       loop: wind rushing past in the air
  SE_GAME_CURVE_00     loop: the hiss of wheels carving and sliding sideways
  SE_GAME_LANDING_00   the board slapping down: deck thud, wheel knock, truck rattle
  SE_GAME_TAKEOFF_00   the pop of the tail striking the ground on a jump
  SE_GAME_STUMBLE_00   a wheel catching a crack: a short grind and a clunk
  SE_GAME_CLEAR_00     the goal: a bright rising arpeggio over a ringing chord
  SE_GAME_BREAK_00     a limb snapping off: a sharp crack
  SE_GAME_HIT_00       body or board hitting a wall: a hollow thump
  SE_GAME_DEATH_00     the crash: a heavy impact and the board clattering away
  seRagdollBreak_0N    bone crunch where the rider dies (three takes)
  seRagdollPartBreak_0N  the crack of one joint giving way (two takes)
"""
import argparse
import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from content import ASSETS  # noqa: E402

RATE = 44100
OUT_DIR = os.path.join(ASSETS, "Sounds")
SEED = 20261223
PEAK_LIMIT_DB = -1.0  # no clip may reach this
TWO_PI = 2.0 * math.pi


# ---- signal helpers -------------------------------------------------------------------

def seconds(n):
    return int(round(n * RATE))


def zeros(n):
    return [0.0] * n


def white(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def add_into(dst, src, at=0, gain=1.0, wrap=False):
    """Adds src * gain into dst from index at; with wrap, indexes wrap around (loops)."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if wrap:
            j %= n
        elif j >= n:
            break
        if j >= 0:
            dst[j] += v * gain
    return dst


def scale(x, g):
    return [v * g for v in x]


def mul(x, env):
    return [a * b for a, b in zip(x, env)]


def biquad(x, b0, b1, b2, a1, a2):
    """Direct form I biquad (coefficients normalised by a0)."""
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, o
        y[i] = o
    return y


def _rbj(kind, f, q):
    # Audio EQ cookbook (R. Bristow-Johnson) coefficients.
    w = TWO_PI * f / RATE
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    if kind == "lp":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "hp":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    else:  # band-pass, 0 dB peak
        b0, b1, b2 = alpha, 0.0, -alpha
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    return b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0


def lowpass(x, f, q=0.707):
    return biquad(x, *_rbj("lp", f, q))


def highpass(x, f, q=0.707):
    return biquad(x, *_rbj("hp", f, q))


def bandpass(x, f, q=1.0):
    return biquad(x, *_rbj("bp", f, q))


def bandpass_swept(x, freq_of, q, block=64):
    """Band-pass whose centre follows freq_of(sample index), updated every block samples."""
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    b0 = b1 = b2 = a1 = a2 = 0.0
    for i, v in enumerate(x):
        if i % block == 0:
            b0, b1, b2, a1, a2 = _rbj("bp", max(30.0, min(RATE * 0.45, freq_of(i))), q)
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, o
        y[i] = o
    return y


def one_pole_lp(x, f):
    a = math.exp(-TWO_PI * f / RATE)
    y, s = [0.0] * len(x), 0.0
    for i, v in enumerate(x):
        s = (1 - a) * v + a * s
        y[i] = s
    return y


def exp_env(n, tau, attack=0.0005):
    """Fast linear attack, then exponential decay with time constant tau (s)."""
    na = max(1, seconds(attack))
    return [(i / na) if i < na else math.exp(-(i - na) / (tau * RATE)) for i in range(n)]


def resonator(excitation, f, tau, gain=1.0):
    """A decaying sine mode (two-pole resonator) driven by excitation."""
    r = math.exp(-1.0 / (tau * RATE))
    w = TWO_PI * f / RATE
    a1, a2 = -2 * r * math.cos(w), r * r
    norm = (1 - r) * gain * 2.0
    y = [0.0] * len(excitation)
    y1 = y2 = 0.0
    for i, v in enumerate(excitation):
        o = norm * v - a1 * y1 - a2 * y2
        y2, y1 = y1, o
        y[i] = o
    return y


def modes(excitation, table):
    """Sum of resonators, table of (frequency Hz, decay s, gain)."""
    out = zeros(len(excitation))
    for f, tau, g in table:
        add_into(out, resonator(excitation, f, tau, g))
    return out


def click(n, width=0.0004):
    """A short raised-cosine pulse at the start of an n-sample buffer."""
    w = max(2, seconds(width))
    x = zeros(n)
    for i in range(min(w, n)):
        x[i] = 0.5 - 0.5 * math.cos(TWO_PI * i / w)
    return x


def sweep(n, f0, f1, tau_f, amp_tau, phase=0.0):
    """Sine whose frequency glides exponentially from f0 towards f1 (time constant
    tau_f), under an exponential amplitude decay amp_tau (an impact's body thump)."""
    out, ph = [0.0] * n, phase
    for i in range(n):
        t = i / RATE
        f = f1 + (f0 - f1) * math.exp(-t / tau_f)
        ph += TWO_PI * f / RATE
        out[i] = math.sin(ph) * math.exp(-t / amp_tau) * min(1.0, i / 40.0)
    return out


def tone(n, f, amp_tau, partials=((1, 1.0),), attack=0.004, detune=0.0):
    """A struck tone: harmonic partials (multiple, gain), each decaying a little faster
    the higher it is."""
    out = [0.0] * n
    na = max(1, seconds(attack))
    for mult, g in partials:
        ff = f * mult * (1.0 + detune)
        tau = amp_tau / (1.0 + 0.35 * (mult - 1))
        w = TWO_PI * ff / RATE
        for i in range(n):
            a = min(1.0, i / na) * math.exp(-i / (tau * RATE))
            out[i] += g * a * math.sin(w * i)
    return out


def fade(x, fade_in=0.002, fade_out=0.02):
    n = len(x)
    ni, no = max(1, seconds(fade_in)), max(1, seconds(fade_out))
    for i in range(min(ni, n)):
        x[i] *= i / ni
    for i in range(min(no, n)):
        x[n - 1 - i] *= i / no
    return x


def remove_dc(x):
    m = sum(x) / len(x)
    return [v - m for v in x]


def peak(x):
    return max(abs(v) for v in x)


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x))


def db(v):
    return 20.0 * math.log10(v) if v > 0 else -999.0


def normalise_peak(x, peak_db):
    p = peak(x)
    return scale(x, (10 ** (peak_db / 20.0)) / p) if p > 0 else x


def normalise_loop(x, rms_db, peak_db):
    """Scales a loop to an RMS level, then soft-limits so that no peak passes peak_db."""
    g = (10 ** (rms_db / 20.0)) / max(rms(x), 1e-9)
    x = scale(x, g)
    ceiling = 10 ** (peak_db / 20.0)
    if peak(x) > ceiling:
        # tanh knee above 70 % of the ceiling keeps the rare grain peaks from clipping.
        knee = 0.7 * ceiling
        span = ceiling - knee
        out = []
        for v in x:
            a = abs(v)
            if a > knee:
                a = knee + span * math.tanh((a - knee) / span)
            out.append(math.copysign(a, v))
        x = out
    # The limiter bends the larger half-waves more: take out the offset it leaves.
    return remove_dc(x)


def seamless(gen, n, overlap):
    """Makes a loop of n samples from gen(n + overlap): the extra tail is cross-faded
    (equal power) into the head, so the last sample leads straight into the first."""
    x = gen(n + overlap)
    y = x[:n]
    for i in range(overlap):
        w = i / overlap
        y[i] = x[i] * math.sqrt(w) + x[n + i] * math.sqrt(1.0 - w)
    return y


def lfo(n, period, cycles, phase=0.0):
    """A sine with a whole number of cycles over period samples (so it loops)."""
    return [math.sin(TWO_PI * cycles * i / period + phase) for i in range(n)]


def smooth_random(rng, n, rate_hz, period=None):
    """Band-limited random wobble in about -1..1 (low-passed noise, re-normalised)."""
    r = one_pole_lp(white(rng, n), rate_hz)
    r = one_pole_lp(r, rate_hz)
    p = peak(r) or 1.0
    return [v / p for v in r]


# ---- loops --------------------------------------------------------------------------------

def slide_loop(rng):
    """Urethane wheels on concrete: a broadband roar low in the spectrum, the grit of the
    surface above it, a faint bearing hum, and the double tick of front and back wheels
    crossing the joints between slabs."""
    n, overlap = seconds(2.4), seconds(0.25)

    def bed(m):
        noise = white(rng, m)
        roar = bandpass(lowpass(noise, 700.0), 170.0, 0.6)
        body = bandpass(noise, 420.0, 1.2)
        grit_src = white(rng, m)
        grit = bandpass(highpass(grit_src, 900.0), 2400.0, 0.7)
        # The surface is not even: the grit comes and goes a little.
        wobble = smooth_random(rng, m, 6.0)
        grit = [g * (0.55 + 0.45 * w) for g, w in zip(grit, wobble)]
        return [1.0 * a + 0.45 * b + 0.12 * c for a, b, c in zip(roar, body, grit)]

    x = seamless(bed, n, overlap)
    # Bearing hum: whole cycles over the loop, slowly beating.
    hum_a = lfo(n, n, 96)                    # 40 Hz over 2.4 s
    hum_b = lfo(n, n, 240)                   # 100 Hz
    beat = lfo(n, n, 3, 0.4)
    for i in range(n):
        x[i] += (0.05 * hum_a[i] + 0.03 * hum_b[i]) * (0.8 + 0.2 * beat[i])
    # Slab joints: the front wheels, then the back ones 0.36 m later (about 60 ms at
    # rolling speed). Placed around the loop, wrapping at the seam.
    for t0 in (0.31, 1.12, 1.93):
        for k, dt in enumerate((0.0, 0.058)):
            m = seconds(0.09)
            exc = mul(white(rng, m), exp_env(m, 0.0025))
            knock = modes(exc, ((95.0, 0.025, 1.6), (240.0, 0.014, 0.8), (1900.0, 0.004, 0.25)))
            add_into(x, knock, seconds(t0 + dt + rng.uniform(-0.004, 0.004)), 0.9 - 0.15 * k, wrap=True)
    # Pebbles: a scatter of tiny ticks.
    for _ in range(22):
        m = seconds(0.012)
        exc = mul(white(rng, m), exp_env(m, 0.0008))
        tick = bandpass(exc, rng.uniform(2500.0, 5000.0), 2.0)
        add_into(x, tick, rng.randrange(n), rng.uniform(0.15, 0.4), wrap=True)
    return normalise_loop(remove_dc(x), -23.0, -8.0)


def air_loop(rng):
    """Wind past the ears: band-passed noise whose centre drifts between 350 and 900 Hz,
    a low buffeting under it, a slow swell."""
    n, overlap = seconds(3.0), seconds(0.4)
    drift_cycles, swell_cycles = 2, 3

    def bed(m):
        noise = white(rng, m)
        centre = lambda i: 600.0 + 260.0 * math.sin(TWO_PI * drift_cycles * i / n) + \
            90.0 * math.sin(TWO_PI * 5 * i / n + 1.3)
        whoosh = bandpass_swept(noise, centre, 1.4)
        low = lowpass(lowpass(white(rng, m), 140.0), 140.0)
        airy = bandpass(white(rng, m), 2600.0, 0.8)
        swell = [0.75 + 0.25 * math.sin(TWO_PI * swell_cycles * i / n + 0.7) for i in range(m)]
        gust = smooth_random(rng, m, 3.0)
        return [(1.0 * w + 0.8 * lo + 0.08 * a) * s * (0.8 + 0.2 * g)
                for w, lo, a, s, g in zip(whoosh, low, airy, swell, gust)]

    x = seamless(bed, n, overlap)
    return normalise_loop(remove_dc(x), -22.0, -8.0)


def curve_loop(rng):
    """Wheels carving and sliding sideways: a bright hiss with the flutter of the
    urethane gripping and letting go, over a little of the rolling roar."""
    n, overlap = seconds(1.8), seconds(0.2)

    def bed(m):
        noise = white(rng, m)
        hiss = bandpass(highpass(noise, 1200.0), 3200.0, 0.55)
        shh = bandpass(noise, 1500.0, 1.1)
        flutter = smooth_random(rng, m, 28.0)
        roar = bandpass(lowpass(white(rng, m), 600.0), 200.0, 0.7)
        return [(0.9 * h + 0.5 * s) * (0.7 + 0.3 * f) + 0.35 * r
                for h, s, f, r in zip(hiss, shh, flutter, roar)]

    x = seamless(bed, n, overlap)
    # A faint squeal partial that comes and goes (whole cycles: it loops).
    squeal_amp = [max(0.0, v) for v in lfo(n, n, 2, 0.3)]
    sq = lfo(n, n, int(1840 * 1.8))
    for i in range(n):
        x[i] += 0.025 * squeal_amp[i] * sq[i]
    return normalise_loop(remove_dc(x), -22.0, -8.0)


# ---- one-shots ----------------------------------------------------------------------------

def finish(x, peak_db, fade_out=0.03):
    x = remove_dc(x)
    x = fade(x, 0.0005, fade_out)
    return normalise_peak(x, peak_db)


def impact(rng, n, low, tau, wood, noise_tau, noise_lp, noise_gain=0.5):
    """One hit: a gliding low thump, a struck-wood body and a burst of filtered noise."""
    f0, f1 = low
    x = scale(sweep(n, f0, f1, 0.03, tau), 1.0)
    exc = mul(white(rng, n), exp_env(n, 0.0015))
    add_into(x, modes(exc, wood))
    burst = mul(lowpass(white(rng, n), noise_lp), exp_env(n, noise_tau))
    add_into(x, burst, 0, noise_gain)
    return x


def landing(rng):
    n = seconds(0.6)
    x = impact(rng, n, (120.0, 48.0), 0.09,
               ((180.0, 0.05, 1.4), (610.0, 0.03, 0.9), (1450.0, 0.018, 0.5), (2350.0, 0.01, 0.3)),
               0.03, 900.0, 0.6)
    # The trucks rattle just after the deck lands.
    for t in (0.018, 0.034, 0.055, 0.08):
        m = seconds(0.04)
        exc = mul(white(rng, m), exp_env(m, 0.0006))
        add_into(x, modes(exc, ((3100.0 * rng.uniform(0.95, 1.05), 0.012, 0.5), (4700.0, 0.008, 0.3))),
                 seconds(t), rng.uniform(0.2, 0.35))
    # Wheels take up the roll again.
    m = seconds(0.45)
    roll = bandpass(lowpass(white(rng, m), 600.0), 180.0, 0.7)
    env = [min(1.0, i / seconds(0.05)) * math.exp(-i / seconds(0.12)) for i in range(m)]
    add_into(x, mul(roll, env), seconds(0.03), 0.7)
    return finish(x, -2.5, 0.05)


def takeoff(rng):
    n = seconds(0.45)
    x = zeros(n)
    # The tail snaps on the ground: a hard wooden clack, bright and short.
    exc = mul(white(rng, n), exp_env(n, 0.0009))
    add_into(x, modes(exc, ((820.0, 0.022, 1.3), (1730.0, 0.016, 0.9), (2950.0, 0.009, 0.6),
                            (4300.0, 0.005, 0.3))), seconds(0.01))
    add_into(x, sweep(n, 160.0, 90.0, 0.02, 0.03), seconds(0.01), 0.5)
    # Grip tape scuffing as the front foot slides up.
    m = seconds(0.12)
    scuff = bandpass(white(rng, m), 3800.0, 0.9)
    env = [math.sin(math.pi * i / m) ** 2 for i in range(m)]
    add_into(x, mul(scuff, env), seconds(0.04), 0.25)
    # The board leaves: a small rising whoosh.
    m = seconds(0.28)
    whoosh = bandpass_swept(white(rng, m), lambda i: 500.0 + 1300.0 * i / m, 1.5)
    env = [math.sin(math.pi * i / m) for i in range(m)]
    add_into(x, mul(whoosh, env), seconds(0.06), 0.5)
    return finish(x, -3.0, 0.04)


def stumble(rng):
    n = seconds(0.5)
    x = zeros(n)
    # A short grind as the wheel bites...
    m = seconds(0.07)
    grind = bandpass(highpass(white(rng, m), 1500.0), 2800.0, 1.3)
    jitter = smooth_random(rng, m, 180.0)
    env = [min(1.0, i / seconds(0.01)) * (1.0 - i / m) ** 2 for i in range(m)]
    add_into(x, [g * (0.6 + 0.4 * j) * e for g, j, e in zip(grind, jitter, env)], 0, 0.6)
    # ...then the clunk of the whole board jolting.
    hit = impact(rng, n - seconds(0.06), (95.0, 55.0), 0.07,
                 ((230.0, 0.04, 1.3), (520.0, 0.03, 0.9), (1250.0, 0.015, 0.5)), 0.02, 1200.0, 0.5)
    add_into(x, hit, seconds(0.06))
    for t in (0.09, 0.12):
        m = seconds(0.03)
        exc = mul(white(rng, m), exp_env(m, 0.0006))
        add_into(x, modes(exc, ((3300.0, 0.01, 0.5),)), seconds(t), 0.2)
    return finish(x, -3.0, 0.05)


def hit(rng):
    n = seconds(0.55)
    x = impact(rng, n, (110.0, 60.0), 0.08,
               ((140.0, 0.06, 1.0), (310.0, 0.05, 1.1), (540.0, 0.035, 0.7), (980.0, 0.02, 0.35)),
               0.035, 1500.0, 0.55)
    return finish(x, -3.0, 0.05)


def crackle(rng, n, count, spread, band=(1200.0, 4200.0), tau=0.0007):
    """Many tiny cracks scattered over spread seconds: the sound of something splintering."""
    x = zeros(n)
    for _ in range(count):
        t = rng.random() ** 1.8 * spread  # dense at the start, thinning out
        m = seconds(0.02)
        exc = mul(white(rng, m), exp_env(m, tau))
        add_into(x, bandpass(exc, rng.uniform(*band), 1.8), seconds(t), rng.uniform(0.3, 1.0))
    return x


def snap(rng):
    """SE_GAME_BREAK_00: a clean, sharp crack with a dull knock under it."""
    n = seconds(0.4)
    x = zeros(n)
    exc = click(n, 0.0003)
    add_into(x, modes(exc, ((1850.0, 0.012, 1.0), (3500.0, 0.007, 0.7), (5200.0, 0.004, 0.4))), 0, 2.5)
    add_into(x, crackle(rng, n, 14, 0.03), 0, 0.7)
    add_into(x, sweep(n, 150.0, 80.0, 0.02, 0.05), seconds(0.002), 0.55)
    return finish(x, -3.0, 0.04)


def death(rng):
    """SE_GAME_DEATH_00: a heavy crash and the board clattering away in bounces."""
    n = seconds(1.6)
    x = impact(rng, n, (90.0, 32.0), 0.22,
               ((120.0, 0.12, 1.2), (260.0, 0.08, 0.9), (700.0, 0.05, 0.6), (1600.0, 0.03, 0.35)),
               0.12, 2500.0, 0.7)
    # Body sliding along the ground after the impact.
    m = seconds(1.0)
    slide = bandpass(white(rng, m), 900.0, 0.7)
    env = [min(1.0, i / seconds(0.03)) * math.exp(-i / seconds(0.15)) for i in range(m)]
    add_into(x, mul(slide, env), seconds(0.05), 0.25)
    # The board bounces away: clacks coming closer together and quieter.
    t, gap, amp = 0.2, 0.24, 0.7
    for _ in range(6):
        m = seconds(0.12)
        exc = mul(white(rng, m), exp_env(m, 0.001))
        board = modes(exc, ((700.0 * rng.uniform(0.95, 1.05), 0.03, 1.2), (1560.0, 0.02, 0.8),
                            (2700.0, 0.012, 0.4), (170.0, 0.04, 0.8)))
        add_into(x, board, seconds(t), amp)
        t += gap
        gap *= 0.72
        amp *= 0.68
    return finish(x, -1.8, 0.15)


def goal(rng):
    """SE_GAME_CLEAR_00: a rising arpeggio (G4 C5 E5 G5 C6) on a bright struck bell,
    landing on a ringing C major chord with a sparkle on top."""
    n = seconds(1.9)
    x = zeros(n)
    bell = ((1, 1.0), (2, 0.42), (3, 0.18), (4.02, 0.08))
    notes = (392.00, 523.25, 659.25, 783.99, 1046.50)
    for k, f in enumerate(notes):
        at = seconds(0.085 * k)
        last = k == len(notes) - 1
        m = n - at
        add_into(x, tone(m, f, 0.7 if last else 0.35, bell, 0.003), at, 0.55 if last else 0.42)
    # The chord under the last note, slightly detuned pairs for a chorus shimmer.
    at = seconds(0.34)
    m = n - at
    for f in (523.25, 659.25, 783.99):
        for d in (-0.0025, 0.0025):
            add_into(x, tone(m, f, 0.6, ((1, 1.0), (2, 0.25)), 0.02, d), at, 0.11)
    # Sparkles: tiny high pings.
    for _ in range(12):
        at = seconds(0.34 + rng.random() * 0.8)
        m = seconds(0.25)
        add_into(x, tone(m, rng.choice((2093.0, 2637.0, 3136.0, 4186.0)), 0.06, ((1, 1.0),), 0.001), at,
                 rng.uniform(0.04, 0.09))
    return finish(x, -2.0, 0.3)


def bone_crunch(rng, variant):
    """seRagdollBreak: the body hits and something gives: a dense splintering crunch,
    a heavy thump, a few trailing cracks. Variants differ in timing, pitch and weight."""
    n = seconds(0.9)
    pitch = (1.0, 0.88, 1.12)[variant]
    x = zeros(n)
    add_into(x, sweep(n, 110.0 * pitch, 45.0 * pitch, 0.03, 0.12), 0, 1.0)
    add_into(x, crackle(rng, n, 70 + 15 * variant, 0.16 + 0.04 * variant,
                        (900.0 * pitch, 3800.0 * pitch), 0.0009), seconds(0.004), 0.9)
    # Meaty body of the crunch: band-passed noise bursts.
    for k in range(3 + variant):
        m = seconds(0.06)
        burst = mul(bandpass(white(rng, m), rng.uniform(500.0, 900.0) * pitch, 1.0), exp_env(m, 0.012))
        add_into(x, burst, seconds(0.01 + 0.045 * k + rng.uniform(0, 0.01)), 0.9)
    for _ in range(3):
        m = seconds(0.03)
        add_into(x, modes(click(m), ((rng.uniform(1500.0, 2600.0) * pitch, 0.008, 1.0),)),
                 seconds(rng.uniform(0.22, 0.5)), 0.9)
    return finish(x, -2.0, 0.1)


def part_crack(rng, variant):
    """seRagdollPartBreak: one joint popping out: a crack with a short gristly tail."""
    n = seconds(0.45)
    pitch = (1.0, 0.85)[variant]
    x = zeros(n)
    add_into(x, modes(click(n, 0.0003), ((1600.0 * pitch, 0.01, 1.0), (2900.0 * pitch, 0.006, 0.6))), 0, 2.0)
    add_into(x, crackle(rng, n, 28, 0.07, (800.0 * pitch, 3000.0 * pitch), 0.0008), seconds(0.002), 0.8)
    add_into(x, sweep(n, 130.0 * pitch, 70.0 * pitch, 0.02, 0.06), 0, 0.6)
    return finish(x, -3.0, 0.05)


CLIPS = [
    ("SE_GAME_SLIDE_00", slide_loop, True),
    ("SE_GAME_AIR_00", air_loop, True),
    ("SE_GAME_CURVE_00", curve_loop, True),
    ("SE_GAME_LANDING_00", landing, False),
    ("SE_GAME_TAKEOFF_00", takeoff, False),
    ("SE_GAME_STUMBLE_00", stumble, False),
    ("SE_GAME_CLEAR_00", goal, False),
    ("SE_GAME_BREAK_00", snap, False),
    ("SE_GAME_HIT_00", hit, False),
    ("SE_GAME_DEATH_00", death, False),
    ("seRagdollBreak_00", lambda r: bone_crunch(r, 0), False),
    ("seRagdollBreak_01", lambda r: bone_crunch(r, 1), False),
    ("seRagdollBreak_02", lambda r: bone_crunch(r, 2), False),
    ("seRagdollPartBreak_00", lambda r: part_crack(r, 0), False),
    ("seRagdollPartBreak_01", lambda r: part_crack(r, 1), False),
]


# ---- files and checks ---------------------------------------------------------------------

def write_wav(path, x):
    frames = bytearray()
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise ValueError(f"{path}: not 16-bit mono")
        raw = w.readframes(w.getnframes())
        rate = w.getframerate()
    data = struct.unpack(f"<{len(raw) // 2}h", raw)
    return [v / 32768.0 for v in data], rate


def seam_ratio(x):
    """How the step across a loop's seam compares with ordinary steps: the jump from the
    last sample to the first over the 99th percentile of sample-to-sample steps. Under 1
    means the seam is no larger than the steps inside the clip."""
    steps = sorted(abs(x[i + 1] - x[i]) for i in range(len(x) - 1))
    p99 = steps[int(0.99 * (len(steps) - 1))] or 1e-9
    return abs(x[0] - x[-1]) / p99


def seam_level_ratio(x, window=0.05):
    """RMS just before the seam over RMS just after it (a loop should not swell or dip there)."""
    w = seconds(window)
    return rms(x[-w:]) / max(rms(x[:w]), 1e-9)


def check(name, x, loop):
    problems = []
    p, r, dc = peak(x), rms(x), sum(x) / len(x)
    line = f"{name:24s} {len(x) / RATE:5.2f} s  peak {db(p):6.1f} dBFS  rms {db(r):6.1f} dBFS  dc {dc:+.6f}"
    if db(p) >= PEAK_LIMIT_DB:
        problems.append(f"peak {db(p):.2f} dBFS reaches {PEAK_LIMIT_DB} dBFS")
    if abs(dc) > 1e-3:
        problems.append(f"DC offset {dc:+.5f}")
    if loop:
        sr, lr = seam_ratio(x), seam_level_ratio(x)
        line += f"  seam step {sr:.2f} x p99, level across seam {db(lr):+.1f} dB"
        if sr > 1.0:
            problems.append(f"seam step {sr:.2f} times the 99th-percentile step")
        if abs(db(lr)) > 3.0:
            problems.append(f"level changes {db(lr):+.1f} dB across the seam")
    else:
        head = abs(x[0])
        tail = max(abs(v) for v in x[-seconds(0.002):])
        line += f"  starts at {head:.4f}, ends at {tail:.4f}"
        if head > 0.01 or tail > 0.005:
            problems.append("does not start or end at silence")
    print(line)
    for pr in problems:
        print(f"    PROBLEM: {pr}")
    return not problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="only check the written files")
    ap.add_argument("--out", default=OUT_DIR, help="folder to write into (default assets/Sounds)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    ok = True
    for name, make, loop in CLIPS:
        path = os.path.join(args.out, name + ".wav")
        if not args.check:
            # One seed per clip: changing one clip leaves the others' bytes alone.
            rng = random.Random(f"{SEED}:{name}")
            write_wav(path, make(rng))
        x, rate = read_wav(path)
        if rate != RATE:
            print(f"{name}: rate {rate}, expected {RATE}")
            ok = False
        ok = check(name, x, loop) and ok
    if not ok:
        print("some clips have problems")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
