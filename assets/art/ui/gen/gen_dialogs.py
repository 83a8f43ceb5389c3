#!/usr/bin/env python3
"""Dialog art: store, buy-or-rent, get more diamonds, settings, rating. Each dialog is drawn around
its registration point (the game centres it on the screen)."""
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *
from buttons import *

OUT = ART + '/dialogs/'
P = PLUM


def panel(w, h, header=72, head_color='#ff7eb6', head_dark='#e2509a'):
    x, y = -w / 2, -h / 2
    s = '<rect x="%s" y="%s" width="%s" height="%s" rx="34" fill="%s" opacity="0.3" transform="translate(0,10)"/>\n' % (f(x), f(y), f(w), f(h), P)
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="34" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % (f(x), f(y), f(w), f(h), P)
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="26" fill="#fff6fa" stroke="%s" stroke-width="2"/>\n' % (
        f(x + 10), f(y + 10), f(w - 20), f(h - 20), P)
    # header band
    s += '<path d="M%s %s Q%s %s %s %s H%s Q%s %s %s %s V%s H%s Z" fill="%s" stroke="%s" stroke-width="2"/>\n' % (
        f(x + 10), f(y + 36), f(x + 10), f(y + 10), f(x + 36), f(y + 10), f(-x - 36), f(-x - 10), f(y + 10), f(-x - 10), f(y + 36),
        f(y + header), f(x + 10), head_color, P)
    s += '<path d="M%s %s H%s" stroke="%s" stroke-width="6" opacity="0.6"/>\n' % (f(x + 12), f(y + header - 3), f(-x - 12), head_dark)
    for i in range(int((w - 60) / 22)):
        s += '<circle cx="%s" cy="%s" r="2.4" fill="#ffffff" opacity="0.55"/>\n' % (f(x + 34 + i * 22), f(y + 20))
    # scalloped lace under the header
    sc = ''
    n = int((w - 24) / 24)
    for i in range(n):
        cx = x + 12 + (w - 24) * (i + 0.5) / n
        sc += '<circle cx="%s" cy="%s" r="7"/>' % (f(cx), f(y + header))
    s += '<g fill="#ffffff" stroke="%s" stroke-width="1.6">%s</g>\n' % (P, sc)
    s += '<rect x="%s" y="%s" width="%s" height="10" fill="#fff6fa"/>\n' % (f(x + 11), f(y + header + 1), f(w - 22))
    return s


def title(name, text, y_top, w, size=28):
    # The close button (radius 30, its centre 30 in from the right edge) ends 60 in; the title,
    # centred, keeps 12 more off it on both sides, so a long one shrinks before touching it.
    return text_field(name, (-w / 2 + 72, y_top + 14, w - 144, 44), text, size, '#ffffff')


def card(x, y, w, h, fill='#ffffff', rx=22):
    s = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="0.16" transform="translate(0,5)"/>\n' % (f(x), f(y), f(w), f(h), f(rx), P)
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="2.5"/>\n' % (f(x), f(y), f(w), f(h), f(rx), fill, P)
    return s


def box(w, h):
    return '<rect x="0" y="0" width="%s" height="%s" fill="#ffffff" fill-opacity="0.01"/>\n' % (f(w), f(h))


def price_tag():
    """info_container: a sunny tag with a diamond and the price."""
    s = pill_face('sunny', 140, 50, shadow=True)
    s += use('ui_diamond', None, 'translate(-44,0) scale(0.72)')
    s += text_field('lbl_price', (-22, -20, 80, 40), '25', 26, P)
    return s


def pill_button(color, w, h, ic=None, icx=0, iscale=1.0):
    s = pill_face(color, w, h)
    if ic:
        s += icon(ic, scale=iscale, dx=icx)
    return s


def video_frames():
    """btn_showvideo: "normal" (still) and "wait" (a looping spinner)."""
    face = 'dlg_video_face'
    s = '<g zv:layer="face">\n'
    s += '<g zv:frame="1" zv:label="normal" zv:actions="stop">%s</g>\n' % use(face, id_='f')
    s += '<g zv:frame="2" zv:label="wait">%s</g>\n' % use('dlg_video_face_wait', id_='w')
    s += '</g>\n'
    # the spinner: eight dots, one bright dot going round
    s += '<g zv:layer="spinner">\n<g zv:frame="1"/>\n'
    for k in range(8):
        s += '<g zv:frame="%d">%s</g>\n' % (2 + k * 2, use('dlg_spinner', id_='sp', tf='rotate(%d)' % (k * 45)))
    s += '</g>\n'
    s += '<g zv:layer="loop">\n<g zv:frame="17" zv:actions="gotoAndPlay(wait)"/>\n</g>\n'
    return s


