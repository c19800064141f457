#!/usr/bin/env python3
# Writes the game's placeholder sounds from the tables below: assets/Sounds/sounds.json (the
# sound list), one WAV per clip in assets/Sounds/, and the interface sounds in
# assets/StreamingAssets/. Every sound is synthesised (noise bursts, plucked strings, bells,
# voices made of a buzz through vowel resonances, short tunes), mono, 22050 Hz, 16-bit.
# The output is the same on every run: each clip draws from its own generator, seeded from its
# name. Run it again after editing a table: python3 tools/gen_sounds.py
# `--check` compares what it would write with the files in place and lists what differs.
# The choices behind the tables are in tools/gen_sounds.md.
import array
import json
import math
import os
import random
import struct
import sys
import zlib

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')
SOUNDS = os.path.join(ROOT, 'Sounds')
STREAMING = os.path.join(ROOT, 'StreamingAssets')
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks

class Voice:
    """A clip being made: a float buffer of the clip's exact length and its own generator."""

    def __init__(self, name, seconds):
        self.n = max(1, int(round(seconds * RATE)))
        self.buf = [0.0] * self.n
        self.rng = random.Random(zlib.crc32(name.encode()))
        # Clips of one group differ a little in pitch (up to about a tone either way).
        self.detune = 2.0 ** (self.rng.uniform(-2.0, 2.0) / 12.0)

    def add(self, samples, at=0.0, gain=1.0):
        start = int(at * RATE)
        for i, s in enumerate(samples):
            j = start + i
            if j >= self.n:
                break
            self.buf[j] += s * gain


def env(n, attack, decay_per_s, hold=0.0):
    """Linear attack (s), optional hold (s), then exponential decay (amplitude halves every 1/rate s)."""
    a = max(1, int(attack * RATE))
    h = int(hold * RATE)
    k = math.exp(-decay_per_s / RATE)
    out = [0.0] * n
    g = 1.0
    for i in range(n):
        if i < a:
            out[i] = i / a
        elif i < a + h:
            out[i] = 1.0
        else:
            g *= k
            out[i] = g
    return out


def fade_tail(buf, seconds=0.01):
    """Fades the last few milliseconds to silence, so no clip ends on a click."""
    m = min(len(buf), int(seconds * RATE))
    for i in range(m):
        buf[len(buf) - 1 - i] *= i / m


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz, or a list of Hz per sample for a sweep."""
    out = [0.0] * len(x)
    y = 0.0
    sweep = isinstance(cutoff, list)
    c = 1.0 - math.exp(-TAU * (cutoff if not sweep else 1000.0) / RATE)
    for i, s in enumerate(x):
        if sweep:
            c = 1.0 - math.exp(-TAU * cutoff[i] / RATE)
        y += c * (s - y)
        out[i] = y
    return out


def bandpass(x, centre, q):
    """Two-pole resonator (constant peak gain); centre in Hz or a list of Hz per sample."""
    out = [0.0] * len(x)
    y1 = y2 = 0.0
    sweep = isinstance(centre, list)
    f = centre
    for i, s in enumerate(x):
        if sweep:
            f = centre[i]
        w = TAU * f / RATE
        r = math.exp(-w / (2.0 * q))
        a1 = 2.0 * r * math.cos(w)
        a2 = r * r
        y = (1.0 - r) * s + a1 * y1 - a2 * y2
        y2, y1 = y1, y
        out[i] = y
    return out


def tone(n, freq, shape='sine', vibrato=0.0, vib_rate=5.0, glide=None):
    """An oscillator; glide (end frequency) sweeps exponentially over the clip."""
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        f = freq
        if glide:
            f = freq * (glide / freq) ** (i / n)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * vib_rate * i / RATE)
        ph += f / RATE
        ph -= math.floor(ph)
        if shape == 'sine':
            v = math.sin(TAU * ph)
        elif shape == 'square':
            v = 1.0 if ph < 0.5 else -1.0
        elif shape == 'saw':
            v = 2.0 * ph - 1.0
        else:  # triangle
            v = 4.0 * abs(ph - 0.5) - 1.0
        out[i] = v
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def pluck(rng, n, freq, damping=0.996):
    """A plucked string (Karplus-Strong): a bow's release, a twang."""
    period = max(2, int(RATE / freq))
    line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    out = [0.0] * n
    for i in range(n):
        j = i % period
        nxt = line[(j + 1) % period]
        out[i] = line[j]
        line[j] = damping * 0.5 * (line[j] + nxt)
    return out


def bell(n, freq, decay, partials=((1.0, 1.0), (2.76, 0.5), (5.4, 0.25), (8.93, 0.12))):
    """Inharmonic partials ringing out: metal, coins, sparkles."""
    out = [0.0] * n
    for ratio, amp in partials:
        e = env(n, 0.002, decay * ratio ** 0.5)
        t = tone(n, freq * ratio)
        for i in range(n):
            out[i] += amp * e[i] * t[i]
    return out


