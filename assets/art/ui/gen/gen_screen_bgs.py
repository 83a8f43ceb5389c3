#!/usr/bin/env python3
"""Full-screen backdrops of the screens: home, menu, vanity (head close-ups), dressing room, show."""
import os, sys, random, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from bglib import *
import gen_bg0

P = PLUM
OUT_DIR = ART + '/screens/'


def sunburst(cx, cy, n, c1, c2, r=1200):
    s = '<rect width="640" height="960" fill="%s"/>\n' % c1
    for k in range(n):
        a0 = math.radians(k * 360.0 / n)
        a1 = math.radians((k + 0.5) * 360.0 / n)
        s += '<path d="M%s %s L%s %s L%s %s Z" fill="%s"/>\n' % (
            f(cx), f(cy), f(cx + r * math.cos(a0)), f(cy + r * math.sin(a0)), f(cx + r * math.cos(a1)), f(cy + r * math.sin(a1)), c2)
    return s


def bunting(y0, sag, colors, x0=-20, x1=660, n=12):
    s = ''
    pts_ = []
    for i in range(n + 1):
        t = i / float(n)
        x = x0 + (x1 - x0) * t
        y = y0 + sag * 4 * t * (1 - t)
        pts_.append((x, y))
    d = 'M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in pts_)
    s += '<path d="%s" fill="none" stroke="%s" stroke-width="2.5"/>\n' % (d, P)
    for i in range(n):
        (ax, ay), (bx, by) = pts_[i], pts_[i + 1]
        mx, my = (ax + bx) / 2, (ay + by) / 2
        c = colors[i % len(colors)]
        s += '<path d="M%s %s L%s %s L%s %s Z" fill="%s" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>\n' % (
            f(ax + 4), f(ay + 1), f(bx - 4), f(by + 1), f(mx), f(my + 38), c, P)
        s += '<path d="M%s %s L%s %s" stroke="#ffffff" stroke-width="2.5" opacity="0.5" stroke-linecap="round"/>\n' % (
            f(ax + 10), f(ay + 6), f(mx - 2), f(my + 26))
    return s


def heart_path(cx, cy, s):
    return ('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
        f(cx), f(cy + 10 * s), f(cx - 16 * s), f(cy - 2 * s), f(cx - 10 * s), f(cy - 16 * s), f(cx), f(cy - 8 * s),
        f(cx + 10 * s), f(cy - 16 * s), f(cx + 16 * s), f(cy - 2 * s), f(cx), f(cy + 10 * s)))


def hearts(rnd, n, box, smin, smax, color, omin, omax):
    x0, y0, w, h = box
    s = ''
    for _ in range(n):
        x, y = x0 + rnd.random() * w, y0 + rnd.random() * h
        sc = smin + rnd.random() * (smax - smin)
        s += '<path d="%s" fill="%s" opacity="%s" transform="rotate(%s %s %s)"/>\n' % (
            heart_path(x, y, sc), color, f(omin + rnd.random() * (omax - omin)), f(rnd.uniform(-25, 25)), f(x), f(y))
    return s