def spinner():
    s = ''
    for k in range(8):
        a = math.radians(k * 45 - 90)
        op = 1.0 - k * 0.11
        r = 6.5 - k * 0.45
        s += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" stroke="%s" stroke-width="1.8" opacity="%s"/>\n' % (
            f(20 * math.cos(a)), f(20 * math.sin(a)), f(r), P, f(op))
    return s


def star_button():
    s = '<path d="%s" fill="%s" opacity="0.25" transform="translate(0,5)"/>\n' % (rounded_star_path(0, 2, 38, 18, 5, -90, 0.16), P)
    s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (rounded_star_path(0, 2, 38, 18, 5, -90, 0.16), P)
    s += '<path d="%s" fill="#f2a62a"/>\n' % rounded_star_path(0, 3, 30, 14, 5, -90, 0.16)
    s += '<path d="%s" fill="%s"/>\n' % (rounded_star_path(0, 1, 28, 13, 5, -90, 0.16), SUNNY)
    s += '<ellipse cx="-8" cy="-8" rx="7" ry="4" transform="rotate(-30 -8 -8)" fill="#ffffff" opacity="0.7"/>\n'
    return s


def diamond_pile(ox, oy):
    s = '<ellipse cx="%s" cy="%s" rx="150" ry="20" fill="%s" opacity="0.15"/>\n' % (f(ox), f(oy + 62), P)
    for x, y, sc, rot in ((-88, 34, 1.3, -14), (86, 36, 1.25, 12), (-40, 40, 1.5, -4), (44, 42, 1.45, 6), (0, -6, 2.3, 0)):
        s += use('ui_diamond', None, 'translate(%s,%s) rotate(%s) scale(%s)' % (f(ox + x), f(oy + y), f(rot), f(sc)))
    for x, y, r in ((-130, -40, 12), (120, -60, 16), (70, -100, 9), (-70, -86, 10)):
        s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % (sparkle_path(ox + x, oy + y, r), P)
    return s


def heart_face():
    d = 'M0 58 C-70 14 -86 -30 -60 -56 C-38 -78 -10 -66 0 -44 C10 -66 38 -78 60 -56 C86 -30 70 14 0 58 Z'
    s = '<path d="%s" fill="%s" opacity="0.25" transform="translate(0,8)"/>\n' % (d, P)
    s += '<path d="%s" fill="#ff7eb6" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (d, P)
    s += '<path d="M-50 -42 C-40 -56 -24 -56 -16 -44" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.6"/>\n'
    s += '<ellipse cx="-20" cy="-6" rx="6" ry="8" fill="%s"/>\n<ellipse cx="20" cy="-6" rx="6" ry="8" fill="%s"/>\n' % (P, P)
    s += '<circle cx="-18" cy="-9" r="2.2" fill="#ffffff"/>\n<circle cx="22" cy="-9" r="2.2" fill="#ffffff"/>\n'
    s += '<path d="M-14 12 Q0 26 14 12" fill="none" stroke="%s" stroke-width="3.5" stroke-linecap="round"/>\n' % P
    s += '<ellipse cx="-36" cy="10" rx="9" ry="5" fill="#ffffff" opacity="0.35"/>\n<ellipse cx="36" cy="10" rx="9" ry="5" fill="#ffffff" opacity="0.35"/>\n'
    return s


# ---- the dialogs ---------------------------------------------------------------------------

def store_item():
    s = card(-102, -115, 204, 230, '#ffffff', 22)
    s += '<rect x="-92" y="-105" width="184" height="164" rx="16" fill="#fff0f7"/>\n'
    s += use('dlg_box_170x150', 'thumb_cnt', 'translate(-85,-102)')
    s += use('dlg_price_tag', 'info_container', 'translate(0,86)')
    s += use('ui_rented', 'rented', 'translate(80,-94)')
    return s