# Vowels as their first two resonances (Hz).
VOWELS = {'a': (800, 1200), 'o': (500, 900), 'u': (350, 700), 'e': (450, 1800), 'i': (300, 2200)}


def vocal(v, start_hz, end_hz, vowel, attack=0.03, decay=4.0, hold=0.0, gain=1.0, at=0.0, seconds=None,
          rough=0.0):
    """A voice: a buzz gliding from start_hz to end_hz through two vowel resonances."""
    n = v.n - int(at * RATE) if seconds is None else int(seconds * RATE)
    buzz = tone(n, start_hz * v.detune, 'saw', vibrato=0.02, vib_rate=6.0, glide=end_hz * v.detune)
    if rough:
        r = noise(v.rng, n)
        buzz = [b + rough * x for b, x in zip(buzz, r)]
    f1, f2 = VOWELS[vowel]
    sound = [p + 0.6 * q for p, q in zip(bandpass(buzz, f1, 5.0), bandpass(buzz, f2, 7.0))]
    v.add(mul(sound, env(n, attack, decay, hold)), at, 3.0 * gain)


def burst(v, cutoff, decay, gain=1.0, at=0.0, seconds=None, attack=0.001, centre=None, q=1.5):
    """Filtered noise with a fast attack and exponential decay."""
    n = v.n - int(at * RATE) if seconds is None else int(seconds * RATE)
    x = noise(v.rng, n)
    x = bandpass(x, centre, q) if centre else lowpass(x, cutoff)
    v.add(mul(x, env(n, attack, decay)), at, gain * (3.0 if centre else 2.0))


def thump(v, freq, decay, gain=1.0, at=0.0, glide=0.5):
    n = v.n - int(at * RATE)
    v.add(mul(tone(n, freq * v.detune, glide=freq * v.detune * glide), env(n, 0.003, decay)), at, gain)


def whoosh(v, low, high, gain=1.0, at=0.0, seconds=None):
    """Noise through a resonance that sweeps up and back, loudest in the middle: a swing."""
    n = v.n - int(at * RATE) if seconds is None else int(seconds * RATE)
    centre = [low + (high - low) * math.sin(math.pi * i / n) for i in range(n)]
    shape = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    v.add(mul(bandpass(noise(v.rng, n), centre, 2.0), shape), at, 4.0 * gain)


def notes(v, seq, shape='triangle', gain=0.5, decay=6.0, step=None):
    """A tune: (start s, frequency Hz, length s) in order."""
    for at, f, length in seq:
        n = int(length * RATE)
        v.add(mul(tone(n, f, shape), env(n, 0.005, decay)), at, gain)


def semis(base, k):
    return base * 2.0 ** (k / 12.0)


# ---------------------------------------------------------------- the recipes

def r_voice(v, p):
    vocal(v, p.get('from', 220), p.get('to', 200), p.get('vowel', 'a'), decay=p.get('decay', 4.0),
          hold=p.get('hold', 0.0), rough=p.get('rough', 0.0))


def r_groan(v, p):
    # Undead: a low, rough voice that wavers.
    vocal(v, p.get('from', 110), p.get('to', 90), p.get('vowel', 'o'), attack=0.08, decay=p.get('decay', 2.5),
          rough=0.8)


def r_laugh(v, p):
    for k in range(4):
        vocal(v, 150 - 8 * k, 130 - 8 * k, 'a', attack=0.02, decay=14.0, at=0.05 + k * 0.22, seconds=0.2,
              rough=0.3, gain=1.2)


def r_impact(v, p):
    burst(v, p.get('cutoff', 1500) * v.detune, p.get('decay', 25.0))
    thump(v, p.get('body', 120), p.get('decay', 25.0) * 0.8, gain=0.8)


def r_flesh(v, p):
    burst(v, 700 * v.detune, 30.0, gain=0.9)
    thump(v, 90, 22.0, gain=1.0)


def r_stone(v, p):
    for k in range(p.get('chips', 4)):
        burst(v, 2500, 30.0, gain=0.6 / (k + 1) ** 0.5, at=k * v.rng.uniform(0.02, 0.06))
    thump(v, 70, 14.0, gain=0.7)


def r_metal(v, p):
    n = v.n
    v.add(bell(n, p.get('freq', 900) * v.detune, p.get('decay', 9.0),
               ((1.0, 1.0), (2.41, 0.6), (3.93, 0.4), (5.87, 0.25))), 0.0, 0.7)
    burst(v, 5000, 60.0, gain=0.4)


def r_wood(v, p):
    burst(v, 0, 35.0, centre=p.get('freq', 450) * v.detune, q=4.0, gain=1.0)
    thump(v, 160, 30.0, gain=0.5)


def r_whoosh(v, p):
    whoosh(v, p.get('low', 300) * v.detune, p.get('high', 2400) * v.detune, gain=p.get('gain', 1.0))


def r_thrust(v, p):
    whoosh(v, 500 * v.detune, 3000 * v.detune, seconds=min(v.n / RATE, 0.2))
    burst(v, 1200, 30.0, at=0.16, gain=0.6)


