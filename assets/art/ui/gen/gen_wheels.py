#!/usr/bin/env python3
"""Category wheel, colour wheel, their pointers, the item strip and its backdrop.

Wheel geometry: a slot k sits at local angle phi_k on a ring; the wheel control turns the wheel
so that slot k rests under the pointer. Category wheel: initial angle 36, slot k rests at
36 - 36k, pointer direction 0 (to the right)  => phi_k = 36k - 36.
Colour wheel: initial angle -36, slot k rests at -36 - 36k, pointer direction 180 => phi_k = 216 + 36k.
"""
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *

OUT = ART + '/ui/wheels.svg'

R_OUT = 182      # outer rim
R_SLOT = 128     # ring of slot centres
SLOT_R = 37      # slot disc radius (category icons up to ~60 units fit)
SW_R = 30        # colour swatch radius

CAT_AT = (-65, 650)
COL_AT = (705, 650)


def pol(r, deg):
    a = math.radians(deg)
    return r * math.cos(a), r * math.sin(a)


def wheel_base(main, dark, light, hub):
    s = ''
    s += '<circle r="%s" fill="%s" opacity="0.2" transform="translate(0,6)"/>\n' % (f(R_OUT + 2), PLUM)
    s += '<circle r="%s" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % (f(R_OUT), PLUM)
    s += '<circle r="%s" fill="%s" stroke="%s" stroke-width="1.5"/>\n' % (f(R_OUT - 7), main, PLUM)
    # candy dots on the band
    for i in range(40):
        x, y = pol(R_OUT - 13, i * 9 + 4.5)
        s += '<circle cx="%s" cy="%s" r="2.6" fill="#ffffff" opacity="0.85"/>\n' % (f(x), f(y))
    s += '<circle r="%s" fill="%s" stroke="%s" stroke-width="2"/>\n' % (f(R_OUT - 20), light, PLUM)
    # soft shade on the lower right of the plate (light from the top left)
    s += '<path d="%s" fill="%s" opacity="0.08"/>\n' % (ring_segment_path(0, 0, R_OUT - 21, R_SLOT - SLOT_R - 14, -10, 120, 24), PLUM)
    # hub
    s += '<circle r="%s" fill="%s" stroke="%s" stroke-width="2.5"/>\n' % (f(R_SLOT - SLOT_R - 12), hub, PLUM)
    s += '<circle r="%s" fill="#ffffff" opacity="0.35"/>\n' % f(R_SLOT - SLOT_R - 24)
    s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="2" stroke-linejoin="round"/>\n' % (
        rounded_star_path(0, 0, 26, 11, 5, -90, 0.2), PLUM)
    return s


def slot_discs(phis, rim, r=SLOT_R):
    s = ''
    for phi in phis:
        x, y = pol(R_SLOT, phi)
        s += '<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.18"/>\n' % (f(x + 1.5), f(y + 3), f(r + 1), PLUM)
        s += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" stroke="%s" stroke-width="2.5"/>\n' % (f(x), f(y), f(r), PLUM)
        s += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="4"/>\n' % (f(x), f(y), f(r - 4.5), rim)
    # little studs between the slots
    for phi in phis:
        x, y = pol(R_SLOT, phi + 18)
        s += '<circle cx="%s" cy="%s" r="4" fill="#ffffff" stroke="%s" stroke-width="1.5"/>\n' % (f(x), f(y), PLUM)
    return s


def cat_wheel():
    phis = [36 * k - 36 for k in range(10)]
    s = wheel_base('#ff7eb6', '#e2509a', '#fff0f7', '#ffb3d1')
    s += slot_discs(phis, '#ffd6e7')
    for k, phi in enumerate(phis):
        x, y = pol(R_SLOT, phi)
        s += use('ui_wheel_slot', 'cc_%d' % k, 'translate(%s,%s)' % (f(x), f(y)))
    return s


def color_wheel():
    phis = [216 + 36 * k for k in range(10)]
    s = wheel_base('#b58cff', '#8a5fe0', '#f6f0ff', '#d9c6ff')
    s += slot_discs(phis, '#ece3ff', SW_R + 6)
    for k, phi in enumerate(phis):
        x, y = pol(R_SLOT, phi)
        s += use('ui_color_swatch', 'wc_%d' % k, 'translate(%s,%s)' % (f(x), f(y)))
    # gloss and edge over each swatch, kept out of the swatch so the paint leaves them alone
    for phi in phis:
        x, y = pol(R_SLOT, phi)
        s += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="1.5"/>\n' % (f(x), f(y), f(SW_R), PLUM)
        s += '<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.55"/>\n' % (
            f(x - SW_R * 0.62), f(y + SW_R * 0.05), f(SW_R * 0.62), f(SW_R * 0.62), f(x - SW_R * 0.05), f(y - SW_R * 0.62))
        s += '<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" opacity="0.16"/>\n' % (
            f(x + SW_R * 0.7), f(y + SW_R * 0.1), f(SW_R * 0.7), f(SW_R * 0.7), f(x + SW_R * 0.1), f(y + SW_R * 0.7), PLUM)
    return s


def swatch():
    return '<circle r="%s" fill="#ffffff"/>\n' % f(SW_R)


