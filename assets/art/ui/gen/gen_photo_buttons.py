#!/usr/bin/env python3
"""The camera button of the shows and the surprise and undo buttons of the dressing screens:
round candy faces like every other screen button, with bold white icons."""
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import icon, P
from buttons import round_face

OUT = ART + '/ui/photo_buttons.svg'


def camera():
    # body with a bump on top, the lens cut out (even-odd), and the flash
    return [P('M-21 -9 Q-21 -13 -17 -13 H-9 L-6 -18 H6 L9 -13 H17 Q21 -13 21 -9 V14 Q21 17 17 17 '
              'H-17 Q-21 17 -21 14 Z M0 -7 A9.5 9.5 0 1 0 0.01 -7 Z'),
            '<circle cx="0" cy="2.5" r="5"/>',
            '<circle cx="15" cy="-7.5" r="2.2"/>']


def undo_arrow():
    # a thick arc turning back to the left, its head at the upper left
    return [P(arc_arrow_path(2, 4, 13.5, 7, 130, -130, 1.0))]


def wand():
    # a star on a wand, with two small sparkles: chance's own little magic
    star = rounded_star_path(6, -7, 13, 5.6, 5, -90, 0.2)
    stick = 'M-3.5 1.5 L1.5 6.5 L-16 24 Q-18 25.5 -19.5 24 L-21 22.5 Q-22.5 21 -21 19 Z'
    return [P(star), P(stick), P(sparkle_path(-13, -13, 6.5)), P(sparkle_path(18, 13, 5))]


items = [
    symbol('ui_btn_photo', round_face('lilac') + icon(camera(), scale=1.1), (70, 70), kind='clip'),
    symbol('ui_btn_undo', round_face('sky') + icon(undo_arrow(), scale=1.1), (180, 70), kind='clip'),
    symbol('ui_btn_surprise', round_face('sunny') + icon(wand(), scale=1.1), (290, 70), kind='clip'),
]

svg = doc((0, 0, 360, 140), ''.join(items))
open(OUT, 'w').write(svg)
print('wrote', OUT)
