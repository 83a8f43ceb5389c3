#!/usr/bin/env python3
"""Particles and the particle preset clips (their child clips are the emitters and move over the
timeline; particles are born on their visible pixels and take their colours)."""
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *

OUT_SPARKS = ART + '/effects/sparks.svg'
OUT_PRESETS = ART + '/effects/presets.svg'


# ---- particles -----------------------------------------------------------------------------

def spark_white():
    return ('<circle r="9" fill="url(#fxGlowWhite)"/>\n'
            '<path d="%s" fill="#ffffff"/>\n' % sparkle_path(0, 0, 12, 0.22) +
            '<circle r="2.6" fill="#ffffff"/>\n')


def spark_cyan2():
    return ('<circle r="12" fill="url(#fxGlowCyan)"/>\n'
            '<path d="%s" fill="#bff0ff"/>\n' % sparkle_path(0, 0, 13, 0.24) +
            '<path d="%s" fill="#ffffff"/>\n' % sparkle_path(0, 0, 7, 0.3) +
            '<path d="%s" fill="#dff8ff" opacity="0.8" transform="rotate(45)"/>\n' % sparkle_path(0, 0, 7, 0.3))


def spark_circle():
    return '<circle r="8" fill="url(#fxDot)"/>\n<circle r="3" fill="#ffffff"/>\n'


def spark_circle2():
    return ('<circle r="8" fill="none" stroke="#ffffff" stroke-width="2.2" opacity="0.85"/>\n'
            '<circle r="10" fill="url(#fxDot)" opacity="0.6"/>\n<circle r="2.2" fill="#ffffff"/>\n')


def spark():
    return ('<circle r="6" fill="url(#fxDot)"/>\n'
            '<path d="%s" fill="#ffffff"/>\n' % sparkle_path(0, 0, 7, 0.3))


spark_defs = '''<radialGradient id="fxGlowWhite"><stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>
<radialGradient id="fxGlowCyan"><stop offset="0" stop-color="#e6fbff" stop-opacity="0.95"/><stop offset="0.45" stop-color="#8fe3ff" stop-opacity="0.55"/><stop offset="1" stop-color="#8fe3ff" stop-opacity="0"/></radialGradient>
<radialGradient id="fxDot"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/><stop offset="0.5" stop-color="#ffffff" stop-opacity="0.6"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>
'''

# ---- emitters ------------------------------------------------------------------------------

ORBS = {
    'pink': ('#ff7eb6', '#ffd6e7'),
    'sky': ('#6cc4ff', '#d9f2ff'),
    'gold': ('#ffc94a', '#fff3c4'),
    'lilac': ('#b58cff', '#ece3ff'),
    'mint': ('#5fd8b4', '#d8fff1'),
    'coral': ('#ff8a73', '#ffe0d8'),
    'white': ('#ffe9f4', '#ffffff'),
}


def orb(name):
    c, light = ORBS[name]
    return ('<circle r="13" fill="url(#fxOrb_%s)"/>\n' % name +
            '<path d="%s" fill="%s"/>\n' % (sparkle_path(0, 0, 12, 0.26), light) +
            '<circle r="3.2" fill="#ffffff"/>\n')


def orb_defs():
    s = ''
    for n, (c, light) in ORBS.items():
        s += ('<radialGradient id="fxOrb_%s"><stop offset="0" stop-color="%s" stop-opacity="1"/>'
              '<stop offset="0.55" stop-color="%s" stop-opacity="0.75"/><stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>\n' % (n, light, c, c))
    return s


def layer_path(name, orb_name, points, frames, step=2, grow=3, scale_peak=1.0):
    """One emitter following `points(t)` (t from 0 to 1) over `frames` frames, keyframed every
    `step` frames; it grows in at the start and fades out on the last frame."""
    s = '<g zv:layer="%s">\n' % name
    ks = list(range(1, frames, step)) + [frames]
    for fr in ks:
        t = (fr - 1) / float(frames - 1)
        x, y = points(t)
        sc = scale_peak * min(1.0, 0.25 + 0.75 * (fr - 1) / float(grow)) if fr <= grow + 1 else scale_peak
        if fr >= frames - 3:
            sc = scale_peak * (0.4 + 0.6 * (frames - fr) / 3.0)
        op = '' if fr < frames else ' opacity="0"'
        motion = ' zv:motion="regularInOut"' if fr < frames else ''
        s += '<g zv:frame="%d"%s>\n' % (fr, motion)
        s += '<use href="#fx_orb_%s" zv:id="e" transform="translate(%s,%s) scale(%s)"%s/>\n' % (orb_name, f(x), f(y), f(sc), op)
        s += '</g>\n'
    s += '</g>\n'
    return s


def orbit(cx, cy, rx, ry, phase, turns=1.0, grow_r=0.15, direction=1):
    def p(t):
        a = 2 * math.pi * (phase + direction * turns * t)
        k = 1 + grow_r * (t - 0.5)
        return cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)
    return p


def spiral_up(cx, y0, y1, rx, phase, turns=1.5):
    def p(t):
        a = 2 * math.pi * (phase + turns * t)
        return cx + rx * math.cos(a) * (0.8 + 0.2 * math.sin(math.pi * t)), y0 + (y1 - y0) * t + 10 * math.sin(a)
    return p


def sweep(x0, x1, y, amp, phase, waves=1.5):
    def p(t):
        return x0 + (x1 - x0) * t, y + amp * math.sin(2 * math.pi * (phase + waves * t))
    return p


def preset(name, layers, frames):
    return symbol(name, ''.join(layers), (0, 0), kind='clip', frames=frames)