def pointer_ring(r_in, r_out, color):
    s = ''
    s += '<circle r="%s" fill="none" stroke="%s" stroke-width="%s" opacity="0.35"/>\n' % (f((r_in + r_out) / 2), color, f(r_out - r_in + 8))
    s += '<circle r="%s" fill="none" stroke="%s" stroke-width="%s"/>\n' % (f((r_in + r_out) / 2), color, f(r_out - r_in))
    s += '<circle r="%s" fill="none" stroke="#ffffff" stroke-width="2" opacity="0.9"/>\n' % f(r_out - 1.5)
    # four tiny twinkles on the ring
    for a in (-50, 40, 130, 220):
        x, y = pol((r_in + r_out) / 2, a)
        s += '<path d="%s" fill="#ffffff"/>\n' % sparkle_path(x, y, 6)
    return s


def arrow(color_main, color_dark):
    """Points to the left, tip at the origin (it rocks around its tip)."""
    s = ''
    s += '<path d="M0 0 L26 -19 Q31 -22 31 -16 V16 Q31 22 26 19 Z" fill="%s" opacity="0.25" transform="translate(2,4)"/>\n' % PLUM
    s += '<path d="M0 0 L26 -19 Q31 -22 31 -16 V16 Q31 22 26 19 Z" fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>\n' % (color_main, PLUM)
    s += '<path d="M7 -1 L25 -14 V-3 Z" fill="#ffffff" opacity="0.5"/>\n'
    s += '<path d="M8 3 L27 16 V5 Z" fill="%s" opacity="0.6"/>\n' % color_dark
    return s


def cat_pointer():
    s = use('ui_cat_pointer_ring', 'cat_wheel_pointer_mask', 'translate(%s,0)' % f(R_SLOT))
    s += use('ui_pointer_arrow_l', 'arrow', 'translate(%s,0)' % f(R_SLOT + SLOT_R + 9))
    return s


def color_pointer():
    s = use('ui_color_pointer_ring', 'color_wheel_pointer_mask', 'translate(%s,0)' % f(-R_SLOT))
    s += use('ui_pointer_arrow_r', 'arrow', 'translate(%s,0)' % f(-(R_SLOT + SW_R + 15)))
    return s


def items_bar():
    # The strip's content area: only its size matters (112 units high); nearly invisible.
    return '<rect x="0" y="0" width="640" height="112" fill="#ffffff" fill-opacity="0.01"/>\n'


def bar_bg():
    W0, W1 = -40, 1640
    top = -150
    s = ''
    # scalloped awning edge
    sc = ''
    x = W0
    d = 'M%s %s' % (f(W0), f(top + 14))
    while x < W1:
        d += ' Q%s %s %s %s' % (f(x + 20), f(top - 6), f(x + 40), f(top + 14))
        x += 40
    d += ' V0 H%s Z' % f(W0)
    s += '<path d="%s" fill="%s" opacity="0.2" transform="translate(0,-5)"/>\n' % (d, PLUM)
    s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % (d, PLUM)
    s += '<rect x="%s" y="%s" width="%s" height="%s" fill="url(#uiBarGrad)"/>\n' % (f(W0), f(top + 16), f(W1 - W0), f(-top - 16))
    s += '<path d="M%s %s H%s" stroke="%s" stroke-width="2"/>\n' % (f(W0), f(top + 16), f(W1), PLUM)
    # polka dots on the panel
    for i in range(84):
        cx = W0 + 10 + i * 20
        for j, cy in enumerate((top + 24,)):
            s += '<circle cx="%s" cy="%s" r="2.2" fill="#ffffff" opacity="0.7"/>\n' % (f(cx + (j % 2) * 10), f(cy))
    # the track the thumbnails sit on
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="18" fill="%s" opacity="0.18"/>\n' % (f(6), f(-124), f(W1 - 40), f(114), PLUM)
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="18" fill="#fff7fb" stroke="%s" stroke-width="2.5"/>\n' % (f(6), f(-128), f(W1 - 40), f(114), PLUM)
    s += '<rect x="%s" y="%s" width="%s" height="6" rx="3" fill="#ffffff"/>\n' % (f(20), f(-122), f(W1 - 70))
    s += '<rect x="%s" y="%s" width="%s" height="18" rx="9" fill="#ffd6e7" opacity="0.7"/>\n' % (f(16), f(-36), f(W1 - 60))
    return s


defs = '''<linearGradient id="uiBarGrad" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ff9cc8"/><stop offset="1" stop-color="#f06aa8"/>
</linearGradient>
'''

items = [
    symbol('ui_wheel_slot', '', (0, 0), kind='clip'),
    symbol('ui_color_swatch', swatch(), (0, 0), kind='clip'),
    symbol('ui_cat_wheel', cat_wheel(), (200, 200), kind='clip'),
    symbol('ui_color_wheel', color_wheel(), (620, 200), kind='clip'),
    symbol('ui_cat_pointer_ring', pointer_ring(SLOT_R + 1, SLOT_R + 7, '#ffcc33'), (120, 520), kind='clip'),
    symbol('ui_color_pointer_ring', pointer_ring(SW_R + 7, SW_R + 13, '#ff7eb6'), (240, 520), kind='clip'),
    symbol('ui_pointer_arrow_l', arrow('#ffd166', '#f0a830'), (330, 520), kind='clip'),
    symbol('ui_pointer_arrow_r', '<g transform="scale(-1,1)">\n' + arrow('#ffd166', '#f0a830') + '</g>\n', (450, 520), kind='clip'),
    symbol('ui_cat_pointer', cat_pointer(), (200, 700), kind='clip'),
    symbol('ui_color_pointer', color_pointer(), (620, 700), kind='clip'),
    box_symbols('ui_items_bar', 640, 112, (0, 900)),
    symbol('ui_bar_items_bg', bar_bg(), (0, 1200)),
]
open(OUT, 'w').write(doc((0, 0, 840, 1220), ''.join(items), defs))
print('wrote', OUT)