def store_dialog():
    W, H = 490, 710
    T = -H / 2
    s = panel(W, H, 72)
    s += '<g transform="translate(-196,%s)">%s%s</g>\n' % (f(T + 38), round_face('coral', 26, False), icon(cart(), scale=0.68))
    s += use('ui_btn_getmore', 'btn_getmore', 'translate(10,%s) scale(0.92)' % f(T + 38))
    s += use('ui_btn_close', 'btn_close', 'translate(%s,%s)' % (f(W / 2 - 30), f(T + 26)))
    # category strip track
    s += '<rect x="-232" y="%s" width="464" height="92" rx="24" fill="#ece3ff" stroke="%s" stroke-width="2.5"/>\n' % (f(T + 88), P)
    s += use('dlg_box_451x90', 'bar_cats', 'translate(-225.5,%s)' % f(T + 89))
    # grid panel
    s += '<rect x="-236" y="%s" width="472" height="494" rx="22" fill="#ffffff" stroke="%s" stroke-width="2.5"/>\n' % (f(T + 190), P)
    s += use('dlg_box_451x478', 'bar_items', 'translate(-225.5,%s)' % f(T + 198))
    s += use('dlg_store_item', 'store_item', 'translate(-112,40)', extra='visibility="hidden"')
    return s


def confirm_dialog():
    W, H = 470, 640
    T = -H / 2
    s = panel(W, H, 72, '#b58cff', '#8a5fe0')
    s += '<g transform="translate(0,%s)">%s</g>\n' % (f(T + 38), icon(bag(), scale=1.0))
    s += use('ui_btn_close', 'btn_close', 'translate(%s,%s)' % (f(W / 2 - 30), f(T + 26)))
    # the item on a soft round stage
    s += '<circle cx="0" cy="%s" r="118" fill="#ffe4f0" stroke="%s" stroke-width="2.5"/>\n' % (f(T + 200), P)
    s += '<circle cx="0" cy="%s" r="102" fill="none" stroke="#ffffff" stroke-width="4" stroke-dasharray="2 10" stroke-linecap="round"/>\n' % f(T + 200)
    s += use('dlg_box_200x180', 'thumb_cnt', 'translate(-100,%s)' % f(T + 110))
    s += use('dlg_price_tag', 'info_container', 'translate(0,%s)' % f(T + 330))
    # buy card and rent card
    cy = T + 380
    s += card(-218, cy, 206, 232, '#fff4fa')
    s += card(12, cy, 206, 232, '#f0fffa')
    # The captions keep 12 units off the cards' borders, so a long word shrinks instead of
    # touching them.
    s += text_field('itxt_buy', (-206, cy + 14, 182, 40), 'Buy', 30, P)
    s += text_field('itxt_use_your_diamonds', (-206, cy + 56, 182, 30), 'use your diamonds', 14.5, '#8a5f8f', weight='normal')
    s += text_field('itxt_rent', (24, cy + 14, 182, 40), 'Rent', 30, P)
    s += text_field('itxt_watch_a_video', (24, cy + 56, 182, 30), 'watch a video', 14.5, '#5f8f80', weight='normal')
    s += use('dlg_btn_purchase', 'btn_purchase', 'translate(-115,%s)' % f(cy + 160))
    s += use('dlg_btn_getmore_small', 'btn_getmore', 'translate(-115,%s)' % f(cy + 160), extra='visibility="hidden"')
    s += use('dlg_btn_showvideo', 'btn_showvideo', 'translate(115,%s)' % f(cy + 160))
    s += use('dlg_btn_showvideo_disabled', 'btn_showvideo_disabled', 'translate(115,%s)' % f(cy + 160), extra='visibility="hidden"')
    return s


def getmore_dialog():
    W, H = 460, 560
    T = -H / 2
    s = panel(W, H, 72, '#8fd3ff', '#4fa8e0')
    s += title('itxt_get_more_diamonds', 'Get more diamonds', T, W, 22)
    s += use('ui_btn_close', 'btn_close', 'translate(%s,%s)' % (f(W / 2 - 30), f(T + 26)))
    s += '<circle cx="0" cy="%s" r="120" fill="#e6f6ff" stroke="%s" stroke-width="2.5"/>\n' % (f(T + 220), P)
    s += diamond_pile(0, T + 214)
    s += text_field('itxt_watch_a_video', (-200, T + 370, 400, 36), 'watch a video', 22, P)
    s += use('dlg_btn_showvideo_big', 'btn_showvideo', 'translate(0,%s)' % f(T + 460))
    return s


