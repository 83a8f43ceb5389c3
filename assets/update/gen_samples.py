#!/usr/bin/env python3
"""Sample content of the development update server (tools/update-server).

Writes check.txt (the check answer), adserver.txt (the ad list) and the pictures under
pictures/. Three made-up games of our own, each drawn for the two slot sizes (120 x 160 for
strips, 120 x 215 for the home screen's box), two pictures per ad. Standard library only.
"""
import base64, json, math, os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# 5 x 7 capitals for the titles.
FONT = {
    'A': ['01110', '10001', '10001', '11111', '10001', '10001', '10001'],
    'B': ['11110', '10001', '10001', '11110', '10001', '10001', '11110'],
    'D': ['11110', '10001', '10001', '10001', '10001', '10001', '11110'],
    'E': ['11111', '10000', '10000', '11110', '10000', '10000', '11111'],
    'G': ['01110', '10001', '10000', '10111', '10001', '10001', '01111'],
    'I': ['01110', '00100', '00100', '00100', '00100', '00100', '01110'],
    'K': ['10001', '10010', '10100', '11000', '10100', '10010', '10001'],
    'L': ['10000', '10000', '10000', '10000', '10000', '10000', '11111'],
    'M': ['10001', '11011', '10101', '10101', '10001', '10001', '10001'],
    'N': ['10001', '11001', '10101', '10011', '10001', '10001', '10001'],
    'O': ['01110', '10001', '10001', '10001', '10001', '10001', '01110'],
    'P': ['11110', '10001', '10001', '11110', '10000', '10000', '10000'],
    'R': ['11110', '10001', '10001', '11110', '10100', '10010', '10001'],
    'S': ['01111', '10000', '10000', '01110', '00001', '00001', '11110'],
    'T': ['11111', '00100', '00100', '00100', '00100', '00100', '00100'],
    'Y': ['10001', '10001', '01010', '00100', '00100', '00100', '00100'],
    'W': ['10001', '10001', '10001', '10101', '10101', '11011', '10001'],
    ' ': ['00000'] * 7,
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 255)] * w for _ in range(h)]

    def put(self, x, y, c, a=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            r, g, b, _ = self.px[y][x]
            self.px[y][x] = (round(r + (c[0] - r) * a), round(g + (c[1] - g) * a),
                             round(b + (c[2] - b) * a), 255)

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / (self.h - 1)
            c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            for x in range(self.w):
                self.px[y][x] = c + (255,)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.put(x, y, c, max(0.0, min(1.0, r - d + 0.5)))

    def star(self, cx, cy, r, c, points=5):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                a = math.atan2(dy, dx) + math.pi / 2
                k = (math.cos(points * a) + 1) / 2
                edge = r * (0.45 + 0.55 * k)
                self.put(x, y, c, max(0.0, min(1.0, edge - math.hypot(dx, dy) + 0.5)))

    def rect(self, x0, y0, x1, y1, c, a=1.0):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c, a)

    def text(self, s, cy, scale, c):
        width = len(s) * 6 * scale - scale
        x0 = (self.w - width) // 2
        for i, ch in enumerate(s):
            rows = FONT[ch]
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == '1':
                        self.rect(x0 + (i * 6 + rx) * scale, cy + ry * scale,
                                  x0 + (i * 6 + rx + 1) * scale, cy + (ry + 1) * scale, c)

    def png(self):
        raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in self.px)
        chunk = lambda t, d: (struct.pack('>I', len(d)) + t + d +
                              struct.pack('>I', zlib.crc32(t + d) & 0xffffffff))
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6,
                                                                  0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


GAMES = [
    # id base, title lines, link, colours (top, bottom, motif), motif, priority
    (301, ['STAR', 'BAKERY'], 'https://zorvine.example/games/star-bakery',
     ((255, 182, 214), (178, 98, 200), (255, 236, 120)), 'star', 5),
    (302, ['PEBBLE', 'GARDEN'], 'https://zorvine.example/games/pebble-garden',
     ((186, 240, 200), (60, 150, 120), (250, 250, 240)), 'pebbles', None),
    (303, ['MOON', 'KITE'], 'https://zorvine.example/games/moon-kite',
     ((120, 150, 255), (40, 30, 110), (255, 250, 210)), 'moon', None),
]
SIZES = [(120, 215), (120, 160)]


def draw(game, w, h, variant):
    _, title, _, (top, bottom, motif_c), motif, _ = game
    c = Canvas(w, h)
    c.gradient(top, bottom) if variant == 0 else c.gradient(bottom, top)
    cx, cy = w / 2, h * 0.36
    r = w * 0.3
    if motif == 'star':
        c.star(cx, cy, r * (1.0 if variant == 0 else 0.8), motif_c)
        c.disc(cx, cy, r * 0.25, (255, 140, 170))
    elif motif == 'pebbles':
        for i, (dx, dy, rr) in enumerate([(-18, 8, 16), (14, -6, 20), (6, 22, 11)]):
            shade = tuple(max(0, v - 30 * ((i + variant) % 3)) for v in motif_c)
            c.disc(cx + dx, cy + dy, rr, shade)
    else:
        c.disc(cx, cy, r, motif_c)
        c.disc(cx + r * 0.45, cy - r * 0.2, r * 0.85, top if variant == 0 else bottom)
        c.rect(int(cx - 4), int(cy + r), int(cx - 2), int(cy + r + 30), (255, 255, 255))
    scale = 2
    ty = int(h * 0.62)
    for i, line in enumerate(title):
        c.text(line, ty + i * 8 * scale, scale, (255, 255, 255))
    band = h - 26
    c.rect(10, band, w - 10, h - 8, (255, 255, 255), 0.85)
    c.text('PLAY', band + 2, 2, (90, 40, 110))
    return c.png()


def main():
    os.makedirs(os.path.join(HERE, 'pictures'), exist_ok=True)
    lines = []
    for game in GAMES:
        base, _, url, _, _, priority = game
        for s, (w, h) in enumerate(SIZES):
            ad_id = base * 10 + s
            images = []
            for variant in range(2):
                data = draw(game, w, h, variant)
                name = '%d_%dx%d_%d.png' % (ad_id, w, h, variant)
                open(os.path.join(HERE, 'pictures', name), 'wb').write(data)
                images.append(base64.b64encode(data).decode('ascii'))
            record = {'id': ad_id, 'size': '%dx%d' % (w, h), 'images': images, 'url': url,
                      'interval': 2000}
            if priority:
                record['priority'] = priority
            # JSON without spaces: a line is cut at its spaces.
            lines.append('set-json adserver %d %s' % (ad_id, json.dumps(record, separators=(',', ':'))))
    open(os.path.join(HERE, 'adserver.txt'), 'w').write('\n'.join(lines) + '\n')
    open(os.path.join(HERE, 'check.txt'), 'w').write(
        'set global dy_interstitial_delay_b 90000\n'
        'set global dy_update_token 7\n'
        'ad\n')
    print('wrote', HERE)


if __name__ == '__main__':
    main()