def r_footstep(v, p):
    burst(v, p.get('cutoff', 1800) * v.detune, p.get('decay', 40.0), gain=p.get('gain', 0.8))
    if p.get('body'):
        thump(v, p['body'], p.get('decay', 40.0) * 0.4, gain=1.2, glide=0.6)


def r_thunder(v, p):
    burst(v, 3000, 12.0, gain=0.7)
    n = v.n
    rumble = lowpass(lowpass(noise(v.rng, n), 120), 120)
    v.add(mul(rumble, env(n, 0.15, 1.6)), 0.05, 14.0)


def r_explosion(v, p):
    n = v.n
    cut = [3000.0 * math.exp(-4.0 * i / n) + 80.0 for i in range(n)]
    v.add(mul(lowpass(noise(v.rng, n), cut), env(n, 0.005, p.get('decay', 3.0))), 0.0, 2.5)
    thump(v, 55, 3.0, gain=1.0, glide=0.6)


def r_collapse(v, p):
    # Many chips over a falling rumble: a statue or barricade giving way.
    r_explosion(v, {'decay': p.get('decay', 1.8)})
    t = 0.1
    while t < v.n / RATE * 0.8:
        burst(v, 2200, 25.0, gain=0.5 * v.rng.uniform(0.4, 1.0), at=t, seconds=0.25)
        t += v.rng.uniform(0.05, 0.2)


def r_shatter(v, p):
    burst(v, 6000, 18.0, gain=0.6)
    for k in range(6):
        n = int(0.3 * RATE)
        v.add(bell(n, v.rng.uniform(1800, 4200), 14.0), v.rng.uniform(0.0, 0.25), 0.25)


def r_bow_draw(v, p):
    # The string creaks as it tightens: a rising, narrow resonance over noise.
    n = v.n
    centre = [400.0 * v.detune * (1.0 + 1.5 * i / n) for i in range(n)]
    v.add(mul(bandpass(noise(v.rng, n), centre, 12.0), env(n, 0.15, 1.0)), 0.0, 4.0)


def r_twang(v, p):
    v.add(pluck(v.rng, v.n, p.get('freq', 180) * v.detune, 0.994), 0.0, 0.9)
    whoosh(v, 1200, 4000, gain=0.4, seconds=min(0.15, v.n / RATE))


def r_arrow_hit(v, p):
    burst(v, 0, 45.0, centre=700 * v.detune, q=3.0)
    v.add(pluck(v.rng, v.n, 95 * v.detune, 0.985), 0.0, 0.4)


def r_volley(v, p):
    for k in range(8):
        whoosh(v, 800, 4500, gain=0.35, at=k * 0.07 + v.rng.uniform(0.0, 0.03), seconds=0.35)


def r_spell(v, p):
    # A shimmering chord that rises: spells, summons, power-ups.
    base = p.get('freq', 440) * v.detune
    n = v.n
    e = env(n, p.get('attack', 0.08), p.get('decay', 2.0))
    for k, ratio in enumerate(p.get('chord', (1.0, 1.25, 1.5, 2.0))):
        t = tone(n, base * ratio, 'sine', vibrato=0.01, vib_rate=4.0 + k, glide=base * ratio * p.get('rise', 1.5))
        v.add(mul(t, e), 0.0, 0.22)
    if p.get('sparkle', True):
        t = 0.05
        while t < v.n / RATE * 0.85:
            m = int(0.15 * RATE)
            v.add(bell(m, v.rng.uniform(2000, 5000), 20.0), t, 0.08)
            t += v.rng.uniform(0.04, 0.12)


def r_dark(v, p):
    # A low drone with a rough edge: madness, rage, the dead rising.
    n = v.n
    e = env(n, 0.1, p.get('decay', 1.5))
    drone = tone(n, p.get('freq', 70) * v.detune, 'saw', vibrato=0.03, vib_rate=3.0, glide=p.get('freq', 70) * 1.3)
    v.add(mul(lowpass(drone, 600), e), 0.0, 1.2)
    v.add(mul(bandpass(noise(v.rng, n), 400, 2.0), e), 0.0, 1.2)


def r_zap(v, p):
    n = v.n
    v.add(mul(tone(n, p.get('freq', 1200) * v.detune, 'square', glide=p.get('to', 200)), env(n, 0.002, 10.0)),
          0.0, 0.25)
    burst(v, 4000, 20.0, gain=0.4)


def r_coins(v, p):
    t = 0.0
    for k in range(p.get('count', 4)):
        m = int(0.25 * RATE)
        v.add(bell(m, v.rng.uniform(2200, 3200), 16.0), t, 0.35)
        t += v.rng.uniform(0.05, 0.11)


def r_click(v, p):
    n = min(v.n, int(0.04 * RATE))
    v.add(mul(tone(n, p.get('freq', 1800) * v.detune), env(n, 0.001, 120.0)), 0.0, 0.6)
    burst(v, 6000, 150.0, gain=0.3, seconds=n / RATE)