def setting_dialog():
    W, H = 460, 600
    T = -H / 2
    s = panel(W, H, 72, '#5fd8b4', '#2fae8c')
    s += title('itxt_settings', 'Settings', T, W, 30)
    s += use('ui_btn_close', 'btn_close', 'translate(%s,%s)' % (f(W / 2 - 30), f(T + 26)))
    y = T + 100
    # Each card's caption keeps 16 units off its border.
    s += card(-200, y, 400, 128, '#ffffff')
    s += text_field('itxt_set_volume', (-184, y + 10, 368, 34), 'Set volume', 22, P)
    s += use('dlg_spinner_volume', 'spinner_volume', 'translate(0,%s)' % f(y + 84))
    y = T + 246
    s += card(-200, y, 400, 128, '#ffffff')
    s += text_field('itxt_change_language', (-184, y + 10, 368, 34), 'Change language', 22, P)
    s += use('dlg_spinner_language', 'spinner_language', 'translate(-40,%s)' % f(y + 84))
    s += use('dlg_btn_reset_language', 'reset_language', 'translate(120,%s)' % f(y + 84))
    y = T + 392
    s += card(-200, y, 400, 128, '#ffffff')
    s += text_field('itxt_privacy_policy', (-184, y + 10, 368, 34), 'Privacy policy', 22, P)
    s += use('dlg_btn_privacy', 'go_privacypolicy', 'translate(0,%s)' % f(y + 82))
    return s


def rating_dialog():
    W, H = 470, 640
    T = -H / 2
    s = panel(W, H, 72, '#ff7eb6', '#e2509a')
    s += title('itxt_like_this_game', 'Do you like this game?', T, W, 21)
    s += use('ui_btn_close', 'btn_close', 'translate(%s,%s)' % (f(W / 2 - 30), f(T + 26)))
    s += '<g transform="translate(0,%s)">%s</g>\n' % (f(T + 170), heart_face())
    for x, y, r in ((-110, T + 130, 12), (112, T + 120, 15), (90, T + 220, 9), (-96, T + 224, 10)):
        s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % (sparkle_path(x, y, r), P)
    s += text_field('itxt_please_rate_us', (-200, T + 250, 400, 92),
                    'Please take a moment to rate us and leave us your comments.', 20, P, weight='normal',
                    extra='zv:wrap="true"', valign='top')
    s += '<rect x="-214" y="%s" width="428" height="96" rx="48" fill="#fff0d0" stroke="%s" stroke-width="2.5"/>\n' % (f(T + 362), P)
    for k in range(5):
        s += use('dlg_star', 'star_%d' % (k + 1), 'translate(%s,%s)' % (f(-168 + k * 84), f(T + 410)))
    s += use('dlg_btn_not_now', 'btn_not_now', 'translate(-106,%s)' % f(T + 545))
    s += use('dlg_btn_never', 'btn_never', 'translate(106,%s)' % f(T + 545))
    return s


def spinner_volume():
    s = '<rect x="-70" y="-26" width="140" height="52" rx="26" fill="#fff7fb" stroke="%s" stroke-width="2.5"/>\n' % P
    s += text_field('spinner_lbl', (-60, -24, 120, 48), '6', 30, P)
    s += use('dlg_btn_minus', 'vol_decrease', 'translate(-112,0)')
    s += use('dlg_btn_plus', 'vol_increase', 'translate(112,0)')
    return s


def spinner_language():
    s = pill_face('sky', 200, 64)
    s += icon(globe(), scale=0.95, dx=-62)
    s += '<rect x="-32" y="-20" width="94" height="40" rx="20" fill="#fff7fb" stroke="%s" stroke-width="2"/>\n' % P
    s += text_field('spinner_lbl', (-30, -20, 90, 40), 'EN', 26, P)
    return s


def text_pill(color, w, h, field, text, size=22):
    s = pill_face(color, w, h)
    s += text_field(field, (-w / 2 + 14, -h / 2 + 4, w - 28, h - 12), text, size, P)
    return s


