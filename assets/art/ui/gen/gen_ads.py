#!/usr/bin/env python3
"""Cross-promotion art: the slot (one ad, 120 x 215 picture box) and the strip (120 x 160 boxes)."""
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *

OUT = ART + '/ui/ads.svg'
P = PLUM


def box(w, h):
    # a picture box: only its size matters; nearly invisible
    return '<rect x="0" y="0" width="%s" height="%s" fill="#ffffff" fill-opacity="0.01"/>\n' % (f(w), f(h))


def ad_slot():
    """Card around a 120 x 215 picture; the registration point is the card's centre."""
    x0, y0 = -60, -88
    s = ''
    s += '<rect x="-74" y="-128" width="148" height="238" rx="20" fill="%s" opacity="0.22" transform="translate(0,6)"/>\n' % P
    s += '<rect x="-74" y="-128" width="148" height="238" rx="20" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<path d="M-74 -108 Q-74 -128 -54 -128 H54 Q74 -128 74 -108 V-92 H-74 Z" fill="#b58cff" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % P
    s += '<rect x="-64" y="-92" width="128" height="223" rx="6" fill="#f3ecff" stroke="%s" stroke-width="2" transform="translate(0,0)"/>\n' % P
    s += text_field('itxt_more_games', (-70, -128, 140, 36), 'More games', 17, '#ffffff')
    s += use('ui_ad_box_120x215', 'cnt', 'translate(%s,%s)' % (f(x0), f(y0)))
    # the card's frame drawn over the picture edges
    s += '<rect x="-60" y="-88" width="120" height="215" rx="4" fill="none" stroke="%s" stroke-width="2"/>\n' % P
    return s


def new_label():
    s = '<path d="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (
        rounded_star_path(0, 0, 24, 17, 12, -90, 0.2), PINK, P)
    s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="1.5"/>\n' % (rounded_star_path(0, 1, 11, 5, 5, -90, 0.15), P)
    return s


def top_label():
    crown = 'M-16 8 L-19 -10 L-8 -2 L0 -15 L8 -2 L19 -10 L16 8 Z'
    s = '<circle r="21" fill="#f2a62a" stroke="%s" stroke-width="2.5"/>\n' % P
    s += '<circle r="16" fill="%s"/>\n' % SUNNY
    s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="2" stroke-linejoin="round"/>\n' % (crown, P)
    return s


def list_item_cnt():
    s = '<rect x="-6" y="-6" width="132" height="172" rx="14" fill="%s" opacity="0.2" transform="translate(0,5)"/>\n' % P
    s += '<rect x="-6" y="-6" width="132" height="172" rx="14" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += use('ui_ad_box_120x160', 'bitmap_cnt')
    s += '<rect x="0" y="0" width="120" height="160" rx="8" fill="none" stroke="%s" stroke-width="1.5"/>\n' % P
    s += use('ui_ad_new_label', 'newlabel', 'translate(116,2)')
    s += use('ui_ad_top_label', 'toplabel', 'translate(4,2)')
    return s


def list_item():
    """Entry template: frame 1 at rest, the last frame puffed up (the game plays it there and back)."""
    s = '<g zv:layer="cnt">\n'
    s += '<g zv:frame="1" zv:motion="regularOut">%s</g>\n' % use('ui_ad_item_cnt', 'cnt', 'translate(0,0)', 'cnt')
    s += '<g zv:frame="5">%s</g>\n' % use('ui_ad_item_cnt', 'cnt', 'translate(-6,-8) scale(1.1)', 'cnt')
    s += '</g>\n'
    return s


def ad_list():
    s = ''
    s += '<rect x="-20" y="0" width="680" height="250" fill="%s" opacity="0.2" transform="translate(0,5)"/>\n' % P
    s += '<rect x="-20" y="0" width="680" height="250" fill="#fff4fa" stroke="%s" stroke-width="3"/>\n' % P
    s += '<rect x="-20" y="0" width="680" height="44" fill="#ff7eb6" stroke="%s" stroke-width="2.5"/>\n' % P
    s += text_field('itxt_also_play_these', (20, 2, 600, 40), 'Also play these other games', 22, '#ffffff')
    s += use('ui_ad_strip', 'items_bar', 'translate(0,48)')
    s += use('ui_ad_item', 'item', 'translate(15,60)', extra='visibility="hidden"')
    return s


if __name__ == '__main__':
    body = (box_symbols('ui_ad_box_120x215', 120, 215) + box_symbols('ui_ad_box_120x160', 120, 160) +
            box_symbols('ui_ad_strip', 640, 200) +
            symbol('AdSlot', ad_slot(), (100, 150), kind='clip') +
            symbol('ui_ad_new_label', new_label(), (240, 40), kind='clip') +
            symbol('ui_ad_top_label', top_label(), (300, 40), kind='clip') +
            symbol('ui_ad_item_cnt', list_item_cnt(), (240, 100), kind='clip') +
            symbol('ui_ad_item', list_item(), (400, 100), kind='clip', frames=5) +
            symbol('AdList', ad_list(), (0, 320), kind='clip'))
    open(OUT, 'w').write(doc((0, 0, 640, 600), body))
    print('wrote', OUT)