def home():
    rnd = random.Random(21)
    s = sunburst(320, 430, 28, '#ffc9df', '#ffd9e8')
    s += '<circle cx="320" cy="430" r="330" fill="url(#scrHomeGlow)"/>\n'
    s += hearts(rnd, 16, (10, 260, 620, 460), 0.8, 1.8, '#ffffff', 0.35, 0.7)
    s += bokeh(rnd, 18, (0, 200, 640, 560), 6, 22, '#ffffff', 0.15, 0.4)
    s += twinkles(rnd, 18, (20, 140, 600, 600), 5, 12, '#ffffff', 0.6, 1.0)
    # clouds of tulle along the bottom and a round podium
    for cx, cy, sc in ((60, 740, 1.4), (580, 730, 1.5), (320, 770, 1.9), (180, 780, 1.2), (470, 790, 1.3)):
        s += cloud(cx, cy + 8, sc, '#e7a3c6', 0.6)
        s += cloud(cx, cy, sc, '#fff4fa', 1.0)
    s += '<ellipse cx="320" cy="880" rx="360" ry="110" fill="#d9c6ff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<ellipse cx="320" cy="872" rx="340" ry="96" fill="#e9ddff"/>\n'
    s += '<ellipse cx="300" cy="850" rx="230" ry="40" fill="#ffffff" opacity="0.35"/>\n'
    s += '<path d="M-40 900 Q320 1010 680 900" fill="none" stroke="#ffffff" stroke-width="6" stroke-dasharray="2 16" stroke-linecap="round" opacity="0.9"/>\n'
    s += bunting(96, 60, ['#ff7eb6', '#7fe0c3', '#ffd166', '#b58cff', '#8fd3ff'])
    s += bunting(40, 40, ['#ffd166', '#ff8a73', '#b58cff', '#ff7eb6', '#7fe0c3'], n=10)
    return s


def menu():
    rnd = random.Random(33)
    s = '<rect width="640" height="960" fill="#e9dcff"/>\n'
    # diamond wallpaper
    for j in range(-1, 18):
        for i in range(-1, 12):
            x = i * 64 + (j % 2) * 32
            y = j * 44
            s += '<path d="M%s %s l10 -14 l10 14 l-10 14 Z" fill="#ffffff" opacity="0.45"/>\n' % (f(x - 10), f(y))
    s += '<rect width="640" height="960" fill="url(#scrMenuLight)"/>\n'
    # two soft spotlights from the top
    s += '<path d="M120 -10 L200 -10 L330 780 L-60 780 Z" fill="#ffffff" opacity="0.16"/>\n'
    s += '<path d="M440 -10 L520 -10 L700 780 L310 780 Z" fill="#ffffff" opacity="0.16"/>\n'
    s += twinkles(rnd, 20, (20, 100, 600, 620), 4, 10, '#ffffff', 0.6, 1.0)
    # stage floor
    s += '<rect x="0" y="760" width="640" height="200" fill="url(#scrMenuFloor)"/>\n'
    s += '<path d="M-5 760 H645" stroke="%s" stroke-width="3"/>\n' % P
    for i in range(-8, 18):
        s += '<path d="M%s 760 L%s 960" stroke="#ffffff" stroke-width="2" opacity="0.35"/>\n' % (f(i * 50), f(320 + (i * 50 - 320) * 1.9))
    s += '<ellipse cx="182" cy="800" rx="140" ry="26" fill="#ffffff" opacity="0.28"/>\n'
    s += '<ellipse cx="458" cy="800" rx="140" ry="26" fill="#ffffff" opacity="0.28"/>\n'
    s += plant(52, 860, 1.0, '#ff8a73') + plant(588, 866, 0.9, '#8fd3ff', '#7fe0c3')
    # fairy lights along the wall
    pts_ = [(x, 640 + 26 * math.sin(x / 640.0 * math.pi * 3)) for x in range(-10, 660, 20)]
    s += '<path d="M%s" fill="none" stroke="%s" stroke-width="2" opacity="0.6"/>\n' % (' L'.join('%s %s' % (f(x), f(y)) for x, y in pts_), P)
    for i, (x, y) in enumerate(pts_[1::2]):
        c = ['#ffd166', '#ff7eb6', '#7fe0c3', '#8fd3ff'][i % 4]
        s += '<circle cx="%s" cy="%s" r="10" fill="%s" opacity="0.35"/>\n<circle cx="%s" cy="%s" r="5" fill="%s" stroke="%s" stroke-width="1.5"/>\n' % (f(x), f(y + 6), c, f(x), f(y + 6), c, P)
    # garland at the top
    s += bunting(118, 50, ['#ff7eb6', '#ffd166', '#7fe0c3', '#8fd3ff', '#ff8a73'], n=11)
    s += '<rect x="-5" y="-5" width="650" height="34" fill="#b58cff" stroke="%s" stroke-width="2.5"/>\n' % P
    for i in range(22):
        s += '<circle cx="%s" cy="14" r="5" fill="#ffffff" opacity="0.75"/>\n' % f(i * 30 + 15)
    return s