def privacy_button():
    s = round_face('mint', 34)
    s += icon(document(), scale=1.05)
    s += '<path d="M-8 -6 H8 M-8 1 H8 M-8 8 H4" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>\n' % P
    return s


def video_face(color='mint', w=170, h=64, wait=False, checked=False):
    s = pill_face(color, w, h)
    if wait:
        return s
    s += icon(video(), scale=1.0)
    if checked:
        s += '<g transform="translate(%s,%s)">%s%s</g>\n' % (f(w / 2 - 22), f(-h / 2 + 8), round_face('mint', 16, False), icon(check(), scale=0.45))
    return s


if __name__ == '__main__':
    parts = ''
    parts += box_symbols('dlg_box_170x150', 170, 150)
    parts += box_symbols('dlg_box_200x180', 200, 180)
    parts += box_symbols('dlg_box_451x90', 451, 90)
    parts += box_symbols('dlg_box_451x478', 451, 478)
    parts += symbol('dlg_price_tag', price_tag(), (900, 60), kind='clip')
    parts += symbol('dlg_store_item', store_item(), (1100, 140), kind='clip')
    parts += symbol('dlg_btn_purchase', pill_button('pink', 170, 64, bag(), 0, 1.0), (900, 300), kind='clip')
    parts += symbol('dlg_btn_getmore_small', pill_face('lilac', 170, 64) + use('ui_diamond', None, 'translate(-18,0) scale(1.05)') +
                    icon(plus(), scale=0.6, dx=36), (900, 400), kind='clip')
    parts += symbol('dlg_video_face', video_face(), (1100, 300))
    parts += symbol('dlg_video_face_wait', video_face(wait=True), (1100, 400))
    parts += symbol('dlg_spinner', spinner(), (1100, 400))
    parts += symbol('dlg_btn_showvideo', video_frames(), (1100, 500), kind='clip', frames=17)
    parts += symbol('dlg_btn_showvideo_disabled', video_face('grey', checked=True), (1100, 600), kind='clip')
    parts += symbol('dlg_video_face_big', video_face('mint', 230, 80).replace('scale(1)', 'scale(1)'), (900, 700))
    parts += symbol('dlg_video_face_big_wait', video_face('mint', 230, 80, wait=True), (900, 800))
    big = video_frames().replace('dlg_video_face_wait', 'dlg_video_face_big_wait').replace('href="#dlg_video_face"', 'href="#dlg_video_face_big"')
    parts += symbol('dlg_btn_showvideo_big', big, (900, 900), kind='clip', frames=17)
    parts += symbol('dlg_btn_minus', round_face('lilac', 30) + icon(minus(), scale=0.9), (1300, 60), kind='clip')
    parts += symbol('dlg_btn_plus', round_face('lilac', 30) + icon(plus(), scale=0.9), (1380, 60), kind='clip')
    parts += symbol('dlg_spinner_volume', spinner_volume(), (1340, 160), kind='clip')
    parts += symbol('dlg_spinner_language', spinner_language(), (1340, 260), kind='clip')
    parts += symbol('dlg_btn_reset_language', round_face('coral', 34) + icon(reset2(), scale=0.95), (1340, 360), kind='clip')
    parts += symbol('dlg_btn_privacy', privacy_button(), (1340, 450), kind='clip')
    parts += symbol('dlg_star', star_button(), (1300, 540), kind='clip')
    parts += symbol('dlg_btn_not_now', text_pill('sky', 190, 62, 'itxt_not_now', 'Not now', 19), (1340, 640), kind='clip')
    parts += symbol('dlg_btn_never', text_pill('grey', 190, 62, 'itxt_never', 'Never', 19), (1340, 740), kind='clip')
    open(OUT + 'dialog_parts.svg', 'w').write(doc((800, 0, 700, 960), parts))
    for name, fn, fname in (('StoreDialog', store_dialog, 'store.svg'), ('StoreConfirmDialog', confirm_dialog, 'store_confirm.svg'),
                            ('StoreGetMoreDialog', getmore_dialog, 'store_getmore.svg'),
                            ('SettingDialog', setting_dialog, 'settings.svg'), ('RatingDialog', rating_dialog, 'rating.svg')):
        open(OUT + fname, 'w').write(doc((0, 0, 640, 960), symbol(name, fn(), (320, 480), kind='clip')))
    print('wrote')