def r_blip(v, p):
    n = v.n
    f = p.get('freq', 880) * v.detune
    v.add(mul(tone(n, f, 'triangle', glide=f * p.get('glide', 1.5)), env(n, 0.003, p.get('decay', 14.0))), 0.0, 0.5)


def r_buzz(v, p):
    # A refusal: two low, square notes.
    for k in range(2):
        n = int(0.13 * RATE)
        v.add(mul(lowpass(tone(n, 150 - 20 * k, 'square'), 1500), env(n, 0.004, 12.0)), k * 0.16, 0.35)


def r_spring(v, p):
    n = v.n
    v.add(mul(tone(n, 500, 'sine', vibrato=0.15, vib_rate=28.0, glide=300), env(n, 0.002, 18.0)), 0.0, 0.5)
    r_click(v, {'freq': 2200})


def r_jingle(v, p):
    base = p.get('base', 523.25)
    step = p.get('step', 0.1)
    seq = [(i * step, semis(base, k), p.get('length', 0.3)) for i, k in enumerate(p['tune'])]
    notes(v, seq, p.get('shape', 'triangle'), gain=p.get('gain', 0.4), decay=p.get('decay', 6.0))
    if p.get('sparkle'):
        r_coins(v, {'count': 5})


def r_horn(v, p):
    # A call to arms: a brass-like saw through a low-pass, one or more notes.
    for at, k, length in p['calls']:
        n = int(length * RATE)
        f = semis(p.get('base', 233.08), k)
        sound = lowpass(tone(n, f, 'saw', vibrato=0.006, vib_rate=5.0), 1400)
        v.add(mul(sound, env(n, 0.04, 2.0, hold=length * 0.5)), at, 0.5)


def r_scroll(v, p):
    whoosh(v, 1500, 5000, gain=0.5)
    t = 0.0
    while t < v.n / RATE * 0.7:
        burst(v, 5000, 80.0, gain=0.2, at=t, seconds=0.05)
        t += v.rng.uniform(0.02, 0.06)


def r_key(v, p):
    for at in (0.0, 0.18, 0.3):
        burst(v, 0, 60.0, centre=2500, q=6.0, at=at, seconds=0.1, gain=0.6)
        thump(v, 300, 40.0, at=at, gain=0.3)


def r_drag_up(v, p):
    # Dirt giving way under the dead: low crumbles growing.
    t = 0.0
    while t < v.n / RATE * 0.9:
        burst(v, 900, 20.0, gain=0.6 * (0.3 + t), at=t, seconds=0.3)
        t += v.rng.uniform(0.04, 0.12)


RECIPES = {
    'voice': r_voice, 'groan': r_groan, 'laugh': r_laugh, 'impact': r_impact, 'flesh': r_flesh, 'stone': r_stone,
    'metal': r_metal, 'wood': r_wood, 'whoosh': r_whoosh, 'thrust': r_thrust, 'footstep': r_footstep,
    'thunder': r_thunder, 'explosion': r_explosion, 'collapse': r_collapse, 'shatter': r_shatter,
    'bow_draw': r_bow_draw, 'twang': r_twang, 'arrow_hit': r_arrow_hit, 'volley': r_volley, 'spell': r_spell,
    'dark': r_dark, 'zap': r_zap, 'coins': r_coins, 'click': r_click, 'blip': r_blip, 'buzz': r_buzz,
    'spring': r_spring, 'jingle': r_jingle, 'horn': r_horn, 'scroll': r_scroll, 'key': r_key,
    'drag_up': r_drag_up,
}


# ---------------------------------------------------------------- music

def music(v, p):
    """A loop of bars: bass, chords and a melody, each note ending inside the loop, so it repeats seamlessly."""
    beat = 60.0 / p['tempo']
    root = p['root']
    for bar, (chord, tune) in enumerate(p['bars']):
        t0 = bar * 4 * beat
        for b in range(4):
            n = int(beat * 0.9 * RATE)
            v.add(mul(tone(n, semis(root / 2, chord[0]), 'triangle'), env(n, 0.01, 4.0)), t0 + b * beat, 0.35)
        n = int(4 * beat * 0.95 * RATE)
        for k in chord:
            v.add(mul(tone(n, semis(root, k), 'sine', vibrato=0.004), env(n, 0.2, 0.6)), t0, 0.08)
        for i, k in enumerate(tune):
            if k is None:
                continue
            n = int(beat * 0.45 * RATE)
            v.add(mul(tone(n, semis(root * 2, k), p.get('lead', 'square')), env(n, 0.005, 7.0)),
                  t0 + i * beat / 2, 0.08)
        if p.get('drum'):
            for b in range(4):
                burst(v, 2500 if b % 2 else 200, 30.0 if b % 2 else 18.0, gain=0.35, at=t0 + b * beat, seconds=0.2)


# ---------------------------------------------------------------- the tables

