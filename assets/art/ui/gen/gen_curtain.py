#!/usr/bin/env python3
"""The curtain that covers every change of screen: closed at once, opens, gone after frame 26."""
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *

OUT = ART + '/screens/curtain.svg'
P = PLUM


def drape_left():
    # folds: the drape spans x 0..334; its inner edge waves gently
    edge = 'M0 0 H334 Q326 240 336 480 Q344 720 330 944 H0 Z'
    s = '<path d="%s" fill="url(#crtVelvet)"/>\n' % edge
    for i, x in enumerate((28, 84, 140, 196, 252, 304)):
        s += '<path d="M%s 0 Q%s 480 %s 944" fill="none" stroke="#c2206a" stroke-width="%s" opacity="0.5"/>\n' % (
            f(x), f(x + (8 if i % 2 else -8)), f(x + 4), f(18 if i % 2 else 12))
        s += '<path d="M%s 0 Q%s 480 %s 944" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.22"/>\n' % (
            f(x - 16), f(x - 14 + (8 if i % 2 else -8)), f(x - 12))
    s += '<path d="%s" fill="none" stroke="%s" stroke-width="3"/>\n' % ('M334 0 Q326 240 336 480 Q344 720 330 944', P)
    # hem and gold fringe
    s += '<path d="M0 920 H332 V944 H0 Z" fill="#ffd166" stroke="%s" stroke-width="2.5"/>\n' % P
    fr = ''.join('M%s 944 V958 ' % f(x) for x in range(4, 332, 8))
    s += '<path d="%s" stroke="%s" stroke-width="4.5" stroke-linecap="round"/>\n' % (fr, P)
    s += '<path d="%s" stroke="#ffd166" stroke-width="2.2" stroke-linecap="round"/>\n' % fr
    for x in range(20, 330, 40):
        s += '<circle cx="%s" cy="932" r="4" fill="#ffffff" stroke="%s" stroke-width="1.5"/>\n' % (f(x), P)
    # a sprinkle of tiny gold stars on the velvet
    for j in range(9):
        for i in range(4):
            x = 40 + i * 80 + (j % 2) * 40
            y = 150 + j * 86
            s += '<path d="%s" fill="#ffe08a" opacity="0.55"/>\n' % rounded_star_path(x, y, 7, 3, 5, -90, 0.1)
    return s


def drape_right():
    return '<g transform="scale(-1,1)">\n%s</g>\n' % drape_left()


def tiled(pid, x, y, w, h, body):
    """The drawing cut to the rectangle (x, y, w, h): a pattern tile filling it, so that its
    extent is exactly that rectangle and the whole curtain is exactly the 640 x 960 canvas."""
    # pattern content is drawn relative to the tile's corner
    return ('<defs><pattern id="%s" patternUnits="userSpaceOnUse" x="%s" y="%s" width="%s" height="%s">\n'
            '<g transform="translate(%s,%s)">\n%s</g></pattern></defs>\n'
            '<rect x="%s" y="%s" width="%s" height="%s" fill="url(#%s)"/>\n') % (
        pid, f(x), f(y), f(w), f(h), f(-x), f(-y), body, f(x), f(y), f(w), f(h), pid)


def valance():
    n = 8
    d = 'M0 0 H640 V64 ' + ' '.join('Q%s %s %s 64' % (f(640 - (i + 0.5) * 80), f(104), f(640 - (i + 1) * 80)) for i in range(n)) + ' Z'
    s = '<path d="%s" fill="url(#crtVelvetDark)" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (d, P)
    for i in range(n):
        cx = i * 80 + 40
        s += '<path d="M%s 70 Q%s 90 %s 70" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.3"/>\n' % (f(cx - 24), f(cx), f(cx + 24))
    s += '<rect x="0" y="0" width="640" height="24" fill="#ffd166" stroke="%s" stroke-width="2.5"/>\n' % P
    for i in range(16):
        s += '<circle cx="%s" cy="12" r="5.5" fill="#fff6c9" stroke="%s" stroke-width="1.6"/>\n' % (f(i * 40 + 20), P)
    return s


def emblem():
    """Logo badge hung in the middle of the closed curtain."""
    s = '<circle r="118" fill="%s" opacity="0.25" transform="translate(0,8)"/>\n' % P
    s += '<circle r="118" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<circle r="106" fill="#ffd6e7" stroke="%s" stroke-width="2"/>\n' % P
    s += '<circle r="92" fill="none" stroke="#ffffff" stroke-width="4" stroke-dasharray="2 10" stroke-linecap="round"/>\n'
    s += use('ui_logo', None, 'translate(0,10) scale(0.34)')
    return s


def curtain():
    L = lambda name, body: '<g zv:layer="%s">\n%s</g>\n' % (name, body)
    K = lambda fr, body, extra='': '<g zv:frame="%d"%s>\n%s</g>\n' % (fr, extra, body)
    left = (K(1, use('crt_drape_left', id_='l')) +
            K(8, use('crt_drape_left', id_='l'), ' zv:motion="regularIn"') +
            K(22, use('crt_drape_left', id_='l', tf='translate(-30,0) scale(0.18,1)')))
    right = (K(1, use('crt_drape_right', id_='r', tf='translate(640,0)')) +
             K(8, use('crt_drape_right', id_='r', tf='translate(640,0)'), ' zv:motion="regularIn"') +
             K(22, use('crt_drape_right', id_='r', tf='translate(670,0) scale(0.18,1)')))
    top = (K(1, use('crt_valance', id_='v')) +
           K(10, use('crt_valance', id_='v'), ' zv:motion="regularIn"') +
           K(24, use('crt_valance', id_='v', tf='translate(0,-110)')))
    badge = (K(1, use('crt_emblem', id_='e', tf='translate(320,440)')) +
             K(5, use('crt_emblem', id_='e', tf='translate(320,440)'), ' zv:motion="regularIn"') +
             K(12, use('crt_emblem', id_='e', tf='translate(320,440) scale(0.02)', extra='opacity="0"')) +
             K(13, ''))
    acts = K(26, '', ' zv:actions="stopAll;removeSelf"')
    return L('drape_left', left) + L('drape_right', right) + L('valance', top) + L('emblem', badge) + L('actions', acts)


defs = '''<linearGradient id="crtVelvet" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#e2306f"/><stop offset="0.6" stop-color="#ff5a93"/><stop offset="1" stop-color="#f24482"/>
</linearGradient>
<linearGradient id="crtVelvetDark" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ff5a93"/><stop offset="1" stop-color="#d42a68"/>
</linearGradient>
'''

if __name__ == '__main__':
    body = (symbol('curtain', curtain(), (0, 0), kind='clip', frames=26) +
            symbol('crt_drape_left', tiled('crtPatL', 0, 0, 345, 960, drape_left()), (700, 0), kind='image') +
            symbol('crt_drape_right', tiled('crtPatR', -345, 0, 345, 960, drape_right()), (1390, 0), kind='image') +
            symbol('crt_valance', tiled('crtPatV', 0, 0, 640, 110, valance()), (1400, 0), kind='image') +
            symbol('crt_emblem', emblem(), (1720, 500)))
    open(OUT, 'w').write(doc((0, 0, 1900, 960), body, defs))
    print('wrote', OUT)
