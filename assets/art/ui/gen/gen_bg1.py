#!/usr/bin/env python3
"""bg1: a flower garden with a rose arch."""
import os, sys, random, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from bglib import *

OUT = ART + '/backgrounds/bg1_garden.svg'
P = PLUM


def rose(x, y, r, color, dark):
    o = '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="1.8"/>\n' % (f(x), f(y), f(r), color, P)
    o += '<path d="M%s %s A%s %s 0 1 1 %s %s" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>\n' % (
        f(x - r * 0.45), f(y), f(r * 0.45), f(r * 0.45), f(x), f(y + r * 0.45), dark)
    o += '<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="1.4" stroke-linecap="round"/>\n' % (
        f(x - r * 0.75), f(y + r * 0.1), f(r * 0.75), f(r * 0.75), f(x + r * 0.2), f(y - r * 0.72), dark)
    o += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.5"/>\n' % (f(x - r * 0.4), f(y - r * 0.45), f(r * 0.2))
    return o


def leaf(x, y, rot, s=1.0, c='#5fd8b4'):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)" fill="%s" stroke="%s" stroke-width="1.6"/>\n' % (
        f(x), f(y), f(5 * s), f(10 * s), f(rot), f(x), f(y), c, P)


def bush(x, y, w, h, color='#6fd6a8', rnd=None, flowers=()):
    n = max(3, int(w / 40))
    x0, x1 = x - w / 2, x + w / 2
    base = y - h * 0.6
    d = 'M%s %s V%s' % (f(x0), f(y), f(base))
    hi = ''
    for i in range(n):
        a, b = x0 + w * i / n, x0 + w * (i + 1) / n
        top = base - h * (0.35 + 0.2 * abs(math.sin(i * 1.9 + 0.5)))
        r = (b - a) * (0.52 + 0.12 * abs(math.sin(i * 1.9 + 0.5)))
        d += ' A%s %s 0 0 1 %s %s' % (f(r), f(r), f(b), f(base))
        top = base - (r - math.sqrt(max(0, r * r - ((b - a) / 2) ** 2))) - h * 0.1
        hi += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.25"/>' % (f((a + b) / 2 - 5), f(top + h * 0.16), f(w / n * 0.22), f(h * 0.06))
    d += ' V%s Z' % f(y)
    o = '<path d="%s" fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>\n' % (d, color, P)
    o += '<path d="M%s %s H%s" stroke="#3fbf9a" stroke-width="10" opacity="0.35"/>\n' % (f(x0 + 6), f(y - 8), f(x1 - 6))
    o += hi + '\n'
    for (fx, fy, fc, fd) in flowers:
        o += rose(fx, fy + 26, 7, fc, fd)
    return o


def butterfly(x, y, s, c1, c2, rot=0):
    o = '<g transform="translate(%s,%s) rotate(%s) scale(%s)">\n' % (f(x), f(y), f(rot), f(s))
    o += '<ellipse cx="-9" cy="-6" rx="9" ry="11" transform="rotate(-25 -9 -6)" fill="%s" stroke="%s" stroke-width="2"/>\n' % (c1, P)
    o += '<ellipse cx="9" cy="-6" rx="9" ry="11" transform="rotate(25 9 -6)" fill="%s" stroke="%s" stroke-width="2"/>\n' % (c1, P)
    o += '<ellipse cx="-7" cy="8" rx="6" ry="7" fill="%s" stroke="%s" stroke-width="2"/>\n' % (c2, P)
    o += '<ellipse cx="7" cy="8" rx="6" ry="7" fill="%s" stroke="%s" stroke-width="2"/>\n' % (c2, P)
    o += '<rect x="-2" y="-12" width="4" height="26" rx="2" fill="%s"/>\n' % P
    o += '<path d="M-1 -12 Q-5 -20 -9 -21 M1 -12 Q5 -20 9 -21" fill="none" stroke="%s" stroke-width="1.5" stroke-linecap="round"/>\n' % P
    o += '</g>\n'
    return o


