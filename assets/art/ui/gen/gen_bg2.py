#!/usr/bin/env python3
"""bg2: a show stage with curtains, marquee bulbs and spotlights."""
import os, sys, random, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from bglib import *

OUT = ART + '/backgrounds/bg2_stage.svg'
P = PLUM


def drape(side):
    """Side curtain; side -1 = left, 1 = right (mirrored)."""
    d = 'M0 0 H150 Q130 180 120 300 Q112 380 64 420 Q100 470 110 620 Q118 760 140 960 H0 Z'
    o = '<g transform="%s">\n' % ('' if side < 0 else 'translate(640,0) scale(-1,1)')
    o += '<path d="%s" fill="url(#bg2Drape)" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (d, P)
    for x, q in ((30, 18), (62, 30), (94, 40)):
        o += '<path d="M%s 20 Q%s 200 %s 400 Q%s 640 %s 950" fill="none" stroke="#b8245f" stroke-width="6" opacity="0.55"/>\n' % (
            f(x), f(x + q * 0.3), f(x - q * 0.4 if x > 60 else x), f(x + q * 0.2), f(x + q * 0.6))
        o += '<path d="M%s 20 Q%s 200 %s 400" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.25"/>\n' % (
            f(x - 12), f(x - 10), f(x - 16))
    # tie-back
    o += '<path d="M40 400 Q80 392 118 410" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>\n' % P
    o += '<path d="M40 400 Q80 392 118 410" fill="none" stroke="#ffd166" stroke-width="7" stroke-linecap="round"/>\n'
    o += '<circle cx="118" cy="412" r="11" fill="#ffd166" stroke="%s" stroke-width="2.5"/>\n' % P
    o += '<path d="M112 422 L108 452 M118 423 L118 456 M124 422 L128 452" stroke="%s" stroke-width="4" stroke-linecap="round"/>\n' % P
    o += '<path d="M112 422 L108 452 M118 423 L118 456 M124 422 L128 452" stroke="#ffd166" stroke-width="2" stroke-linecap="round"/>\n'
    o += '</g>\n'
    return o


def valance():
    o = '<path d="M-5 -5 H645 V70 %s Z" fill="url(#bg2Drape)" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (
        ' '.join('Q%s %s %s 70' % (f(640 - i * 80 - 40), f(112), f(640 - (i + 1) * 80)) for i in range(8)) + ' L-5 70', P)
    for i in range(8):
        cx = i * 80 + 40
        o += '<path d="M%s 74 Q%s 96 %s 74" fill="none" stroke="#b8245f" stroke-width="4" opacity="0.5"/>\n' % (f(cx - 26), f(cx), f(cx + 26))
    # gold fringe along the bottom of the valance
    fr = ''
    for i in range(8):
        for k in range(9):
            t = k / 8.0
            x = i * 80 + t * 80
            y = 70 + 4 * (1 - (2 * t - 1) ** 2) * 10.5
            fr += 'M%s %s V%s ' % (f(x), f(y), f(y + 10))
    o += '<path d="%s" stroke="%s" stroke-width="4.5" stroke-linecap="round"/>\n' % (fr, P)
    o += '<path d="%s" stroke="#ffd166" stroke-width="2.2" stroke-linecap="round"/>\n' % fr
    o += '<rect x="-5" y="0" width="650" height="26" fill="#ffd166" stroke="%s" stroke-width="2.5"/>\n' % P
    for i in range(17):
        o += '<circle cx="%s" cy="13" r="6" fill="#fff6c9" stroke="%s" stroke-width="1.8"/>\n' % (f(i * 40 + 10), P)
        o += '<circle cx="%s" cy="13" r="10" fill="#fff6c9" opacity="0.35"/>\n' % f(i * 40 + 10)
    return o


def beam(x_top, x_bot, w_top, w_bot, color, op):
    return '<path d="M%s 0 L%s 0 L%s 790 L%s 790 Z" fill="%s" opacity="%s"/>\n' % (
        f(x_top - w_top / 2), f(x_top + w_top / 2), f(x_bot + w_bot / 2), f(x_bot - w_bot / 2), color, f(op))


