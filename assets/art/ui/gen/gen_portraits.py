#!/usr/bin/env python3
"""Portraits of the two dolls: the menu's pick cards and the home screen's busts."""
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *

OUT = ART + '/ui/portraits.svg'
P = PLUM
SK, SKS = '#ffd9c2', '#f4b69c'


def eye(x, y, iris, iris_light, lashes=True, mirror=False):
    sgn = -1 if mirror else 1
    s = ''
    s += '<ellipse cx="%s" cy="%s" rx="15.5" ry="17.5" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % (f(x), f(y), P)
    s += '<ellipse cx="%s" cy="%s" rx="11.5" ry="14" fill="%s"/>\n' % (f(x + sgn * 1), f(y + 2), iris)
    s += '<ellipse cx="%s" cy="%s" rx="9" ry="7" fill="%s" opacity="0.8"/>\n' % (f(x + sgn * 1), f(y + 8), iris_light)
    s += '<ellipse cx="%s" cy="%s" rx="5" ry="6.5" fill="#2e2035"/>\n' % (f(x + sgn * 1), f(y + 2))
    s += '<circle cx="%s" cy="%s" r="4.2" fill="#ffffff"/>\n' % (f(x - 4 + sgn * 1), f(y - 4))
    s += '<circle cx="%s" cy="%s" r="2" fill="#ffffff"/>\n' % (f(x + 4 + sgn * 1), f(y + 7))
    # upper lid line
    s += '<path d="M%s %s C%s %s %s %s %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n' % (
        f(x - sgn * 17), f(y - 2), f(x - sgn * 12), f(y - 21), f(x + sgn * 12), f(y - 21), f(x + sgn * 18), f(y - 5), P, '4.6' if lashes else '3.4')
    if lashes:
        s += '<path d="M%s %s L%s %s M%s %s L%s %s" stroke="%s" stroke-width="3" stroke-linecap="round"/>\n' % (
            f(x + sgn * 16), f(y - 9), f(x + sgn * 23), f(y - 15), f(x + sgn * 18), f(y - 3), f(x + sgn * 25), f(y - 6), P)
    s += '<path d="M%s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="1.5" stroke-linecap="round" opacity="0.6"/>\n' % (
        f(x - 9), f(y + 17), f(x), f(y + 20), f(x + 9), f(y + 17), P)
    return s


def brow(x, y, color, w=3.6, mirror=False):
    sgn = -1 if mirror else 1
    return '<path d="M%s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>\n' % (
        f(x - sgn * 14), f(y + 1), f(x + sgn * 1), f(y - 8), f(x + sgn * 15), f(y - 1), color, f(w))


FACE_GIRL = 'M0 -84 C42 -84 70 -58 70 -16 C70 26 48 60 0 78 C-48 60 -70 26 -70 -16 C-70 -58 -42 -84 0 -84 Z'
FACE_BOY = 'M0 -82 C44 -82 70 -56 70 -14 C70 30 46 62 0 76 C-46 62 -70 30 -70 -14 C-70 -56 -44 -82 0 -82 Z'


def face_common(face, hair_dark, iris, iris_light, lashes, brow_w):
    s = '<path d="%s" fill="%s" stroke="%s" stroke-width="2.8"/>\n' % (face, SK, P)
    s += '<path d="M62 -20 C64 20 46 52 8 70 C40 62 68 30 68 -14 Z" fill="%s" opacity="0.8"/>\n' % SKS
    s += '<path d="M-52 -52 C-40 -70 -20 -76 -4 -76 C-26 -68 -42 -56 -50 -40 Z" fill="#ffffff" opacity="0.35"/>\n'
    s += eye(-29, 4, iris, iris_light, lashes, True) + eye(29, 4, iris, iris_light, lashes, False)
    s += brow(-29, -28, hair_dark, brow_w, True) + brow(29, -28, hair_dark, brow_w, False)
    s += '<ellipse cx="-45" cy="32" rx="12" ry="7" fill="#ff8aa8" opacity="0.5"/>\n<ellipse cx="45" cy="32" rx="12" ry="7" fill="#ff8aa8" opacity="0.5"/>\n'
    s += '<path d="M2 21 Q6 27 1 30" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/>\n' % P
    return s