def tree(x, y, s, leafc='#ffb3d1', leafd='#ff7eb6'):
    o = '<g transform="translate(%s,%s) scale(%s)">\n' % (f(x), f(y), f(s))
    o += '<path d="M-14 0 Q-10 -80 -8 -140 L8 -140 Q10 -80 16 0 Z" fill="#c98a64" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % P
    o += '<path d="M-6 -100 Q-30 -130 -50 -150 M6 -110 Q30 -140 46 -160" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>\n' % P
    o += '<path d="M-6 -100 Q-30 -130 -50 -150 M6 -110 Q30 -140 46 -160" fill="none" stroke="#c98a64" stroke-width="4" stroke-linecap="round"/>\n'
    crown = [(-60, -170, 52), (0, -210, 62), (60, -175, 50), (-30, -140, 44), (34, -140, 44), (0, -160, 50)]
    c = ''.join('<circle cx="%s" cy="%s" r="%s"/>' % (f(a), f(b), f(r)) for a, b, r in crown)
    o += '<g fill="none" stroke="%s" stroke-width="6">%s</g>\n' % (P, c)
    o += '<g fill="%s">%s</g>\n' % (leafc, c)
    o += '<g fill="%s" opacity="0.45">%s</g>\n' % (leafd, ''.join('<circle cx="%s" cy="%s" r="%s"/>' % (f(a + 10), f(b + 14), f(r * 0.7)) for a, b, r in crown[3:]))
    o += '<g fill="#ffffff" opacity="0.35">%s</g>\n' % ''.join('<circle cx="%s" cy="%s" r="%s"/>' % (f(a - 14), f(b - 16), f(r * 0.35)) for a, b, r in crown[:3])
    rnd = random.Random(int(x))
    for _ in range(16):
        a, b = rnd.uniform(-90, 90), rnd.uniform(-250, -130)
        o += '<circle cx="%s" cy="%s" r="3.2" fill="#ffffff" opacity="0.8"/>\n' % (f(a), f(b))
    o += '</g>\n'
    return o


