#!/usr/bin/env python3
"""The document clip: one timeline scene per screen, objects placed by instance name."""
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
import gen_wheels as W

OUT = ART + '/screens/document.svg'


def T(x, y, s=None):
    if s is None:
        return 'translate(%s,%s)' % (f(x), f(y))
    return 'translate(%s,%s) scale(%s)' % (f(x), f(y), f(s))


def layer(name, content):
    return '<g zv:layer="%s">\n%s</g>\n' % (name, content)


def scene(name, layers):
    return '<g zv:scene="%s">\n%s</g>\n' % (name, ''.join(layers))


TOP_Y = 58


def nav_buttons(back=True, menu=True, nxt=True, nxt_name='_btn_next__posTR'):
    s = ''
    if back:
        s += use('ui_btn_back', '_btn_back__posTL', T(58, TOP_Y))
    if menu:
        s += use('ui_btn_menu', '_btn_menu__posTL', T(152, TOP_Y))
    if nxt:
        s += use('ui_btn_next', nxt_name, T(582, TOP_Y))
    return s


def dressing_controls():
    s = ''
    s += use('ui_cat_wheel', 'cat_wheel__posBL', T(*W.CAT_AT))
    s += use('ui_color_wheel', 'color_wheel__posBR', T(*W.COL_AT))
    s += use('ui_cat_pointer', 'cat_pointer__posBL', T(*W.CAT_AT))
    s += use('ui_color_pointer', 'color_pointer__posBR', T(*W.COL_AT))
    s += use('ui_bar_items_bg', 'bar_items_bg__posBL', T(0, 960))
    s += use('ui_items_bar', 'items_bar__posBL', T(0, 834))
    return s


# Where each dressing screen puts the doll: top centre of the doll clip, and the zoom.
DRESS = {
    'makeup': ('scr_bg_vanity', 0, (320, 128, 2.55)),
    'hairstyle': ('scr_bg_vanity', 0, (320, 150, 1.9)),
    'dressup': ('scr_bg_dressing', 0, (320, 104, 1.05)),
    'shoes': ('scr_bg_dressing', 0, (320, 104, 1.05)),
    'jewelry': ('scr_bg_vanity', 0, (320, 150, 3.0)),
    'hairstyle_men': ('scr_bg_vanity', 1, (320, 128, 2.3)),
    'dressup_men': ('scr_bg_dressing_men', 1, (320, 104, 1.05)),
}


def look_tools():
    # undo beside the menu button, surprise beside the next button
    return (use('ui_btn_undo', '_btn_undo__posTL', T(246, TOP_Y)) +
            use('ui_btn_surprise', '_btn_surprise__posTR', T(488, TOP_Y)))


def photo_button(y=TOP_Y):
    return use('ui_btn_photo', '_btn_photo__posTL', T(58, y))


def dressing_scene(name):
    bg, doll, (x, y, z) = DRESS[name]
    return scene(name, [
        layer('back', use(bg, 'bg__scNB')),
        layer('doll', use('ui_doll_container', 'container_doll%d__scV' % doll, T(x, y, z))),
        layer('controls', dressing_controls()),
        layer('buttons', nav_buttons() + look_tools() + use('library', 'library', T(0, 1920))),
    ])


def home():
    return scene('home', [
        layer('back', use('scr_bg_home', 'bg__scNB')),
        layer('art', use('ui_home_girl', 'doll1__scV', T(205, 528, 1.06)) + use('ui_home_boy', 'doll2__scV', T(442, 542, 1.06)) +
              use('scr_home_front', 'home_front__scV', T(0, 960))),
        layer('title', use('ui_logo', 'appname__pos', T(320, 230, 0.84))),
        layer('buttons',
              use('ui_btn_start', '_btn_next__pos', T(320, 820)) +
              use('ui_btn_music', '_btn_music__posTL', T(58, TOP_Y)) +
              use('ui_btn_setting', '_btn_setting__posTR', T(582, TOP_Y)) +
              use('AdSlot', 'adslot_120x215', T(568, 850, 0.6))),
    ])


def menu():
    return scene('menu', [
        layer('back', use('scr_bg_menu', 'bg__scNB')),
        layer('title', use('ui_logo', 'appname__pos', T(320, 300, 0.5))),
        layer('cards',
              use('ui_btn_pick_0', '_btn_pick_0__posX', T(165, 590)) +
              use('ui_btn_pick_1', '_btn_pick_1__posX', T(475, 590))),
        layer('buttons',
              use('ui_btn_back', '_btn_back__posTL', T(58, TOP_Y)) +
              use('ui_btn_music', '_btn_music__posTL', T(58, 152)) +
              use('ui_btn_store', '_btn_store__posTL', T(58, 246)) +
              use('ui_btn_getmore', '_btn_getmore__posT', T(320, TOP_Y)) +
              use('ui_btn_setting', '_btn_setting__posTR', T(582, TOP_Y)) +
              use('ui_btn_show', '_btn_show__posTR', T(572, 160)) +
              use('library', 'library', T(0, 1920))),
    ])


def show(name, doll, bg):
    return scene(name, [
        layer('back', use(bg, 'bg__scNB')),
        layer('doll', use('ui_doll_container', 'container_doll%d__scV' % doll, T(320, 150, 1.12))),
        layer('buttons', use('ui_btn_next', '_btn_next__posTR', T(582, TOP_Y)) + photo_button() +
              use('ui_btn_share', '_btn_share__posTL', T(152, TOP_Y))),
    ])


def group_containers():
    s = ''
    s += use('ui_doll_container', 'container_doll0x1__scV', T(320, 150, 1.1))
    s += use('ui_doll_container', 'container_doll0x2__scV', T(185, 175, 0.96))
    s += use('ui_doll_container', 'container_doll1x2__scV', T(462, 175, 0.96))
    s += use('ui_doll_container', 'container_doll0__scV', T(165, 200, 0.95))
    s += use('ui_doll_container', 'container_doll1__scV', T(320, 170, 0.95))
    s += use('ui_doll_container', 'container_doll2__scV', T(475, 200, 0.95))
    return s


def background():
    return scene('background', [
        layer('back', use('ui_bg_container', 'bg_container__scNB')),
        layer('dolls', group_containers()),
        layer('buttons', nav_buttons(menu=False) + use('ui_btn_switch_bg', '_btn_switch_bg__posB', T(320, 880))),
    ])


def final_show():
    return scene('final_show', [
        layer('back', use('ui_bg_container', 'bg_container__scNB')),
        layer('dolls', group_containers()),
        layer('won', use('diamonds_won_cntfinal_80', 'won', T(320, 858))),
        layer('buttons', use('ui_btn_back', '_btn_back__posTL', T(58, TOP_Y)) +
              use('ui_btn_reset', '_btn_reset__posTR', T(582, TOP_Y)) + photo_button(152)),
    ])


def document():
    scenes = [home(), menu()]
    for n in ('makeup', 'hairstyle', 'dressup', 'shoes', 'jewelry', 'hairstyle_men', 'dressup_men'):
        scenes.append(dressing_scene(n))
    scenes.append(show('show', 0, 'scr_bg_show'))
    scenes.append(show('show_men', 1, 'scr_bg_show'))
    scenes.append(background())
    scenes.append(final_show())
    scenes.append(scene('curtain', []))
    return ''.join(scenes)


if __name__ == '__main__':
    body = symbol('document', document(), (0, 0), kind='clip')
    open(OUT, 'w').write(doc((0, 0, 640, 960), body))
    print('wrote', OUT)