def lipstick(x, y, c):
    o = '<g transform="translate(%s,%s)">\n' % (f(x), f(y))
    o += '<rect x="-9" y="-22" width="18" height="22" rx="2" fill="#f2c14e" stroke="%s" stroke-width="2.2"/>\n' % P
    o += '<path d="M-6 -22 V-38 L6 -46 V-22 Z" fill="%s" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>\n' % (c, P)
    o += '<rect x="-12" y="-4" width="24" height="6" rx="2" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % P
    o += '</g>\n'
    return o


def perfume(x, y, c, s=1.0):
    o = '<g transform="translate(%s,%s) scale(%s)">\n' % (f(x), f(y), f(s))
    o += '<rect x="-18" y="-40" width="36" height="40" rx="10" fill="%s" stroke="%s" stroke-width="2.4"/>\n' % (c, P)
    o += '<rect x="-10" y="-34" width="8" height="22" rx="4" fill="#ffffff" opacity="0.55"/>\n'
    o += '<rect x="-6" y="-50" width="12" height="10" fill="#f2c14e" stroke="%s" stroke-width="2.2"/>\n' % P
    o += '<circle cx="0" cy="-58" r="9" fill="#ffd6e7" stroke="%s" stroke-width="2.2"/>\n' % P
    o += '</g>\n'
    return o


def brush_cup(x, y):
    o = '<g transform="translate(%s,%s)">\n' % (f(x), f(y))
    for dx, rot, c in ((-8, -14, '#ff7eb6'), (0, 0, '#b58cff'), (8, 14, '#7fe0c3')):
        o += '<g transform="rotate(%s 0 -20)"><rect x="%s" y="-70" width="5" height="50" fill="#c98a64" stroke="%s" stroke-width="1.6"/>' % (f(rot), f(dx - 2.5), P)
        o += '<path d="M%s -70 Q%s -92 %s -70 Z" fill="%s" stroke="%s" stroke-width="1.8"/></g>\n' % (f(dx - 6), f(dx), f(dx + 6), c, P)
    o += '<path d="M-18 -34 H18 L15 0 H-15 Z" fill="#ffffff" stroke="%s" stroke-width="2.4" stroke-linejoin="round"/>\n' % P
    o += '<path d="M-14 -22 H14" stroke="#ffb3d1" stroke-width="5"/>\n'
    o += '</g>\n'
    return o