# Sound groups: name -> (recipe, parameters, [(clip name, length s), ...]). A clip belongs to the
# group named by its name up to its last "_", so a group whose name holds "_" names its clips
# with a number after one. Lengths are kept where the list had them.
def clips(group, *lengths):
    if len(lengths) == 1 and '_' not in group:
        return [(group, lengths[0])]
    return [(f'{group}_{i + 1}', length) for i, length in enumerate(lengths)]


GROUPS = [
    # Soldiers' voices.
    ('Spawn', 'voice', {'from': 200, 'to': 260, 'vowel': 'a', 'decay': 3.0, 'hold': 0.2}, clips('Spawn', 0.7, 0.8, 0.6)),
    ('SpawnGiant', 'voice', {'from': 75, 'to': 90, 'vowel': 'o', 'decay': 1.6, 'hold': 0.3, 'rough': 0.4}, clips('SpawnGiant', 0.9, 0.98)),
    ('SpawnMiner', 'voice', {'from': 180, 'to': 220, 'vowel': 'e', 'decay': 3.5, 'hold': 0.1}, clips('SpawnMiner', 0.6, 0.5)),
    ('SpawnVorakel', 'spell', {'freq': 196, 'chord': (1.0, 1.19, 1.5), 'rise': 1.3, 'decay': 2.0}, clips('SpawnVorakel', 0.98)),
    ('Death', 'voice', {'from': 260, 'to': 120, 'vowel': 'a', 'decay': 2.5, 'hold': 0.2}, clips('Death', 0.9, 0.8, 1)),
    ('DeathGiant', 'voice', {'from': 90, 'to': 45, 'vowel': 'o', 'decay': 1.2, 'hold': 0.4, 'rough': 0.5}, clips('DeathGiant', 1.2, 1.35)),
    ('DeathGiantBoss', 'voice', {'from': 80, 'to': 35, 'vowel': 'u', 'decay': 0.9, 'hold': 0.6, 'rough': 0.6}, clips('DeathGiantBoss', 1.35)),
    ('Pain', 'voice', {'from': 300, 'to': 230, 'vowel': 'e', 'decay': 7.0}, clips('Pain', 0.45, 0.5, 0.4)),
    ('PainGiant', 'voice', {'from': 110, 'to': 80, 'vowel': 'o', 'decay': 3.5, 'rough': 0.4}, clips('PainGiant', 0.7, 0.8)),
    ('Ready', 'voice', {'from': 210, 'to': 240, 'vowel': 'o', 'decay': 5.0}, clips('Ready', 0.6, 0.55)),
    ('Attack', 'horn', {'calls': [(0.0, 0, 0.25), (0.3, 5, 0.25), (0.6, 7, 0.6)]}, clips('Attack', 0.9)),
    ('Defend', 'horn', {'calls': [(0.0, 7, 0.35), (0.4, 0, 0.8)]}, clips('Defend', 0.9)),
    ('ManTheFort', 'horn', {'calls': [(0.0, 0, 0.2), (0.25, 0, 0.2), (0.5, 12, 0.7)]}, clips('ManTheFort', 0.9)),
    ('GiantBossLaugh', 'laugh', {}, clips('GiantBossLaugh', 0.9)),
    ('GiantBossDeath', 'voice', {'from': 70, 'to': 30, 'vowel': 'u', 'decay': 0.8, 'hold': 0.7, 'rough': 0.7}, clips('GiantBossDeath', 1.35)),
    # The dead.
    ('DeadsSpawn', 'groan', {'from': 100, 'to': 130}, clips('DeadsSpawn', 0.9)),
    ('DeadsPain', 'groan', {'from': 140, 'to': 110, 'decay': 6.0, 'vowel': 'a'}, clips('DeadsPain', 0.45)),
    ('DeadsDeath', 'groan', {'from': 120, 'to': 55, 'decay': 2.0}, clips('DeadsDeath', 0.83)),
    ('DeadsWalking', 'groan', {'from': 85, 'to': 80, 'decay': 1.5, 'vowel': 'u'}, clips('DeadsWalking', 0.9)),
    ('DeadsBite', 'flesh', {}, clips('DeadsBite', 0.3)),
    ('DeadsSwipe', 'whoosh', {'low': 250, 'high': 1500}, clips('DeadsSwipe', 0.3)),
    ('DeadsThrow', 'whoosh', {'low': 200, 'high': 1200}, clips('DeadsThrow', 0.4)),
    ('DeadsPounce', 'groan', {'from': 150, 'to': 180, 'decay': 5.0, 'vowel': 'a'}, clips('DeadsPounce', 0.6)),
    ('DeadsRise', 'groan', {'from': 60, 'to': 110, 'decay': 1.2}, clips('DeadsRise', 1)),
    ('DeadsRiseDirt', 'drag_up', {}, clips('DeadsRiseDirt', 0.9)),
    # Hits and blocks.
    ('ImpactGeneric', 'impact', {'cutoff': 1500, 'body': 120, 'decay': 25.0}, clips('ImpactGeneric', 0.3, 0.35, 0.28)),
    ('ImpactFlesh', 'flesh', {}, clips('ImpactFlesh', 0.3, 0.28)),
    ('ImpactStone', 'stone', {'chips': 4}, clips('ImpactStone', 0.5, 0.45)),
    ('ImpactShield', 'metal', {'freq': 700, 'decay': 10.0}, clips('ImpactShield', 0.4)),
    ('StrikeGeneric', 'impact', {'cutoff': 2500, 'body': 150, 'decay': 30.0}, clips('StrikeGeneric', 0.35, 0.3)),
    ('StrikeSword', 'metal', {'freq': 1400, 'decay': 12.0}, clips('StrikeSword', 0.4, 0.38, 0.42)),
    ('StrikeSpear', 'impact', {'cutoff': 3000, 'body': 200, 'decay': 28.0}, clips('StrikeSpear', 0.45, 0.4)),
    ('StrikeShield', 'metal', {'freq': 520, 'decay': 9.0}, clips('StrikeShield', 0.4)),
    ('BlockGeneric', 'wood', {'freq': 450}, clips('BlockGeneric', 0.3, 0.33)),
    ('BlockShield', 'metal', {'freq': 600, 'decay': 11.0}, clips('BlockShield', 0.42, 0.5)),
    ('GiantThump', 'footstep', {'cutoff': 300, 'decay': 10.0, 'body': 45, 'gain': 0.6}, clips('GiantThump', 0.8)),
    ('JumpAttack', 'whoosh', {'low': 150, 'high': 900, 'gain': 1.2}, clips('JumpAttack', 0.6)),
    # Swings and weapons.
    ('SwordSwing', 'whoosh', {'low': 400, 'high': 3000}, clips('SwordSwing', 0.3, 0.28, 0.32)),
    ('SpearThrust', 'thrust', {}, clips('SpearThrust', 0.32, 0.3)),
    ('SpearThrow', 'whoosh', {'low': 600, 'high': 3500}, clips('SpearThrow', 0.45)),
    ('StaffSwing', 'whoosh', {'low': 250, 'high': 1800}, clips('StaffSwing', 0.4)),
    ('PickAxeSwing', 'whoosh', {'low': 300, 'high': 2000}, clips('PickAxeSwing', 0.3, 0.35)),
    ('PickAxe', 'metal', {'freq': 2000, 'decay': 18.0}, clips('PickAxe', 0.3)),
    ('GiantSwing', 'whoosh', {'low': 100, 'high': 700, 'gain': 1.3}, clips('GiantSwing', 0.7, 0.75)),
    # Bows and arrows.
    ('DrawBow', 'bow_draw', {}, clips('DrawBow', 0.6)),
    ('ShootBow', 'twang', {'freq': 190}, clips('ShootBow', 0.35)),
    ('ArrowImpact', 'arrow_hit', {}, clips('ArrowImpact', 0.25, 0.22)),
    ('ArrowVolley', 'volley', {}, clips('ArrowVolley', 0.9)),
    # Footsteps.
    ('FootstepGrass', 'footstep', {'cutoff': 1800, 'decay': 40.0}, clips('FootstepGrass', 0.2, 0.18, 0.22)),
    ('FootstepGiant', 'footstep', {'cutoff': 500, 'decay': 12.0, 'body': 55}, clips('FootstepGiant', 0.55, 0.6)),
    ('FootstepBossGiant', 'footstep', {'cutoff': 400, 'decay': 9.0, 'body': 40}, clips('FootstepBossGiant', 0.7, 0.75)),
    # Structures.
    ('BarricadeDestroy', 'collapse', {'decay': 2.0}, clips('BarricadeDestroy', 1.12)),
    ('StatueDestroy', 'collapse', {'decay': 1.2}, clips('StatueDestroy', 3.2)),
    ('GiantStatueBreak', 'collapse', {'decay': 1.4}, clips('GiantStatueBreak', 1.35)),
    ('GiantStatueBreak2', 'collapse', {'decay': 1.1}, clips('GiantStatueBreak2', 1.5)),
    ('EndExplosion', 'explosion', {'decay': 1.3}, clips('EndExplosion', 1.5)),
    ('GemDestroy', 'shatter', {}, clips('GemDestroy', 0.8)),
    ('GemsDestroy', 'shatter', {}, clips('GemsDestroy', 0.8)),
    # Spells.
    ('SpellCharge', 'spell', {'freq': 330, 'rise': 2.0, 'attack': 0.6, 'decay': 1.0}, clips('SpellCharge', 0.9)),
    ('SpellActivate', 'spell', {'freq': 523, 'rise': 1.3, 'decay': 2.5}, clips('SpellActivate', 1)),
    ('HealSpell', 'spell', {'freq': 660, 'chord': (1.0, 1.26, 1.5), 'rise': 1.1, 'decay': 3.0}, clips('HealSpell', 0.8)),
    ('HealChant', 'voice', {'from': 262, 'to': 262, 'vowel': 'o', 'decay': 1.5, 'hold': 0.4}, clips('HealChant', 0.9)),
    ('SummonMinion', 'spell', {'freq': 294, 'chord': (1.0, 1.19, 1.5), 'rise': 1.5}, clips('SummonMinion', 1)),
    ('SummonElite', 'spell', {'freq': 220, 'chord': (1.0, 1.25, 1.5, 2.0, 2.5), 'rise': 1.6, 'decay': 1.3}, clips('SummonElite', 0.98)),
    ('SpawnMinion', 'dark', {'freq': 90, 'decay': 3.0}, clips('SpawnMinion', 0.7)),
    ('GoldenVezuzida', 'spell', {'freq': 392, 'chord': (1.0, 1.25, 1.5, 2.0), 'rise': 1.4, 'decay': 1.4}, clips('GoldenVezuzida', 0.98)),
    ('VezuzidaMadness', 'dark', {'freq': 65, 'decay': 1.2}, clips('VezuzidaMadness', 0.98)),
    ('Rage', 'dark', {'freq': 80, 'decay': 2.5}, clips('Rage', 0.9)),
    ('MinerGoldRush', 'jingle', {'tune': [0, 4, 7, 12, 16], 'step': 0.08, 'sparkle': True}, clips('MinerGoldRush', 0.9)),
    ('StatueTurret', 'zap', {'freq': 1500, 'to': 150}, clips('StatueTurret', 0.8)),
    ('Stun', 'zap', {'freq': 2400, 'to': 600}, clips('Stun', 0.6)),
    ('Thunder', 'thunder', {}, clips('Thunder', 1.65)),
    # Money, gems and stars.
    ('CashGold', 'coins', {'count': 4}, clips('CashGold', 0.6, 0.55)),
    ('GemsCreate', 'jingle', {'tune': [12, 16, 19, 24], 'step': 0.06, 'shape': 'sine', 'sparkle': True}, clips('GemsCreate', 0.9)),
    ('Get_a_Star', 'jingle', {'tune': [7, 12, 16, 19], 'step': 0.07, 'shape': 'sine', 'decay': 5.0}, clips('Get_a_Star', 0.9)),
    ('Star_Lands', 'jingle', {'tune': [19, 12], 'step': 0.1, 'shape': 'sine', 'decay': 8.0}, clips('Star_Lands', 0.6)),
    ('Star_Chest_Full', 'jingle', {'tune': [0, 4, 7, 12, 7, 12, 16], 'step': 0.09, 'sparkle': True}, clips('Star_Chest_Full', 0.9)),
    ('Open_Chest_key_turn', 'key', {}, clips('Open_Chest_key_turn', 0.5)),
    ('Open_Chest_After_Open', 'jingle', {'tune': [0, 7, 12, 19, 24], 'step': 0.08, 'sparkle': True}, clips('Open_Chest_After_Open', 0.9)),
    ('pop_sparkle', 'blip', {'freq': 1500, 'glide': 2.0, 'decay': 18.0}, clips('pop_sparkle', 0.3)),
    ('ArmoryUpgrade', 'jingle', {'tune': [0, 4, 7], 'step': 0.1}, clips('ArmoryUpgrade', 0.9)),
    ('ArmoryUpgradeMax', 'jingle', {'tune': [0, 4, 7, 12, 16, 19], 'step': 0.1, 'sparkle': True}, clips('ArmoryUpgradeMax', 1.05)),
    # Interface.
    ('UnitSelected', 'blip', {'freq': 660, 'glide': 1.3}, clips('UnitSelected', 0.25, 0.22)),
    ('UnitCreate', 'blip', {'freq': 520, 'glide': 2.0, 'decay': 9.0}, clips('UnitCreate', 0.35)),
    ('UnitBuild-Cancel', 'blip', {'freq': 700, 'glide': 0.5, 'decay': 10.0}, clips('UnitBuild-Cancel', 0.3)),
    ('Error', 'buzz', {}, clips('Error', 0.35)),
    ('BUTTON_Spring_Press_mono', 'spring', {}, clips('BUTTON_Spring_Press_mono', 0.25)),
    ('ScrollOpen', 'scroll', {}, clips('ScrollOpen', 0.8)),
    ('Eliminate', 'jingle', {'tune': [12, 7, 3, 0], 'step': 0.12, 'shape': 'square', 'gain': 0.25}, clips('Eliminate', 1)),
    # The endings of a battle.
    ('EndSequence1', 'jingle', {'tune': [0, 7, 12], 'step': 0.25, 'length': 0.6, 'decay': 2.0}, clips('EndSequence1', 0.9)),
    ('EndSequence2', 'jingle', {'tune': [2, 9, 14], 'step': 0.2, 'length': 0.6, 'decay': 2.0}, clips('EndSequence2', 0.9)),
    ('EndSequence3', 'jingle', {'tune': [4, 11, 16, 19], 'step': 0.2, 'length': 0.6, 'decay': 2.0}, clips('EndSequence3', 0.9)),
    ('EndSequence4', 'jingle', {'tune': [0, 4, 7, 12, 16, 19, 24], 'step': 0.15, 'length': 0.8, 'decay': 1.5, 'sparkle': True}, clips('EndSequence4', 1.2)),
]

