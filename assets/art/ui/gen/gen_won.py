#!/usr/bin/env python3
"""The final show's diamonds-won display: pops in, counts (the game writes the label), floats away,
removes itself at frame 121."""
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *

OUT = ART + '/screens/won.svg'
P = PLUM


def rays():
    s = ''
    for k in range(16):
        a0 = math.radians(k * 22.5 - 5)
        a1 = math.radians(k * 22.5 + 5)
        s += '<path d="M0 0 L%s %s L%s %s Z" fill="url(#wonRay)"/>\n' % (
            f(230 * math.cos(a0)), f(230 * math.sin(a0)), f(230 * math.cos(a1)), f(230 * math.sin(a1)))
    return s


def ribbon():
    s = ''
    # folded tails
    for side in (-1, 1):
        x = side * 150
        d = 'M%s -26 L%s -26 L%s 2 L%s 30 L%s 30 Z' % (
            f(x), f(x + side * 60), f(x + side * 44), f(x + side * 60), f(x))
        s += '<path d="%s" fill="#e2509a" stroke="%s" stroke-width="3" stroke-linejoin="round" transform="translate(0,16)"/>\n' % (d, P)
        s += '<path d="M%s -10 L%s 6 L%s 6 Z" fill="#b8306f" stroke="%s" stroke-width="2" stroke-linejoin="round" transform="translate(0,20)"/>\n' % (
            f(x), f(x + side * 14), f(x), P)
    s += '<path d="M-166 -44 Q0 -70 166 -44 L166 40 Q0 14 -166 40 Z" fill="%s" opacity="0.25" transform="translate(0,8)"/>\n' % P
    s += '<path d="M-166 -44 Q0 -70 166 -44 L166 40 Q0 14 -166 40 Z" fill="#ff7eb6" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % P
    s += '<path d="M-154 -34 Q0 -58 154 -34" fill="none" stroke="#ffffff" stroke-width="3" stroke-dasharray="2 9" stroke-linecap="round"/>\n'
    s += '<path d="M-154 30 Q0 6 154 30" fill="none" stroke="#ffffff" stroke-width="3" stroke-dasharray="2 9" stroke-linecap="round"/>\n'
    # cream plate for the number
    s += '<rect x="-112" y="-40" width="224" height="64" rx="32" fill="#fff7fb" stroke="%s" stroke-width="2.5"/>\n' % P
    return s


def cnt():
    s = use('ui_diamond', None, 'translate(-76,-8) scale(1.25)')
    s += text_field('lbl_count_diamonds', (-48, -38, 150, 60), '+0', 46, P)
    return s


def twinkle_layer(name, x, y, r, start):
    s = '<g zv:layer="%s">\n' % name
    frames = [(start, 0.2), (start + 6, 1.0), (start + 12, 0.3), (start + 18, 1.0), (start + 24, 0.2)]
    for i, (fr, sc) in enumerate(frames):
        m = ' zv:motion="regularInOut"' if i < len(frames) - 1 else ''
        s += '<g zv:frame="%d"%s>%s</g>\n' % (fr, m, use('won_twinkle', id_='t', tf='translate(%s,%s) scale(%s)' % (f(x), f(y), f(sc * r / 14.0))))
    s += '<g zv:frame="%d"/>\n' % (start + 25)
    s += '</g>\n'
    return s


def won():
    K = lambda fr, body, extra='': '<g zv:frame="%d"%s>\n%s</g>\n' % (fr, extra, body)
    def both(fr, tf, extra='', op=None):
        o = ' opacity="%s"' % op if op is not None else ''
        return K(fr, use('won_ribbon', id_='rb', tf=tf, extra=o.strip()) +
                 use('won_cnt', 'cnt', tf=tf, id_='cnt', extra=o.strip()), extra)
    s = '<g zv:layer="rays">\n'
    s += K(1, use('won_rays', id_='ry', tf='scale(0.1)'), ' zv:motion="strongOut"')
    s += K(10, use('won_rays', id_='ry', tf='rotate(20)'), ' zv:motion="regularInOut"')
    s += K(96, use('won_rays', id_='ry', tf='rotate(120)'), ' zv:motion="regularIn"')
    s += K(112, use('won_rays', id_='ry', tf='rotate(140) scale(0.2)', extra='opacity="0"'))
    s += K(113, '')
    s += '</g>\n'
    s += '<g zv:layer="badge">\n'
    s += both(1, 'scale(0.05)', ' zv:motion="strongOut"')
    s += both(8, 'scale(1.15)', ' zv:motion="regularInOut"')
    s += both(12, 'scale(1)', ' zv:motion="regularInOut"')
    s += both(100, 'scale(1)', ' zv:motion="regularIn"')
    s += both(118, 'translate(0,-120) scale(0.8)', '', 0)
    s += '</g>\n'
    s += twinkle_layer('tw1', -150, -60, 16, 10) + twinkle_layer('tw2', 160, -50, 12, 20) + twinkle_layer('tw3', 120, 56, 10, 34)
    s += twinkle_layer('tw4', -130, 58, 12, 48) + twinkle_layer('tw5', 0, -84, 14, 62)
    s += '<g zv:layer="actions">\n' + K(121, '', ' zv:actions="stopAll;removeSelf"') + '</g>\n'
    return s


defs = '''<radialGradient id="wonRay" cx="0" cy="0" r="230" gradientUnits="userSpaceOnUse">
  <stop offset="0" stop-color="#fff3b0" stop-opacity="0.9"/><stop offset="1" stop-color="#fff3b0" stop-opacity="0"/>
</radialGradient>
'''

if __name__ == '__main__':
    body = (symbol('diamonds_won_cntfinal_80', won(), (320, 200), kind='clip', frames=121) +
            symbol('won_rays', rays(), (320, 600)) +
            symbol('won_ribbon', ribbon(), (320, 860)) +
            symbol('won_cnt', cnt(), (320, 860), kind='clip') +
            symbol('won_twinkle', '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % (sparkle_path(0, 0, 14), P), (600, 80)))
    open(OUT, 'w').write(doc((0, 0, 640, 960), body, defs))
    print('wrote', OUT)