def vanity():
    rnd = random.Random(44)
    s = '<rect width="640" height="960" fill="#ffe4d6"/>\n'
    # soft wallpaper stripes with little flowers
    for i in range(11):
        s += '<rect x="%s" y="0" width="30" height="960" fill="#ffd9c8"/>\n' % f(i * 64 + 17)
    for i in range(11):
        for j in range(16):
            cx, cy = i * 64 + 0, j * 64 + (i % 2) * 32
            for k in range(4):
                a = math.radians(k * 90 + 45)
                s += '<circle cx="%s" cy="%s" r="3" fill="#ffffff" opacity="0.7"/>\n' % (f(cx + 4 * math.cos(a)), f(cy + 4 * math.sin(a)))
    # big oval mirror with bulbs
    s += '<ellipse cx="320" cy="400" rx="250" ry="285" fill="%s" opacity="0.15" transform="translate(0,10)"/>\n' % P
    s += '<ellipse cx="320" cy="400" rx="250" ry="285" fill="#f7d38a" stroke="%s" stroke-width="3"/>\n' % P
    s += '<ellipse cx="320" cy="400" rx="226" ry="261" fill="url(#scrMirror)" stroke="%s" stroke-width="2.5"/>\n' % P
    s += '<path d="M140 330 Q160 210 250 160" fill="none" stroke="#ffffff" stroke-width="14" stroke-linecap="round" opacity="0.45"/>\n'
    s += '<path d="M128 400 L134 370" stroke="#ffffff" stroke-width="14" stroke-linecap="round" opacity="0.45"/>\n'
    for k in range(20):
        a = math.radians(k * 18 - 90)
        x, y = 320 + 238 * math.cos(a), 400 + 273 * math.sin(a)
        s += '<circle cx="%s" cy="%s" r="15" fill="#fff6c9" opacity="0.5"/>\n' % (f(x), f(y))
        s += '<circle cx="%s" cy="%s" r="8.5" fill="#fffbe6" stroke="%s" stroke-width="2.2"/>\n' % (f(x), f(y), P)
    # dressing table
    s += '<rect x="-10" y="690" width="660" height="40" rx="8" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<rect x="-10" y="726" width="660" height="240" fill="#ffc2d6" stroke="%s" stroke-width="3"/>\n' % P
    for x in (20, 340):
        s += '<rect x="%s" y="750" width="280" height="90" rx="12" fill="#ffd6e7" stroke="%s" stroke-width="2.5"/>\n' % (f(x), P)
        s += '<rect x="%s" y="786" width="40" height="12" rx="6" fill="#f2c14e" stroke="%s" stroke-width="2"/>\n' % (f(x + 120), P)
    s += lipstick(60, 692, '#ff4f8a') + lipstick(88, 692, '#b58cff') + perfume(150, 692, '#d9c6ff')
    s += brush_cup(560, 692) + perfume(500, 692, '#ffb3d1', 0.85) + lipstick(608, 692, '#ff8a73')
    s += '<ellipse cx="230" cy="688" rx="26" ry="7" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % P
    s += twinkles(rnd, 10, (100, 140, 440, 480), 5, 11, '#ffffff', 0.5, 0.9)
    return s


def hanging_shirt(x, y, color, kind):
    o = '<g transform="translate(%s,%s)">\n' % (f(x), f(y))
    o += '<path d="M0 0 V-8 Q0 -14 5 -14" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>\n' % P
    o += '<path d="M-20 10 L0 0 L20 10" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>\n' % P
    if kind == 0:    # t-shirt
        d = 'M-8 6 Q0 12 8 6 L22 12 L30 30 L20 34 L18 28 L17 76 H-17 L-18 28 L-20 34 L-30 30 L-22 12 Z'
    elif kind == 1:  # long coat
        d = 'M-8 6 L0 20 L8 6 L20 12 L26 60 L24 130 H-24 L-26 60 L-20 12 Z'
    else:            # hoodie
        d = 'M-10 6 Q0 18 10 6 L22 12 L28 70 L20 72 L18 40 L17 84 H-17 L-18 40 L-20 72 L-28 70 L-22 12 Z'
    o += '<path d="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (d, color, P)
    if kind == 1:
        o += '<path d="M0 20 V128" stroke="%s" stroke-width="1.8"/>\n' % P
        o += ''.join('<circle cx="4" cy="%d" r="2" fill="#ffffff" stroke="%s" stroke-width="1"/>\n' % (yy, P) for yy in (40, 64, 88))
    o += '<path d="M-9 18 L-10 44" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.5"/>\n'
    o += '</g>\n'
    return o


THEMES = {
    'her': dict(wall='#f1e6ff', inner='#f3e9ff', door='#ffe4f0', door2='#ffd0e3', rug='#ffb3d1', floor='scrDressFloor',
                plank='#d7a3c0', motif='heart', boxes=('#ffb3d1', '#d9c6ff', '#ffe08a')),
    'him': dict(wall='#e2f2ff', inner='#eaf6ff', door='#e4f7ff', door2='#cdeeff', rug='#9fe6cf', floor='scrDressFloorMen',
                plank='#9cc8e0', motif='star', boxes=('#8fd3ff', '#7fe0c3', '#ffd166')),
}