def girl_bust():
    H, HD, HL = '#94603f', '#6e4230', '#c98a64'
    s = ''
    # long hair behind
    s += '<path d="M-72 -66 C-104 -36 -108 24 -102 84 C-98 130 -122 170 -110 214 L110 214 C122 170 98 130 102 84 C108 24 104 -36 72 -66 Z" fill="%s" stroke="%s" stroke-width="2.8"/>\n' % (H, P)
    s += '<path d="M-92 40 C-96 100 -104 150 -96 200 M92 40 C96 100 104 150 96 200" fill="none" stroke="%s" stroke-width="2" opacity="0.5"/>\n' % HD
    # neck and top
    s += '<path d="M-17 50 V104 H17 V50 Z" fill="%s" stroke="%s" stroke-width="2.5"/>\n' % (SK, P)
    s += '<path d="M-17 70 Q0 86 17 70 V84 Q0 96 -17 84 Z" fill="%s"/>\n' % SKS
    s += '<path d="M-114 216 C-112 160 -82 118 -30 106 L0 126 L30 106 C82 118 112 160 114 216 Z" fill="%s" stroke="%s" stroke-width="2.8" stroke-linejoin="round"/>\n' % ('#ff7eb6', P)
    s += '<path d="M60 124 C86 140 100 170 104 214 L84 214 C80 180 72 150 56 130 Z" fill="#e2509a" opacity="0.7"/>\n'
    s += '<path d="M-30 106 C-44 110 -50 124 -40 134 C-26 138 -10 130 0 126 Z" fill="#ffffff" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>\n' % P
    s += '<path d="M30 106 C44 110 50 124 40 134 C26 138 10 130 0 126 Z" fill="#ffffff" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>\n' % P
    s += '<circle cx="0" cy="150" r="4" fill="#ffffff" stroke="%s" stroke-width="1.6"/>\n<circle cx="0" cy="176" r="4" fill="#ffffff" stroke="%s" stroke-width="1.6"/>\n' % (P, P)
    s += '<path d="M-80 150 C-70 170 -60 190 -58 214" fill="none" stroke="#ffffff" stroke-width="4" opacity="0.35" stroke-linecap="round"/>\n'
    # ears
    s += '<ellipse cx="-69" cy="8" rx="9" ry="14" fill="%s" stroke="%s" stroke-width="2.2"/>\n<ellipse cx="69" cy="8" rx="9" ry="14" fill="%s" stroke="%s" stroke-width="2.2"/>\n' % (SK, P, SK, P)
    s += face_common(FACE_GIRL, HD, '#7a4a9a', '#c2a0ff', True, 3.4)
    s += '<path d="M-13 43 Q0 60 13 43 Z" fill="#d6456f" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>\n' % P
    s += '<path d="M-7 50 Q0 56 7 50 Q0 53 -7 50 Z" fill="#ff9cb8"/>\n'
    # bangs and side locks
    s += '<path d="M-80 12 C-88 -60 -50 -106 0 -106 C50 -106 90 -64 80 8 C74 -20 62 -36 50 -44 C44 -30 30 -24 14 -22 C20 -32 22 -42 20 -52 C8 -36 -14 -26 -40 -26 C-30 -34 -26 -42 -26 -52 C-44 -38 -62 -20 -80 12 Z" fill="%s" stroke="%s" stroke-width="2.8" stroke-linejoin="round"/>\n' % (H, P)
    s += '<path d="M-76 -6 C-86 34 -82 76 -64 118 C-60 84 -58 40 -62 0 Z" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (H, P)
    s += '<path d="M76 -6 C86 34 82 76 64 118 C60 84 58 40 62 0 Z" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (H, P)
    s += '<path d="M-52 -78 C-24 -96 24 -96 52 -78" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" opacity="0.55"/>\n' % HL
    s += '<path d="M-40 -86 C-16 -96 12 -96 30 -90" fill="none" stroke="#ffffff" stroke-width="3.5" stroke-linecap="round" opacity="0.45"/>\n'
    s += '<path d="M-20 -60 C-24 -48 -30 -38 -40 -30 M16 -66 C18 -52 18 -40 14 -28 M46 -56 C52 -44 56 -34 58 -22" fill="none" stroke="%s" stroke-width="1.8" opacity="0.6" stroke-linecap="round"/>\n' % HD
    # bow
    s += '<g transform="translate(50,-88) rotate(22)">\n'
    s += '<path d="M0 0 C-10 -18 -34 -20 -32 -2 C-30 14 -10 10 0 0 Z" fill="#ff7eb6" stroke="%s" stroke-width="2.4" stroke-linejoin="round"/>\n' % P
    s += '<path d="M0 0 C10 -18 34 -20 32 -2 C30 14 10 10 0 0 Z" fill="#ff7eb6" stroke="%s" stroke-width="2.4" stroke-linejoin="round"/>\n' % P
    s += '<path d="M-24 -8 C-18 -12 -12 -10 -8 -6 M24 -8 C18 -12 12 -10 8 -6" fill="none" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round" opacity="0.7"/>\n'
    s += '<circle r="7" fill="#ffb3d1" stroke="%s" stroke-width="2.4"/>\n' % P
    s += '</g>\n'
    return s


