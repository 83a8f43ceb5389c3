"""Round candy button faces."""
from svglib import *

COLORS = {
    'pink': ('#ff7eb6', '#e2509a'),
    'lilac': ('#b58cff', '#8a5fe0'),
    'sky': ('#6cc4ff', '#3f93dc'),
    'sunny': ('#ffc94a', '#f09a1e'),
    'mint': ('#5fd8b4', '#2fae8c'),
    'coral': ('#ff8a73', '#e55c48'),
    'grey': ('#c9c1cf', '#a097a8'),
}


def round_face(color, r=42, shadow=True):
    main, dark = COLORS[color]
    ri = r - 8
    s = ''
    if shadow:
        s += '<ellipse cx="0" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.22"/>\n' % (f(r * 0.16), f(r + 1), f(r), PLUM)
    s += '<circle r="%s" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % (f(r), PLUM)
    s += '<circle r="%s" fill="%s" stroke="%s" stroke-width="1.5"/>\n' % (f(ri), dark, PLUM)
    s += '<circle cy="%s" r="%s" fill="%s"/>\n' % (f(-ri * 0.1), f(ri * 0.88), main)
    s += ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(-35 %s %s)" fill="#ffffff" opacity="0.55"/>\n' % (
        f(-ri * 0.42), f(-ri * 0.5), f(ri * 0.36), f(ri * 0.17), f(-ri * 0.42), f(-ri * 0.5)))
    s += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.7"/>\n' % (f(-ri * 0.02), f(-ri * 0.72), f(ri * 0.06))
    return s


def pill_face(color, w, h, shadow=True):
    """A horizontal pill centred on the origin, w x h outer size."""
    main, dark = COLORS[color]
    r = h / 2
    s = ''
    if shadow:
        s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="0.22"/>\n' % (
            f(-w / 2 - 1), f(-r + h * 0.16), f(w + 2), f(h), f(r), PLUM)
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % (
        f(-w / 2), f(-r), f(w), f(h), f(r), PLUM)
    iw, ih = w - 14, h - 14
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="1.5"/>\n' % (
        f(-iw / 2), f(-ih / 2), f(iw), f(ih), f(ih / 2), dark, PLUM)
    jw, jh = iw - 4, ih * 0.84
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (
        f(-jw / 2), f(-ih / 2 + 1), f(jw), f(jh), f(jh / 2), main)
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" opacity="0.45"/>\n' % (
        f(-iw / 2 + ih * 0.35), f(-ih / 2 + ih * 0.12), f(iw * 0.45), f(ih * 0.22), f(ih * 0.11))
    return s
