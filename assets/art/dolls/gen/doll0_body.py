"""Doll 0, the young woman: her figure and face, in doll coordinates (origin at the top centre of
the doll, y downwards, feet at about y = 605)."""

from zart import *

# The right hand (viewer's right), hanging relaxed beside the thigh and seen from the side: the
# back of the hand widening from the wrist, four finger tips stepping down from the little finger
# on the outside to the index finger, and the thumb lying in front of the index finger. The
# corners are the gaps between the fingers, so the outline itself shows them.
HAND = [(76.5, 371), (79.6, 381), (80.9, 391), (80.3, 399), (78.4, 404.6), (76.3, 404.9, "c"),
        (75.6, 409), (73.4, 410.8), (72.2, 409.2, "c"), (71.4, 412.6), (69.2, 414), (67.6, 412.2, "c"),
        (66.2, 412.4), (64.3, 410.6), (63.9, 404.5), (63.9, 399.6, "c"), (61, 401.4), (58.5, 396),
        (58, 386), (58.9, 376), (59.5, 366)]

# Landmarks shared by the outfits and accessories.
NECK_Y = 186
WAIST_Y = 288
HIP_Y = 345
FEET_Y = 600

FACE_HALF = [(0, 17), (33, 20), (54, 33), (63, 57), (65, 88), (64, 112), (58.5, 133), (46, 151),
             (26, 164.5), (0, 170)]

BODY_HALF = [
    (0, 130), (11.5, 136), (12.5, 168), (15, 180), (24, 187), (44, 192), (55, 199), (60.5, 214),
    (62, 240), (65.5, 288), (69, 330), (72.5, 362),
    # hand (HAND below)
    *HAND,
    # inner arm
    (55, 330), (50.5, 288), (46, 250), (42, 230, "c"),
    # torso
    (41.5, 245), (38, 265), (31.5, 288), (35, 312), (45, 337), (49.5, 358), (47.5, 398), (40.5, 440),
    (34, 470), (34.5, 500), (30.5, 535), (22.5, 566),
    # foot
    (26, 582), (26.5, 597), (19, 606), (11, 603), (8.5, 588), (10.5, 566),
    # inner leg
    (8, 530), (7.5, 498), (9, 470), (6.5, 430), (4, 392), (0, 376, "c")]


def face_shape():
    return sym(FACE_HALF)


def ears():
    right = spline([(58, 95), (66, 90.5), (72.5, 99), (71.5, 113), (64.5, 124), (57, 124)], closed=True)
    inner = line("M63,100 C68,101 68.5,110 64,116", sw=1.5)
    r = path(right, fill=SKIN) + fillp("M62.5,99 C67.5,100 68,111 63.5,117 C62,110 62,104 62.5,99 Z", SKIN_SH) + inner
    return mirrored(r) + r


def head_skin():
    """Face, ears and the fixed features (nose); eyes, brows and mouth are parts of their own."""
    shade = fillp("M61.5,70 C66,100 60,132 44,150 C30,162 17,167 4,170 C22,160 38,148 48,130 "
                  "C56,112 59,92 61.5,70 Z", SKIN_SH, opacity=0.75)
    hi = fillp("M-44,44 C-34,34 -18,30 -6,31 C-22,36 -34,46 -40,58 C-43,55 -45,49 -44,44 Z", "#fff", opacity=0.35)
    nose = line("M2,120 C5,124.5 4.5,129.5 0,131", sw=1.8) + circle(-1.5, 125, 1.6, fill="#fff", stroke=None, opacity=0.7)
    return ears() + path(face_shape(), fill=SKIN) + shade + hi + nose


def body_skin():
    d = sym(BODY_HALF)
    parts = [path(d, fill=SKIN)]
    # shading on the right of the figure, under the chin and between the legs
    parts.append(fillp("M-12.5,160 C-6,168 6,168 12.5,160 L13,176 C6,181 -6,181 -13,176 Z", SKIN_SH, opacity=0.9))
    parts.append(fillp(spline([(56, 204, "c"), (60, 215), (61.5, 240), (65, 288), (68.5, 330), (71.5, 361, "c"),
                               (67, 345), (62, 300), (58.5, 250)], closed=True), SKIN_SH))
    parts.append(fillp(spline([(-56, 204, "c"), (-59, 216), (-61, 240), (-64.5, 288), (-68, 330), (-71.5, 361, "c"),
                               (-69, 345), (-64, 300), (-60, 250)], closed=True), SKIN_SH, opacity=0.6))
    parts.append(fillp(spline([(49, 360, "c"), (47, 398), (40, 440), (33.5, 470), (34, 500), (30, 535), (23, 563, "c"),
                               (26, 532), (28, 500), (28, 470), (35, 440), (43, 400)], closed=True), SKIN_SH))
    parts.append(fillp(spline([(-7, 400, "c"), (-8, 470), (-8, 530), (-10, 565, "c"), (-13, 530), (-13, 470), (-11, 420)],
                              closed=True), SKIN_SH, opacity=0.7))
    # knees, collarbones, navel
    parts.append(line("M24,468 C27,472 30,472 32,469", sw=1.5, opacity=0.7))
    parts.append(line("M-24,468 C-27,472 -30,472 -32,469", sw=1.5, opacity=0.7))
    parts.append(line("M8,198 C16,201 26,200 34,197", sw=1.4, opacity=0.55))
    parts.append(line("M-8,198 C-16,201 -26,200 -34,197", sw=1.4, opacity=0.55))
    parts.append(line("M0,300 C1.2,303 1.2,305 0,307", sw=1.4, opacity=0.6))
    # leg split line
    parts.append(line("M0,376 C0,380 0,382 -0.5,384", sw=1.6))
    return "".join(parts) + hands_detail()


def _hand_right():
    # the gaps between the fingers running up from the tips, the thumb's edge over the index
    # finger, a knuckle and a soft shade on the back of the hand
    shade = fillp("M77.5,374 C80,382 81,392 79.5,399 C78.5,392 77.5,383 75.5,376 Z", SKIN_SH)
    return (shade +
            line("M76.3,404.9 C76.6,401 76.6,397.5 76,394.5", sw=1.2, opacity=0.85) +
            line("M72.2,409.2 C72.6,404.5 72.6,400.5 72,397", sw=1.2, opacity=0.85) +
            line("M67.6,412.2 C67.8,407.5 67.6,403.5 67,400.5", sw=1.2, opacity=0.8) +
            line("M63.9,399.6 C65,395 64.6,389.5 62.6,384", sw=1.3) +
            line("M69.5,389 C71.5,390.5 73.5,390.8 75.5,390", sw=1.1, opacity=0.5))


def hands_detail():
    return _hand_right() + mirrored(_hand_right())


HAND_HALF = [(72.5, 362, "c")] + HAND[:-1] + [(59.5, 366, "c")]


def hands_over():
    """The hands again, drawn over wide skirts so they rest on the fabric."""
    fill = spline(HAND_HALF, closed=True)
    edge = spline(HAND_HALF, closed=False)
    r = fillp(fill, SKIN) + line(edge) + _hand_right()
    return r + mirrored(r)
