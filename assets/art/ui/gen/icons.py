"""Bold button icons: each a list of SVG shape elements (no fill/stroke), drawn white with a plum
outline and a soft drop shadow by `icon()`."""
import math
from svglib import *


def icon(shapes, fill='#ffffff', stroke=PLUM, sw=2.6, shadow=True, scale=1.0, dx=0, dy=0):
    inner = ''.join(shapes)
    sw = sw / scale
    tf = ''
    if scale != 1.0 or dx or dy:
        tf = ' transform="translate(%s,%s) scale(%s)"' % (f(dx), f(dy), f(scale))
    s = '<g%s>\n' % tf
    if shadow:
        s += '<g fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round" opacity="0.28" transform="translate(0,3)" fill-rule="evenodd">%s</g>\n' % (
            PLUM, PLUM, f(sw * 2), inner)
    s += '<g fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round">%s</g>\n' % (
        stroke, f(sw * 2), inner)
    s += '<g fill="%s" fill-rule="evenodd">%s</g>\n' % (fill, inner)
    s += '</g>\n'
    return s


def P(d):
    return '<path d="%s"/>' % d


def arrow_right():
    return [P('M-17 -6.5 H1 V-17 L19 0 L1 17 V6.5 H-17 Z')]


def arrow_left():
    return [P('M17 -6.5 H-1 V-17 L-19 0 L-1 17 V6.5 H17 Z')]


def house():
    return [P('M0 -19 L20 -1 H14 V17 H4 V6 H-4 V17 H-14 V-1 H-20 Z')]


def note():
    return [
        '<ellipse cx="-9" cy="13" rx="8.5" ry="6.5" transform="rotate(-22 -9 13)"/>',
        '<ellipse cx="13" cy="9" rx="8.5" ry="6.5" transform="rotate(-22 13 9)"/>',
        P('M-3.5 12 V-14 L19 -19 V8 H15 V-11 L0.5 -8 V12 Z'),
    ]


def gear():
    return [P(gear_path(0, 0, 20, 14.5, 8, 6.5))]


def cart():
    return [
        P('M-21 -15 H-14 L-11 -8 H20 L15 8 H-6 L-5 10 H15 V14 H-8 L-13 -11 H-21 Z'),
        '<circle cx="-5" cy="19" r="4.2"/>',
        '<circle cx="12" cy="19" r="4.2"/>',
    ]


def bag():
    return [
        P('M-16 -6 H16 L19 20 H-19 Z'),
        P('M-8 -6 V-11 A8 8 0 0 1 8 -11 V-6 H4 V-11 A4 4 0 0 0 -4 -11 V-6 Z'),
    ]


def reset2():
    return [P(arc_arrow_path(0, 0, 14.5, 6.5, -160, 0, 1.0)),
            P(arc_arrow_path(0, 0, 14.5, 6.5, 20, 180, 1.0))]


def picture():
    return [P('M-21 -15 H21 V15 H-21 Z M-16 -10 V10 H16 V-10 Z'),
            P('M-16 10 L-6 -2 L1 5 L6 0 L16 10 Z'),
            '<circle cx="8" cy="-4" r="3.6"/>']


def star():
    return [P(rounded_star_path(0, 1, 22, 10, 5, -90, 0.18))]


def play():
    return [P('M-11 -18 Q-11 -21 -8 -19.5 L17 -2.5 Q20 0 17 2.5 L-8 19.5 Q-11 21 -11 18 Z')]


def plus(s=1.0):
    a, b = 5 * s, 15 * s
    return [P('M%s %s H%s V%s H%s V%s H%s V%s H%s V%s H%s V%s Z' % (
        f(-a), f(-b), f(a), f(-a), f(b), f(a), f(a), f(b), f(-a), f(a), f(-b), f(-a)))]


def close_x():
    a, b = 4.6, 15
    pts_ = []
    for k in range(4):
        ang = math.radians(45 + 90 * k)
        c, s = math.cos(ang), math.sin(ang)
        # arm along direction ang, half width a, length b
        for (u, v) in ((a * 1.0, -a), (b, -a), (b, a)):
            pts_.append((u * c - v * s, u * s + v * c))
    return [P(poly_path(pts_))]


def check():
    return [P('M-17 0 L-6 11 L17 -13 L21 -8 L-6 19 L-22 4 Z')]


def video():
    return [P('M-20 -12 Q-20 -15 -17 -15 H8 Q11 -15 11 -12 V12 Q11 15 8 15 H-17 Q-20 15 -20 12 Z'),
            P('M11 -4 L21 -11 V11 L11 4 Z')]


def minus():
    return [P('M-15 -5 H15 V5 H-15 Z')]


def globe():
    return [P('M0 -19 A19 19 0 1 1 -0.1 -19 Z M0 -14 A14 14 0 1 0 0.1 -14 Z'),
            P('M-1.8 -17 H1.8 V17 H-1.8 Z'),
            P('M-17 -1.8 H17 V1.8 H-17 Z'),
            P('M0 -17 C-12 -10 -12 10 0 17 L0 13 C-8 8 -8 -8 0 -13 Z'),
            P('M0 -17 C12 -10 12 10 0 17 L0 13 C8 8 8 -8 0 -13 Z')]


def document():
    return [P('M-13 -19 H6 L14 -11 V19 H-13 Z'),
            ]




def share():
    # Three dots joined by two bars: the share mark players know from their phones.
    def bar(x1, y1, x2, y2, w=2.6):
        dx, dy = x2 - x1, y2 - y1
        n = math.hypot(dx, dy)
        nx, ny = -dy / n * w, dx / n * w
        return P('M%s %s L%s %s L%s %s L%s %s Z' % (f(x1 + nx), f(y1 + ny), f(x2 + nx), f(y2 + ny),
                                                 f(x2 - nx), f(y2 - ny), f(x1 - nx), f(y1 - ny)))
    dot = lambda x, y: '<circle cx="%s" cy="%s" r="7.5"/>' % (f(x), f(y))
    return [bar(-11, 0, 11, -12), bar(-11, 0, 11, 12), dot(-11, 0), dot(11, -12), dot(11, 12)]