# Music loops: clip name -> parameters. Each is a whole number of bars at its tempo, so it loops
# without a seam.
MUSIC = {
    'BattleMusic': {'tempo': 150, 'root': 220.0, 'drum': True, 'lead': 'square', 'bars': [
        ((0, 3, 7), [12, None, 10, 7, 5, 7, None, 3]),
        ((-4, 0, 3), [5, None, 3, 0, 3, 5, 7, None]),
        ((-2, 2, 5), [7, None, 10, 12, 10, 7, 5, None]),
        ((-5, -1, 2), [2, 3, 5, 7, 5, 2, -1, None]),
    ]},
    'MenuMusic': {'tempo': 150, 'root': 261.63, 'drum': False, 'lead': 'triangle', 'bars': [
        ((0, 4, 7), [7, None, 9, 7, 4, None, 2, None]),
        ((-3, 0, 4), [0, None, 2, 4, 7, None, None, None]),
    ]},
}

# The interface sounds the newer screens load from the streaming-assets folder by file name.
STREAMING_SOUNDS = [
    ('click', 'click', {'freq': 1600}, 0.08),
    ('star', 'jingle', {'tune': [12, 19, 24], 'step': 0.06, 'shape': 'sine', 'decay': 7.0}, 0.6),
    ('popup_open', 'blip', {'freq': 400, 'glide': 2.2, 'decay': 8.0}, 0.3),
    ('wrong_item', 'buzz', {}, 0.35),
    ('magical_stars', 'spell', {'freq': 880, 'rise': 1.2, 'decay': 3.0}, 1.0),
]