def body():
    rnd = random.Random(5)
    s = ''
    s += '<rect width="640" height="960" fill="url(#bg2Back)"/>\n'
    # backdrop: soft rays and stars
    for k in range(14):
        a0 = math.radians(180 + k * 180 / 14.0)
        a1 = math.radians(180 + (k + 0.5) * 180 / 14.0)
        s += '<path d="M320 700 L%s %s L%s %s Z" fill="#ffffff" opacity="0.05"/>\n' % (
            f(320 + 900 * math.cos(a0)), f(700 + 900 * math.sin(a0)), f(320 + 900 * math.cos(a1)), f(700 + 900 * math.sin(a1)))
    s += twinkles(rnd, 26, (60, 120, 520, 500), 4, 11, '#ffffff', 0.4, 0.9)
    s += bokeh(rnd, 20, (60, 100, 520, 520), 6, 20, '#ff9cc8', 0.08, 0.25)
    # big star sign on the backdrop
    s += '<path d="%s" fill="#ffffff" opacity="0.07" transform="translate(0,0)"/>\n' % rounded_star_path(320, 370, 190, 80, 5, -90, 0.08)
    s += '<path d="%s" fill="none" stroke="#ffd166" stroke-width="6" stroke-dasharray="1 14" stroke-linecap="round" opacity="0.9"/>\n' % rounded_star_path(320, 370, 170, 72, 5, -90, 0.08)
    # stage floor
    s += '<path d="M-5 690 H645 V960 H-5 Z" fill="url(#bg2Floor)"/>\n'
    s += '<path d="M-5 690 H645" stroke="%s" stroke-width="3"/>\n' % P
    for i in range(-6, 16):
        s += '<path d="M%s 690 L%s 880" stroke="#4a2c4f" stroke-width="1.6" opacity="0.25"/>\n' % (f(i * 52), f(320 + (i * 52 - 320) * 1.8))
    # stage lip and footlights
    s += '<path d="M-5 880 H645 V960 H-5 Z" fill="#7a2f6e" stroke="%s" stroke-width="3"/>\n' % P
    s += '<rect x="-5" y="880" width="650" height="14" fill="#ffd166" stroke="%s" stroke-width="2.5"/>\n' % P
    for i in range(9):
        x = 36 + i * 71
        s += '<ellipse cx="%s" cy="878" rx="30" ry="10" fill="#fff6c9" opacity="0.35"/>\n' % f(x)
        s += '<path d="M%s 880 Q%s 866 %s 880 Z" fill="#fff6c9" stroke="%s" stroke-width="2"/>\n' % (f(x - 12), f(x), f(x + 12), P)
    for i in range(12):
        s += '<circle cx="%s" cy="928" r="7" fill="#5a1f52" opacity="0.8"/>\n' % f(28 + i * 54)
    # spotlights
    s += beam(120, 220, 40, 230, '#fff3b0', 0.16) + beam(520, 420, 40, 230, '#fff3b0', 0.16) + beam(320, 320, 50, 300, '#ffffff', 0.12)
    s += '<ellipse cx="320" cy="790" rx="210" ry="50" fill="#fff6c9" opacity="0.22"/>\n'
    s += '<ellipse cx="320" cy="790" rx="140" ry="32" fill="#ffffff" opacity="0.2"/>\n'
    s += drape(-1) + drape(1) + valance()
    # spot lamps hanging under the valance
    for x, rot in ((120, -20), (320, 0), (520, 20)):
        s += '<g transform="translate(%s,118) rotate(%s)">\n' % (f(x), f(rot))
        s += '<rect x="-4" y="-30" width="8" height="16" fill="%s"/>\n' % P
        s += '<path d="M-16 -16 H16 L22 14 H-22 Z" fill="#6b5a7a" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % P
        s += '<ellipse cx="0" cy="14" rx="22" ry="6" fill="#fff6c9" stroke="%s" stroke-width="2"/>\n' % P
        s += '<path d="M-10 -10 L-13 8" stroke="#ffffff" stroke-width="3" opacity="0.4" stroke-linecap="round"/>\n'
        s += '</g>\n'
    return s


defs = '''<linearGradient id="bg2Back" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#4b2470"/><stop offset="0.7" stop-color="#8a3f9c"/><stop offset="1" stop-color="#b2559f"/>
</linearGradient>
<linearGradient id="bg2Drape" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#e2306f"/><stop offset="0.5" stop-color="#ff5a93"/><stop offset="1" stop-color="#e2306f"/>
</linearGradient>
<linearGradient id="bg2Floor" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#c77ab8"/><stop offset="1" stop-color="#e6a3cf"/>
</linearGradient>
'''

if __name__ == '__main__':
    open(OUT, 'w').write(doc((0, 0, 640, 960), image_symbol('bg2', body()), defs))
    print('wrote', OUT)
