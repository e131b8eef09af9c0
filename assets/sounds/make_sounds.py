#!/usr/bin/env python3
"""Synthesizes the game's interface sounds (mono, 44100 Hz, 16-bit WAV).

Run from this folder: python3 make_sounds.py. Every clip is made here from sine
tones and seeded noise, so the files are reproducible and carry no outside content.
"""
import math
import random
import struct
import wave

RATE = 44100


def env(t, attack, decay):
    """Fast attack, exponential decay."""
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * math.exp(-t / decay)


def bell(freq, t, decay):
    """A soft bell: the fundamental with two quieter, quicker overtones."""
    return (math.sin(2 * math.pi * freq * t) * env(t, 0.004, decay)
            + 0.35 * math.sin(2 * math.pi * freq * 2.0 * t) * env(t, 0.003, decay * 0.5)
            + 0.12 * math.sin(2 * math.pi * freq * 3.01 * t) * env(t, 0.002, decay * 0.3))


def notes(seq, length, decay, gain=0.5):
    """seq: list of (start seconds, frequency)."""
    out = [0.0] * int(length * RATE)
    for start, f in seq:
        s0 = int(start * RATE)
        for i in range(s0, len(out)):
            out[i] += gain * bell(f, (i - s0) / RATE, decay)
    return out


def click():
    rnd = random.Random(1)
    n = int(0.06 * RATE)
    return [0.55 * env(i / RATE, 0.0005, 0.008) * (0.6 * math.sin(2 * math.pi * 1800 * i / RATE)
                                                 + 0.4 * (rnd.random() * 2 - 1)) for i in range(n)]


def pop():
    n = int(0.09 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (900 * math.exp(-t / 0.02) + 300) / RATE
        out.append(0.6 * env(t, 0.001, 0.025) * math.sin(phase))
    return out


def swoosh():
    rnd = random.Random(2)
    n = int(0.18 * RATE)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        k = 0.05 + 0.4 * (t / 0.18)  # the filter opens as the page slides
        low += k * ((rnd.random() * 2 - 1) - low)
        out.append(0.9 * low * math.sin(math.pi * t / 0.18))
    return out


def blip():
    n = int(0.08 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (880 + 440 * t / 0.08) / RATE
        out.append(0.4 * env(t, 0.002, 0.03) * math.sin(phase))
    return out


def buzz():
    n = int(0.32 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (220 - 80 * t / 0.32) / RATE
        # A rounded square: odd harmonics, gentler than a real one.
        s = sum(math.sin(k * phase) / k for k in (1, 3, 5, 7))
        out.append(0.35 * s * env(t, 0.005, 0.12))
    return out


def normalize(x, peak=0.8):
    m = max(abs(v) for v in x) or 1.0
    fade = int(0.004 * RATE)  # no click at the end
    y = [v * peak / m for v in x]
    for i in range(1, min(fade, len(y)) + 1):
        y[-i] *= (i - 1) / fade
    return y


def write(name, x):
    with wave.open(name + ".wav", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, v)) * 32767)) for v in x))


C6, E6, G6, C7, E7, G5 = 1046.5, 1318.5, 1568.0, 2093.0, 2637.0, 784.0
write("clickBackButtonSound", normalize(click(), 0.6))
write("clickLocationSound", normalize(pop(), 0.7))
write("changeMenuPageButtonSound", normalize(swoosh(), 0.5))
write("changeSmallButtonActivitySound", normalize(blip(), 0.5))
write("correctAnswerSound", normalize(notes([(0, C6), (0.09, G6)], 0.45, 0.16)))
write("incorrectAnswerSound", normalize(buzz(), 0.6))
write("endOfLevelSound", normalize(notes([(0, G5), (0.11, C6), (0.22, E6), (0.33, G6)], 0.9, 0.25)))
write("endOfLevelHighScoreSound",
      normalize(notes([(0, C6), (0.1, E6), (0.2, G6), (0.3, C7), (0.45, E7), (0.6, C7)], 1.2, 0.3)))