def boy_bust():
    H, HD, HL = '#5b3b2e', '#3e2820', '#8a5f4a'
    s = ''
    s += '<path d="M-17 48 V104 H17 V48 Z" fill="%s" stroke="%s" stroke-width="2.5"/>\n' % (SK, P)
    s += '<path d="M-17 66 Q0 84 17 66 V84 Q0 96 -17 84 Z" fill="%s"/>\n' % SKS
    # hoodie
    s += '<path d="M-118 216 C-114 160 -86 120 -34 108 L0 120 L34 108 C86 120 114 160 118 216 Z" fill="#8fd3ff" stroke="%s" stroke-width="2.8" stroke-linejoin="round"/>\n' % P
    s += '<path d="M62 124 C88 140 102 172 106 214 L86 214 C82 180 74 150 58 130 Z" fill="#5fb4ec" opacity="0.7"/>\n'
    s += '<path d="M-50 106 C-44 86 44 86 50 106 C36 128 -36 128 -50 106 Z" fill="#6cc4ff" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % P
    s += '<path d="M-30 104 C-20 114 20 114 30 104" fill="none" stroke="%s" stroke-width="2" opacity="0.6"/>\n' % P
    for x in (-14, 14):
        s += '<path d="M%s 120 V160" stroke="%s" stroke-width="5" stroke-linecap="round"/>\n<path d="M%s 120 V160" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round"/>\n' % (f(x), P, f(x))
        s += '<rect x="%s" y="158" width="6" height="9" rx="2" fill="%s" stroke="%s" stroke-width="1.6"/>\n' % (f(x - 3), SUNNY, P)
    s += '<path d="M-60 180 H60 V214 H-60 Z" fill="#6cc4ff" stroke="%s" stroke-width="2.2"/>\n' % P
    s += '<path d="M-84 150 C-74 170 -66 190 -64 214" fill="none" stroke="#ffffff" stroke-width="4" opacity="0.35" stroke-linecap="round"/>\n'
    # ears
    for sx in (-1, 1):
        s += '<ellipse cx="%s" cy="8" rx="10" ry="15" fill="%s" stroke="%s" stroke-width="2.2"/>\n' % (f(sx * 70), SK, P)
        s += '<path d="M%s 0 Q%s 8 %s 16" fill="none" stroke="%s" stroke-width="1.6" opacity="0.6"/>\n' % (f(sx * 68), f(sx * 74), f(sx * 68), P)
    s += face_common(FACE_BOY, HD, '#3f7fc8', '#9fd6ff', False, 5.2)
    s += '<path d="M-16 42 Q0 60 16 42 Q0 48 -16 42 Z" fill="#ffffff" stroke="%s" stroke-width="2.4" stroke-linejoin="round"/>\n' % P
    # tousled short hair
    d = ('M-76 -2 C-86 -52 -62 -94 -20 -104 C-10 -116 10 -118 20 -108 C34 -118 56 -108 58 -94 C82 -78 88 -42 76 -4 '
         'C72 -22 66 -34 58 -42 L60 -26 C48 -40 36 -46 22 -48 L26 -34 C10 -46 -10 -50 -28 -46 L-24 -32 C-40 -40 -54 -38 -62 -28 L-66 -16 Z')
    s += '<path d="%s" fill="%s" stroke="%s" stroke-width="2.8" stroke-linejoin="round"/>\n' % (d, H, P)
    s += '<path d="M-48 -78 C-28 -94 10 -98 40 -86" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" opacity="0.6"/>\n' % HL
    s += '<path d="M-30 -88 C-14 -96 8 -96 22 -92" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.4"/>\n'
    s += '<path d="M-36 -70 C-42 -58 -48 -48 -56 -40 M0 -80 C2 -66 0 -56 -6 -46 M34 -72 C40 -60 44 -52 46 -40" fill="none" stroke="%s" stroke-width="1.8" opacity="0.7" stroke-linecap="round"/>\n' % HD
    # sideburns
    s += '<path d="M-70 -10 L-66 18 L-62 -4 Z M70 -10 L66 18 L62 -4 Z" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>\n' % (H, P)
    return s