def wardrobe(x, side, theme='her'):
    """An open wardrobe at the side of the room; side -1 left, 1 right."""
    th = THEMES[theme]
    s = '<g transform="translate(%s,0)%s">\n' % (f(x), '' if side < 0 else ' scale(-1,1)')
    s += '<rect x="-40" y="130" width="200" height="600" rx="10" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<rect x="-26" y="150" width="172" height="560" rx="6" fill="%s" stroke="%s" stroke-width="2"/>\n' % (th['inner'], P)
    s += '<path d="M-26 190 H146" stroke="%s" stroke-width="6" stroke-linecap="round"/>\n' % P
    s += '<path d="M-26 190 H146" stroke="#f2c14e" stroke-width="3" stroke-linecap="round"/>\n'
    if theme == 'her':
        clothes = [('#ff7eb6', 1), ('#7fe0c3', 0), ('#ffd166', 2), ('#8fd3ff', 0)]
        for i, (c, k) in enumerate(clothes):
            s += gen_bg0.hanging_dress(-2 + i * 40, 200, c, c, k)
    else:
        clothes = [('#8fd3ff', 1), ('#ffd166', 0), ('#7fe0c3', 2), ('#ff8a73', 0)]
        for i, (c, k) in enumerate(clothes):
            s += hanging_shirt(-2 + i * 40, 200, c, k)
    s += '<rect x="-26" y="520" width="172" height="10" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % P
    for i, c in enumerate(th['boxes']):
        s += gen_bg0.shoe_box(-12 + i * 56, 560, 46, 34, c, '#ffffff')
    s += '<rect x="-26" y="620" width="172" height="10" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % P
    s += '<path d="M160 130 L230 160 V700 L160 730 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (th['door'], P)
    s += '<path d="M172 160 L218 180 V680 L172 700 Z" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>\n' % (th['door2'], P)
    s += '<circle cx="206" cy="430" r="6" fill="#f2c14e" stroke="%s" stroke-width="2"/>\n' % P
    s += '</g>\n'
    return s


def dressing(theme='her'):
    th = THEMES[theme]
    rnd = random.Random(55)
    s = '<rect width="640" height="960" fill="%s"/>\n' % th['wall']
    if th['motif'] == 'heart':
        s += hearts(rnd, 40, (0, 0, 640, 720), 0.6, 0.9, '#ffffff', 0.5, 0.8)
    else:
        for _ in range(40):
            x, y = rnd.uniform(0, 640), rnd.uniform(0, 720)
            s += '<path d="%s" fill="#ffffff" opacity="%s"/>\n' % (rounded_star_path(x, y, 9, 4, 5, -90, 0.15), f(rnd.uniform(0.5, 0.85)))
    s += '<rect x="-5" y="-5" width="650" height="30" fill="#ffffff" stroke="%s" stroke-width="2.5"/>\n' % P
    s += wardrobe(-20, -1, theme) + wardrobe(660, 1, theme)
    # a pretty arch window in the back centre
    s += '<path d="M230 560 V250 A90 90 0 0 1 410 250 V560 Z" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<path d="M244 548 V252 A76 76 0 0 1 396 252 V548 Z" fill="url(#scrDressSky)" stroke="%s" stroke-width="2"/>\n' % P
    s += cloud(290, 300, 0.5, '#ffffff', 0.9) + cloud(360, 400, 0.4, '#ffffff', 0.8)
    s += '<path d="M320 176 V548 M244 360 H396" stroke="#ffffff" stroke-width="6"/>\n'
    # floor
    s += '<rect x="0" y="720" width="640" height="240" fill="url(#%s)"/>\n' % th['floor']
    s += '<path d="M-5 720 H645" stroke="%s" stroke-width="3"/>\n' % P
    for i in range(-8, 18):
        s += '<path d="M%s 720 L%s 960" stroke="%s" stroke-width="2" opacity="0.45"/>\n' % (f(i * 50), f(320 + (i * 50 - 320) * 2.4), th['plank'])
    s += '<ellipse cx="320" cy="800" rx="250" ry="66" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<ellipse cx="320" cy="800" rx="232" ry="56" fill="%s"/>\n' % th['rug']
    s += '<ellipse cx="320" cy="800" rx="190" ry="40" fill="none" stroke="#ffffff" stroke-width="4" stroke-dasharray="8 9"/>\n'
    s += twinkles(rnd, 12, (100, 80, 440, 600), 4, 10, '#ffffff', 0.6, 1.0)
    return s


