#!/usr/bin/env python3
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *
from buttons import *

OUT = ART + '/ui/buttons.svg'

body = ''
col = 0


def place(i):
    return (70 + (i % 6) * 110, 70 + (i // 6) * 130)


items = []

def btn(name, color, ic, r=42, iscale=1.0):
    items.append(symbol(name, round_face(color, r) + icon(ic, scale=1.1 * iscale * r / 42.0), place(len(items)), kind='clip'))


btn('ui_btn_next', 'pink', arrow_right())
btn('ui_btn_back', 'lilac', arrow_left())
btn('ui_btn_menu', 'sky', house())
btn('ui_btn_setting', 'mint', gear())
btn('ui_btn_store', 'coral', cart(), 42, 1.0)
btn('ui_btn_reset', 'coral', reset2())
btn('ui_btn_switch_bg', 'sky', picture())
btn('ui_btn_close', 'coral', close_x(), 30, 0.95)

# music: the face shows a crossed-out note; obj_above (shown while the music plays) covers it
# with the plain note.
slash = '<path d="M-22 -22 L22 22" stroke="%s" stroke-width="11" stroke-linecap="round"/>\n<path d="M-22 -22 L22 22" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>\n' % PLUM
items.append(symbol('ui_btn_music_face_off', round_face('grey') + icon(note()) + slash, place(len(items))))
items.append(symbol('ui_btn_music_face_on', round_face('sunny') + icon(note()), place(len(items))))
items.append(symbol('ui_btn_music', use('ui_btn_music_face_off') + use('ui_btn_music_face_on', 'obj_above'),
                    place(len(items)), kind='clip'))

# the show button: bigger, golden star
items.append(symbol('ui_btn_show', round_face('sunny', 52) + icon(star(), scale=1.35), place(len(items)), kind='clip'))
# the show screens' share button
btn('ui_btn_share', 'mint', share())
# a short notice on a screen (a look link that could not be opened): a sunny pill with one line
items.append(symbol('ui_notice', pill_face('sunny', 420, 60) +
                    text_field('lbl_notice', (-196, -24, 392, 48), 'Notice', 19, PLUM), (350, 560), kind='clip'))
# the home screen's start button: big pink play
items.append(symbol('ui_btn_start', round_face('pink', 72) + icon(play(), scale=1.9, dx=4), (600, 480), kind='clip'))

defs = ''
svg = doc((0, 0, 700, 600), ''.join(items), defs)
open(OUT, 'w').write(svg)
print('wrote', OUT)
