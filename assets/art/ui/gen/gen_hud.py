#!/usr/bin/env python3
"""Containers, the dialog overlay, the diamond counter button and the template library."""
import os, sys, glob, re
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *
from buttons import *

OUT = ART + '/ui/hud.svg'
OUT_LIB = ART + '/ui/library.svg'

CATEGORIES = ['lips', 'blush', 'eyes', 'eyebrows', 'eyelashes', 'illuminator', 'hair', 'top', 'bottom',
              'dress', 'shoes', 'necklace', 'earring', 'pet', 'hair_men', 'eyes_men', 'top_men',
              'bottom_men', 'shoes_men', 'glasses_men', 'pet_men']


def getmore():
    """Pill showing the balance: diamond, the count, and a plus badge."""
    w, h = 200, 66
    s = pill_face('lilac', w, h)
    # cream window for the number
    s += '<rect x="-52" y="-19" width="96" height="38" rx="19" fill="%s" opacity="0.25" transform="translate(0,2)"/>\n' % PLUM
    s += '<rect x="-52" y="-20" width="96" height="38" rx="19" fill="#fff7fb" stroke="%s" stroke-width="2"/>\n' % PLUM
    s += use('ui_diamond', None, 'translate(-76,0) scale(0.95)')
    s += text_field('lbl_count_diamonds', (-50, -20, 92, 38), '0', 26, PLUM)
    # plus badge
    s += '<circle cx="76" cy="2" r="19" fill="%s" opacity="0.25"/>\n' % PLUM
    s += '<circle cx="76" cy="0" r="19" fill="#5fd8b4" stroke="%s" stroke-width="2.5"/>\n' % PLUM
    s += icon(plus(), scale=0.62, dx=76, dy=0)
    return s


def overlay():
    return ('<rect x="0" y="0" width="640" height="960" fill="#2b1530" opacity="0.62"/>\n')


def bg_container():
    """Sits right above the background picture on the group screens: a soft vignette that frames
    the dolls. Its full 640 x 960 extent lets the cover rule size it like the picture."""
    return ('<rect x="0" y="0" width="640" height="960" fill="url(#uiVignette)"/>\n'
            '<rect x="0" y="760" width="640" height="200" fill="url(#uiFloorShade)"/>\n')


defs = '''<radialGradient id="uiVignette" cx="0.5" cy="0.45" r="0.75">
  <stop offset="0.6" stop-color="#4a2c4f" stop-opacity="0"/>
  <stop offset="1" stop-color="#4a2c4f" stop-opacity="0.28"/>
</radialGradient>
<linearGradient id="uiFloorShade" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#4a2c4f" stop-opacity="0"/>
  <stop offset="1" stop-color="#4a2c4f" stop-opacity="0.18"/>
</linearGradient>
'''


def library():
    """The template library the game copies icons and thumbnail frames from, by child name.
    Built from the templates the doll art defines."""
    names = set()
    for fn in glob.glob(ART + '/**/*.svg', recursive=True):
        for m in re.finditer(r'zv:symbol="([^"]+)"', open(fn).read()):
            names.add(m.group(1))
    s = ''
    found = []
    for c in CATEGORIES:
        for n in ('icon_' + c, c + '_item'):
            if n in names:
                s += use(n, n, extra='visibility="hidden"')
                found.append(n)
    return s, found


if __name__ == '__main__':
    items = [
        symbol('ui_doll_container', '', (320, 100), kind='clip'),
        # full-screen pieces are images: a picture's extent is then exactly its canvas, which the
        # cover rule relies on
        symbol('ui_bg_vignette', bg_container(), (700, 0), kind='image'),
        symbol('ui_bg_container', use('ui_bg_vignette'), (700, 0), kind='clip'),
        symbol('ui_overlay_fill', overlay(), (1400, 0), kind='image'),
        symbol('overlay', use('ui_overlay_fill'), (1400, 0), kind='clip'),
        symbol('ui_btn_getmore', getmore(), (320, 300), kind='clip'),
    ]
    open(OUT, 'w').write(doc((0, 0, 2040, 960), ''.join(items), defs))
    lib, found = library()
    open(OUT_LIB, 'w').write(doc((0, 0, 640, 960), symbol('library', lib, (320, 480), kind='clip')))
    print('wrote', OUT, OUT_LIB, 'library templates:', len(found))