def show():
    rnd = random.Random(66)
    s = '<rect width="640" height="960" fill="url(#scrShowBack)"/>\n'
    # big backdrop screen with a glowing star
    s += '<rect x="110" y="90" width="420" height="380" rx="30" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<rect x="126" y="106" width="388" height="348" rx="20" fill="url(#scrShowScreen)" stroke="%s" stroke-width="2"/>\n' % P
    for k in range(16):
        a0 = math.radians(k * 22.5)
        a1 = math.radians(k * 22.5 + 11.25)
        s += '<path d="M320 280 L%s %s L%s %s Z" fill="#ffffff" opacity="0.12"/>\n' % (
            f(320 + 400 * math.cos(a0)), f(280 + 400 * math.sin(a0)), f(320 + 400 * math.cos(a1)), f(280 + 400 * math.sin(a1)))
    s += '<rect x="126" y="106" width="388" height="348" rx="20" fill="none" stroke="#ffffff" stroke-width="0"/>\n'
    s += '<path d="%s" fill="#ffffff" opacity="0.9" stroke="%s" stroke-width="3"/>\n' % (rounded_star_path(320, 285, 100, 44, 5, -90, 0.12), P)
    s += '<path d="%s" fill="#ffd166"/>\n' % rounded_star_path(320, 290, 80, 35, 5, -90, 0.12)
    # marquee bulbs round the screen
    for i in range(14):
        for (x, y) in ((110 + i * 30, 90), (110 + i * 30, 470)):
            s += '<circle cx="%s" cy="%s" r="6" fill="#fff6c9" stroke="%s" stroke-width="1.8"/>\n' % (f(x + 15), f(y), P)
    # runway in perspective
    s += '<path d="M0 640 H640 V960 H0 Z" fill="#5a2f78"/>\n'
    s += '<path d="M250 520 H390 L560 960 H80 Z" fill="url(#scrRunway)" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % P
    for i in range(9):
        t = i / 8.0
        y = 520 + 440 * t ** 1.3
        xl = 250 + (80 - 250) * (y - 520) / 440
        xr = 390 + (560 - 390) * (y - 520) / 440
        r = 3 + 5 * t
        s += '<circle cx="%s" cy="%s" r="%s" fill="#fff6c9" stroke="%s" stroke-width="1.5"/>\n' % (f(xl + 10 * (0.5 + t)), f(y), f(r), P)
        s += '<circle cx="%s" cy="%s" r="%s" fill="#fff6c9" stroke="%s" stroke-width="1.5"/>\n' % (f(xr - 10 * (0.5 + t)), f(y), f(r), P)
    s += '<path d="M250 520 H390 L400 546 H240 Z" fill="#ffffff" opacity="0.35"/>\n'
    # audience silhouettes and camera flashes
    for side in (-1, 1):
        for i in range(5):
            x = 320 + side * (300 - i * 20) + (0 if side < 0 else 0)
            y = 930 - i * 60
            x = (40 + i * 26) if side < 0 else (600 - i * 26)
            s += '<circle cx="%s" cy="%s" r="%s" fill="#3a1d52"/>\n' % (f(x), f(y - 44), f(24 - i * 2))
            s += '<rect x="%s" y="%s" width="%s" height="80" rx="24" fill="#3a1d52"/>\n' % (f(x - 34 + i * 2), f(y - 22), f(68 - i * 4))
    for x, y, r in ((60, 760, 26), (590, 700, 22), (110, 620, 16), (540, 860, 30)):
        s += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.35"/>\n' % (f(x), f(y), f(r * 1.6))
        s += '<path d="%s" fill="#ffffff"/>\n' % sparkle_path(x, y, r, 0.2)
    # side spotlights
    s += '<path d="M-20 0 L40 0 L330 900 L200 900 Z" fill="#ffffff" opacity="0.1"/>\n'
    s += '<path d="M600 0 L660 0 L440 900 L310 900 Z" fill="#ffffff" opacity="0.1"/>\n'
    s += twinkles(rnd, 20, (0, 0, 640, 520), 3, 9, '#ffffff', 0.5, 1.0)
    return s