def item_presets():
    out = []
    F = 22
    out.append(preset('PPItemLips', [
        layer_path('a', 'pink', sweep(-55, 55, 0, 14, 0.0), F),
        layer_path('b', 'white', sweep(55, -55, 0, 14, 0.5), F)], F))
    # the blush point sits between the cheeks: one sparkle circles each cheek
    out.append(preset('PPItemBlush', [
        layer_path('a', 'coral', orbit(-112, 8, 40, 28, 0.0), F),
        layer_path('b', 'pink', orbit(112, 8, 40, 28, 0.5, direction=-1), F)], F))
    out.append(preset('PPItemEyes', [
        layer_path('a', 'sky', orbit(0, 0, 44, 30, 0.0), F),
        layer_path('b', 'white', orbit(0, 0, 44, 30, 0.5), F)], F))
    out.append(preset('PPItemEyebrows', [
        layer_path('a', 'lilac', sweep(-60, 60, -6, 10, 0.0, 1.0), F),
        layer_path('b', 'white', sweep(60, -60, -6, 10, 0.5, 1.0), F)], F))
    out.append(preset('PPItemEyelashes', [
        layer_path('a', 'lilac', orbit(0, 0, 46, 26, 0.25), F),
        layer_path('b', 'pink', orbit(0, 0, 46, 26, 0.75), F)], F))
    out.append(preset('PPItemIlluminator', [
        layer_path('a', 'gold', orbit(0, 0, 42, 24, 0.0), F),
        layer_path('b', 'white', orbit(0, 0, 42, 24, 0.33), F),
        layer_path('c', 'gold', orbit(0, 0, 42, 24, 0.66), F)], F))
    F = 26
    # the hair point is the top of the head: circle round the whole head below it
    out.append(preset('PPItemHair', [
        layer_path('a', 'gold', orbit(0, 170, 175, 170, 0.0, 1.0, 0.2), F),
        layer_path('b', 'pink', orbit(0, 170, 175, 170, 0.33, 1.0, 0.2), F),
        layer_path('c', 'white', orbit(0, 170, 175, 170, 0.66, 1.0, 0.2), F)], F))
    out.append(preset('PPItemTop', [
        layer_path('a', 'pink', orbit(0, 0, 95, 70, 0.0), F),
        layer_path('b', 'mint', orbit(0, 0, 95, 70, 0.33), F),
        layer_path('c', 'white', orbit(0, 0, 95, 70, 0.66), F)], F))
    out.append(preset('PPItemBottom', [
        layer_path('a', 'lilac', orbit(0, 0, 95, 75, 0.0), F),
        layer_path('b', 'sky', orbit(0, 0, 95, 75, 0.33), F),
        layer_path('c', 'white', orbit(0, 0, 95, 75, 0.66), F)], F))
    out.append(preset('PPItemDress', [
        layer_path('a', 'pink', spiral_up(0, 270, -110, 105, 0.0), F),
        layer_path('b', 'lilac', spiral_up(0, 270, -110, 105, 0.5), F),
        layer_path('c', 'white', spiral_up(0, 300, -60, 85, 0.25), F)], F))
    F = 22
    out.append(preset('PPItemShoes', [
        layer_path('a', 'gold', orbit(0, 0, 70, 22, 0.0), F),
        layer_path('b', 'coral', orbit(0, 0, 70, 22, 0.5), F)], F))
    out.append(preset('PPItemNecklace', [
        layer_path('a', 'gold', sweep(-75, 75, 0, 24, 0.25, 0.5), F),
        layer_path('b', 'white', sweep(75, -75, 0, 24, 0.25, 0.5), F)], F))
    # the earring point is between the ears: one sparkle circles each ear
    out.append(preset('PPItemEarring', [
        layer_path('a', 'gold', orbit(-146, 14, 30, 38, 0.0), F),
        layer_path('b', 'sky', orbit(146, 14, 30, 38, 0.5, direction=-1), F)], F))
    out.append(preset('PPItemPet', [
        layer_path('a', 'mint', orbit(0, 0, 80, 60, 0.0), F),
        layer_path('b', 'gold', orbit(0, 0, 80, 60, 0.33), F),
        layer_path('c', 'pink', orbit(0, 0, 80, 60, 0.66), F)], F))
    return out


def scene_enter():
    """Screen entry: eight sparkling comets burst from the middle of the screen and swirl out."""
    F = 26
    layers = []
    names = ['pink', 'sky', 'gold', 'lilac', 'mint', 'coral', 'white', 'pink']
    for i, n in enumerate(names):
        a0 = i * 45 + 10

        def p(t, a0=a0, i=i):
            r = 30 + 520 * t ** 0.85
            a = math.radians(a0 + 110 * t)
            return 320 + r * math.cos(a), 470 + r * 1.15 * math.sin(a)
        layers.append(layer_path('c%d' % i, n, p, F, step=2, grow=4, scale_peak=1.4))
    return preset('PPSceneEnter1', layers, F)


if __name__ == '__main__':
    sp = [
        symbol('SparkWhite', spark_white(), (40, 40)),
        symbol('SparkCyan2', spark_cyan2(), (90, 40)),
        symbol('SparkCircle', spark_circle(), (140, 40)),
        symbol('SparkCircle2', spark_circle2(), (180, 40)),
        symbol('Spark', spark(), (220, 40)),
    ]
    for i, n in enumerate(ORBS):
        sp.append(symbol('fx_orb_' + n, orb(n), (40 + i * 40, 100), kind='clip'))
    open(OUT_SPARKS, 'w').write(doc((0, 0, 320, 140), ''.join(sp), spark_defs + orb_defs()))
    pr = [scene_enter()] + item_presets()
    open(OUT_PRESETS, 'w').write(doc((0, 0, 640, 960), ''.join(pr)))
    print('wrote')