def card(bust, c1, c2, cid, tag='heart'):
    s = '<rect x="-112" y="-152" width="224" height="304" rx="30" fill="%s" opacity="0.25" transform="translate(0,8)"/>\n' % P
    s += '<rect x="-112" y="-152" width="224" height="304" rx="30" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<defs><clipPath id="%s"><rect x="-101" y="-141" width="202" height="282" rx="22"/></clipPath>\n' % cid
    s += '<linearGradient id="%sG" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>\n' % (cid, c1, c2)
    s += '<g clip-path="url(#%s)">\n' % cid
    s += '<rect x="-101" y="-141" width="202" height="282" fill="url(#%sG)"/>\n' % cid
    for k in range(12):
        a0 = math.radians(k * 30)
        a1 = math.radians(k * 30 + 15)
        s += '<path d="M0 -10 L%s %s L%s %s Z" fill="#ffffff" opacity="0.16"/>\n' % (
            f(300 * math.cos(a0)), f(-10 + 300 * math.sin(a0)), f(300 * math.cos(a1)), f(-10 + 300 * math.sin(a1)))
    for x, y, r in ((-74, -110, 9), (78, -60, 7), (-80, 10, 6), (70, 40, 10), (-30, -124, 5)):
        s += '<path d="%s" fill="#ffffff" opacity="0.9"/>\n' % sparkle_path(x, y, r)
    s += '<g transform="translate(0,-14) scale(0.8)">\n%s</g>\n' % bust
    s += '</g>\n'
    s += '<rect x="-101" y="-141" width="202" height="282" rx="22" fill="none" stroke="%s" stroke-width="2"/>\n' % P
    if tag == 'star':
        s += '<path d="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (rounded_star_path(0, 140, 24, 11, 5, -90, 0.15), SUNNY, P)
        s += '<path d="M-8 134 L-3 130" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round" opacity="0.8"/>\n'
        return s
    # a little heart tag at the bottom
    s += '<path d="M0 160 C-22 146 -28 130 -18 122 C-10 116 -2 120 0 126 C2 120 10 116 18 122 C28 130 22 146 0 160 Z" fill="#ff7eb6" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % P
    s += '<path d="M-14 128 C-10 124 -6 124 -4 128" fill="none" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round" opacity="0.7"/>\n'
    return s


def home_figure(bust):
    s = '<ellipse cx="0" cy="214" rx="120" ry="16" fill="%s" opacity="0.18"/>\n' % P
    s += bust
    return s


# The card's button to its doll's saved looks (ui_btn_gallery, drawn in gen_looks), on the
# card's lower left corner.
GALLERY = use('ui_btn_gallery', 'btn_gallery', 'translate(-84,116)')


if __name__ == '__main__':
    body = ''
    body += symbol('ui_pick_card_girl', card(girl_bust(), '#ffd6e7', '#ff9cc8', 'pcGirl'), (140, 180))
    body += symbol('ui_pick_card_boy', card(boy_bust(), '#d6f0ff', '#8fd3ff', 'pcBoy', 'star'), (400, 180))
    body += symbol('ui_btn_pick_0', use('ui_pick_card_girl') + use('ui_rosette', 'obj_above', 'translate(80,-124)', extra='visibility="hidden"') +
                   GALLERY,
                   (140, 560), kind='clip')
    body += symbol('ui_btn_pick_1', use('ui_pick_card_boy') + use('ui_rosette', 'obj_above', 'translate(80,-124)', extra='visibility="hidden"') +
                   GALLERY,
                   (400, 560), kind='clip')
    body += symbol('ui_home_girl', home_figure(girl_bust()), (140, 820))
    body += symbol('ui_home_boy', home_figure(boy_bust()), (400, 820))
    open(OUT, 'w').write(doc((0, 0, 560, 1060), body))
    print('wrote', OUT)