defs = '''<radialGradient id="scrHomeGlow" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#fffaf0" stop-opacity="0.95"/><stop offset="1" stop-color="#fffaf0" stop-opacity="0"/>
</radialGradient>
<linearGradient id="scrMenuLight" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffffff" stop-opacity="0"/><stop offset="1" stop-color="#c6a8ff" stop-opacity="0.5"/>
</linearGradient>
<linearGradient id="scrMenuFloor" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#c9a8ff"/><stop offset="1" stop-color="#e4d4ff"/>
</linearGradient>
<linearGradient id="scrMirror" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="#e9f8ff"/><stop offset="1" stop-color="#bfe6ff"/>
</linearGradient>
<linearGradient id="scrDressSky" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#e3f6ff"/>
</linearGradient>
<linearGradient id="scrDressFloorMen" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#bfe0f0"/><stop offset="1" stop-color="#e4f4ff"/>
</linearGradient>
<linearGradient id="scrDressFloor" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#f3c9dc"/><stop offset="1" stop-color="#ffe3ef"/>
</linearGradient>
<linearGradient id="scrShowBack" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ff7eb6"/><stop offset="0.6" stop-color="#c86ad6"/><stop offset="1" stop-color="#7a3fa6"/>
</linearGradient>
<linearGradient id="scrShowScreen" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#b58cff"/><stop offset="1" stop-color="#ff9cc8"/>
</linearGradient>
<linearGradient id="scrRunway" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffd6e7"/><stop offset="1" stop-color="#ffffff"/>
</linearGradient>
'''

def home_front():
    """Fluffy tulle clouds in front of the home screen's figures (registration at the bottom left)."""
    s = ''
    # it reaches far to the right: on wide screens the game shows more than 640 units across
    for cx, cy, sc in ((90, -196, 1.2), (560, -196, 1.2), (225, -200, 1.25), (420, -200, 1.25), (20, -170, 1.5), (620, -180, 1.6), (150, -130, 1.5), (480, -140, 1.5), (320, -110, 2.0),
                       (760, -150, 1.5), (900, -170, 1.6), (1040, -150, 1.5), (820, -60, 1.8), (980, -60, 1.8),
                       (60, -60, 1.6), (580, -60, 1.7), (300, -40, 2.2)):
        s += cloud(cx, cy + 10, sc, '#d98fb8', 0.55)
        s += cloud(cx, cy, sc, '#fff4fa', 1.0, P)
    s += '<rect x="-100" y="-60" width="1260" height="70" fill="#fff4fa"/>\n'
    return s


if __name__ == '__main__':
    body = (image_symbol('scr_bg_home', home(), (0, 0)) + image_symbol('scr_bg_menu', menu(), (700, 0)) +
            image_symbol('scr_bg_vanity', vanity(), (1400, 0)) + image_symbol('scr_bg_dressing', dressing(), (2100, 0)) +
            image_symbol('scr_bg_show', show(), (2800, 0)) +
            image_symbol('scr_bg_dressing_men', dressing('him'), (3500, 0)) +
            graphic_symbol('scr_home_front', home_front(), (0, 1200)))
    open(OUT_DIR + 'screen_backgrounds.svg', 'w').write(doc((0, 0, 4140, 1240), body, defs))
    print('wrote')