def body():
    rnd = random.Random(11)
    s = ''
    s += '<rect width="640" height="960" fill="url(#bg1Sky)"/>\n'
    for k in range(12):
        a = math.radians(k * 30 + 8)
        s += '<path d="M%s %s L%s %s L%s %s Z" fill="#fff3b0" opacity="0.7"/>\n' % (
            f(520 + 64 * math.cos(a - 0.12)), f(120 + 64 * math.sin(a - 0.12)), f(520 + 96 * math.cos(a)), f(120 + 96 * math.sin(a)),
            f(520 + 64 * math.cos(a + 0.12)), f(120 + 64 * math.sin(a + 0.12)))
    s += '<circle cx="520" cy="120" r="52" fill="#ffe98a" stroke="#ffd166" stroke-width="6"/>\n'
    s += cloud(130, 120, 1.0, '#ffffff', 0.95) + cloud(380, 200, 0.7, '#ffffff', 0.85) + cloud(600, 290, 0.6, '#ffffff', 0.8)
    # hills
    s += '<path d="M-10 520 Q120 400 260 470 Q380 520 480 440 Q570 380 650 430 V960 H-10 Z" fill="#bdeed6"/>\n'
    s += '<path d="M-10 580 Q150 500 300 560 Q450 610 650 520 V960 H-10 Z" fill="#9de3c2"/>\n'
    s += tree(70, 640, 1.0) + tree(590, 630, 0.9, '#d9c6ff', '#b58cff')
    # white arch with roses
    ax, ay = 320, 640
    s += '<path d="M%s %s V%s A110 110 0 0 1 %s %s V%s" fill="none" stroke="%s" stroke-width="22" stroke-linecap="round"/>\n' % (
        f(ax - 110), f(ay), f(ay - 250), f(ax + 110), f(ay - 250), f(ay), P)
    s += '<path d="M%s %s V%s A110 110 0 0 1 %s %s V%s" fill="none" stroke="#ffffff" stroke-width="16" stroke-linecap="round"/>\n' % (
        f(ax - 110), f(ay), f(ay - 250), f(ax + 110), f(ay - 250), f(ay))
    for i in range(26):
        t = i / 25.0
        # walk along the arch: left post, top arc, right post
        if t < 0.3:
            x, y = ax - 110, ay - t / 0.3 * 250
        elif t < 0.7:
            a = math.pi - (t - 0.3) / 0.4 * math.pi
            x, y = ax + 110 * math.cos(a), ay - 250 - 110 * math.sin(a)
        else:
            x, y = ax + 110, ay - 250 + (t - 0.7) / 0.3 * 250
        s += leaf(x + rnd.uniform(-14, 14), y + rnd.uniform(-10, 10), rnd.uniform(0, 360), 1.2)
    for i in range(18):
        t = i / 17.0
        if t < 0.3:
            x, y = ax - 110, ay - 30 - t / 0.3 * 220
        elif t < 0.7:
            a = math.pi - (t - 0.3) / 0.4 * math.pi
            x, y = ax + 110 * math.cos(a), ay - 250 - 110 * math.sin(a)
        else:
            x, y = ax + 110, ay - 250 + (t - 0.7) / 0.3 * 220
        c = [('#ff7eb6', '#e2509a'), ('#ffb3d1', '#ff7eb6'), ('#fff4e6', '#ffb3d1')][i % 3]
        s += rose(x + rnd.uniform(-8, 8), y + rnd.uniform(-6, 6), 10, *c)
    # hedges
    s += bush(130, 690, 240, 120, '#6fd6a8', flowers=[(60, 610, '#ff7eb6', '#e2509a'), (120, 596, '#ffd166', '#f0a830'), (190, 612, '#ff7eb6', '#e2509a'), (90, 650, '#ffffff', '#ffb3d1')])
    s += bush(510, 690, 240, 120, '#6fd6a8', flowers=[(450, 612, '#b58cff', '#8a5fe0'), (520, 598, '#ff7eb6', '#e2509a'), (585, 616, '#ffd166', '#f0a830'), (548, 650, '#ffffff', '#ffb3d1')])
    # lawn and path
    s += '<rect x="0" y="690" width="640" height="270" fill="url(#bg1Grass)"/>\n'
    s += '<path d="M0 690 H640" stroke="%s" stroke-width="3"/>\n' % P
    s += '<path d="M250 690 H390 Q470 820 560 960 H80 Q170 820 250 690 Z" fill="#fff0dc" stroke="%s" stroke-width="2.5"/>\n' % P
    for i in range(7):
        y = 712 + i * 36 + i * i * 2
        w = 60 + i * 26
        s += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#f3d9bd" opacity="0.9"/>\n' % (f(320 + (i % 2 * 2 - 1) * w * 0.35), f(y), f(18 + i * 4), f(6 + i))
    # grass tufts and little flowers
    for _ in range(40):
        x, y = rnd.uniform(0, 640), rnd.uniform(720, 950)
        if abs(x - 320) < 60 + (y - 690) * 0.9:
            continue
        s += '<path d="M%s %s q2 -12 5 0 q2 -14 5 0 q2 -10 5 0" fill="none" stroke="#3fbf9a" stroke-width="2" stroke-linecap="round"/>\n' % (f(x), f(y))
    for _ in range(44):
        x, y = rnd.uniform(0, 640), rnd.uniform(730, 950)
        if abs(x - 320) < 70 + (y - 690) * 0.9:
            continue
        c = rnd.choice(['#ffffff', '#ffd166', '#ff7eb6', '#d9c6ff'])
        for k in range(5):
            a = k * 72
            s += '<circle cx="%s" cy="%s" r="3.6" fill="%s" stroke="%s" stroke-width="1"/>\n' % (f(x + 4 * math.cos(math.radians(a))), f(y + 4 * math.sin(math.radians(a))), c, P)
        s += '<circle cx="%s" cy="%s" r="2.4" fill="#f0a830"/>\n' % (f(x), f(y))
    s += butterfly(200, 330, 1.0, '#ffb3d1', '#ff7eb6', -15) + butterfly(470, 420, 0.8, '#d9c6ff', '#b58cff', 20)
    s += butterfly(560, 760, 0.7, '#ffd166', '#ff8a73', 10)
    return s


defs = '''<linearGradient id="bg1Sky" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#7cc9ff"/><stop offset="0.6" stop-color="#cdeeff"/><stop offset="1" stop-color="#f2fbff"/>
</linearGradient>
<linearGradient id="bg1Grass" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#8fe0b0"/><stop offset="1" stop-color="#6ccf98"/>
</linearGradient>
'''

if __name__ == '__main__':
    open(OUT, 'w').write(doc((0, 0, 640, 960), image_symbol('bg1', body()), defs))
    print('wrote', OUT)