# ---------------------------------------------------------------- output

def render(name, recipe, params, seconds):
    v = Voice(name, seconds)
    if recipe == 'music':
        music(v, params)
    else:
        RECIPES[recipe](v, params)
    peak = max(1e-9, max(abs(s) for s in v.buf))
    # Loud enough to hear, never clipped: each clip is scaled to the same peak (the game sets
    # the balance with its volumes). Music is quieter, under the effects.
    scale = (0.35 if recipe == 'music' else 0.7) / peak
    out = [s * scale for s in v.buf]
    if recipe != 'music':
        fade_tail(out)
    pcm = array.array('h', (max(-32767, min(32767, int(round(s * 32767)))) for s in out))
    if sys.byteorder != 'little':
        pcm.byteswap()
    data = pcm.tobytes()
    header = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE'
    header += b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b'data' + struct.pack('<I', len(data))
    return header + data


def music_seconds(params):
    return len(params['bars']) * 4 * 60.0 / params['tempo']


def outputs():
    """Every file the tool writes: path -> bytes."""
    files = {}
    listing = {}
    for group, recipe, params, group_clips in GROUPS:
        listing[group] = []
        for name, length in group_clips:
            files[os.path.join(SOUNDS, name + '.wav')] = render(name, recipe, params, length)
            listing[group].append({'name': name, 'length': length})
    for name, params in MUSIC.items():
        length = music_seconds(params)
        files[os.path.join(SOUNDS, name + '.wav')] = render(name, 'music', params, length)
        listing[name] = [{'name': name, 'length': length}]
    for name, recipe, params, length in STREAMING_SOUNDS:
        files[os.path.join(STREAMING, name + '.wav')] = render(name, recipe, params, length)
    lines = [f'  {json.dumps(group)}: {json.dumps(entries)}' for group, entries in listing.items()]
    files[os.path.join(SOUNDS, 'sounds.json')] = ('{\n' + ',\n'.join(lines) + '\n}\n').encode()
    return files


def main():
    check = '--check' in sys.argv[1:]
    files = outputs()
    stale = []
    for path, data in files.items():
        old = None
        if os.path.exists(path):
            with open(path, 'rb') as f:
                old = f.read()
        if old == data:
            continue
        stale.append(os.path.relpath(path, ROOT))
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(data)
    # WAVs that no table names any more.
    for folder in (SOUNDS, STREAMING):
        for entry in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            path = os.path.join(folder, entry)
            if entry.endswith('.wav') and path not in files:
                stale.append(os.path.relpath(path, ROOT) + ' (not in the tables)')
                if not check:
                    os.remove(path)
    total = sum(len(d) for p, d in files.items() if p.endswith('.wav'))
    if check:
        for s in stale:
            print('differs:', s)
        print(f'{len(files)} files, {total / 1e6:.2f} MB of sound; {len(stale)} differ')
        return 1 if stale else 0
    print(f'wrote {len(stale)} of {len(files)} files; {total / 1e6:.2f} MB of sound')
    return 0


if __name__ == '__main__':
    sys.exit(main())
