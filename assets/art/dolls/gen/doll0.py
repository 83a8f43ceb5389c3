"""Doll0: the young woman, a "tree" doll.

Doll0
  body_cnt (breathes: its content rises by scaling about the feet)
    body: hair_back, the figure, shoes, bottom, top, dress, necklace, hands
  head_cnt (breathes: its content rises with the shoulders)
    head: face, blush, two eyes, lips_cnt > lips, two eyebrows_cnt > eyebrows, hair, earring
      eye (the second one mirrored): illuminator, optic_cnt (blinks) >
          eyeball (masked by the lid opening) > eyes_cnt (glances) > eyes
          lid line, lashes_cnt > eyelashes
  pet
"""

import eyegeo as G
import doll0_body as body
import doll0_face as face
import doll0_hair as hair
import doll0_outfit as outfit
import doll0_extras as extras
import thumbs as T
from zart import *

BREATH_FRAMES = 27
BREATH_RISE = 0.008  # vertical stretch of the figure at the top of a breath
HEAD_RISE = (body.FEET_Y - body.NECK_Y) * 0.008

# Registration points of the parts (doll coordinates of each part clip's origin); chosen so that
# the particle points of the catalogue land on the items.
EYE_L = (-29.0, 104.0)
EYE_R = (29.0, 104.0)
BROW_L = (-30.0, 77.0)
BROW_R = (30.0, 77.0)
MOUTH = (0.0, 143.0)
BLUSH = (-50.0, 129.0)
HAIR = (-155.0, 0.0)
OUTFIT = (-146.0, 152.0)
NECKLACE = (-180.0, 115.0)
EARRING = (-180.0, 35.0)
SHOES = (0.0, 590.0)
PET = (-122.0, 440.0)


def tr(p):
    return f"translate({f(p[0])},{f(p[1])})"


def build(lib):
    F = "doll0.svg"
    FF = "doll0_face.svg"
    add = lib.add

    # ---------------------------------------------------------------- eyes
    E = EYE_L
    tb_eyes = add(T.clip_of("doll0_eyes_tbase", fillp(G.poly_d(G.opening(1.0, 60)), "#fff") + face.lid_line(1.0) +
                         fillp(G.poly_d(G.thick_line(G.lower, -0.78, 0.88, lambda t: 1.1)), OUT)), FF)
    tm_eyes = add(T.clip_of("doll0_eyes_tmask", fillp(G.poly_d(G.opening(1.0, 60)), "#fff")), FF)
    eyes, _, _ = item_clip("doll0_eyes", face.iris_items(),
                           frame_wrap=lambda s: group(s, transform=f"translate({f(face.EYES_SHIFT[0])},{f(face.EYES_SHIFT[1])})"),
                           doc="irises; drawn around the eye centre, which is the clip's point (55.5, -5)")
    add(eyes, FF)
    add(Symbol("doll0_eyes_cnt", kind="clip", layers=[
        Layer("thumb", [KF(1, [Use(tb_eyes.name, name="eyes_thumb_base", hidden=True)], actions="stopAll")]),
        Layer("iris", [KF(1, [Use(eyes.name, name="eyes", transform=f"translate({f(-face.EYES_SHIFT[0])},{f(-face.EYES_SHIFT[1])})")])]),
        Layer("mask", [KF(1, [Use(tm_eyes.name, name="eyes_thumb_mask", hidden=True)])])]), FF)
    white, low = face.eyeball_drawing()
    add(Symbol("doll0_eyeball", kind="clip", layers=[
        Layer("white", [KF(1, white, actions="stopAll")]),
        Layer("iris", [KF(1, [Use("doll0_eyes_cnt", name="eyes_cnt")])]),
        Layer("lower", [KF(1, low)])]), FF)

    lash_clip, _, _ = item_clip("doll0_eyelashes", face.lash_items(), empty_first=True, doc="lashes on the open lid line")
    add(lash_clip, FF)
    # a brown-eyed eye on a skin card, for the lashes to sit on
    opening = G.opening(1.0, 60)
    iris = clip_convex(ellipse_pts(face.IRIS_C[0], face.IRIS_C[1], face.IRIS_R, face.IRIS_R, 32), opening)
    pupil = clip_convex(ellipse_pts(face.IRIS_C[0], face.IRIS_C[1], 6, 6, 24), opening)
    lash_box = (-33, -31, 56, 40)
    lash_base = (T.card(*lash_box, fill=SKIN) + fillp(G.poly_d(opening), "#fff") + fillp(poly(iris), "#8a5a3c") +
                 fillp(poly(pupil), "#2e2035") + circle(-5, -9, 2.6, fill="#fff", stroke=None) + face.lid_line(1.0))
    tb_l = add(T.clip_of("doll0_eyelashes_tbase", lash_base), FF)
    tm_l = add(T.clip_of("doll0_eyelashes_tmask", T.mask_rect(*lash_box)), FF)
    add(Symbol("doll0_lashes_cnt", kind="clip", layers=[
        Layer("thumb", [KF(1, [Use(tb_l.name, name="eyelashes_thumb_base", hidden=True)], actions="stopAll")]),
        Layer("lashes", [KF(1, [Use(lash_clip.name, name="eyelashes")])]),
        Layer("mask", [KF(1, [Use(tm_l.name, name="eyelashes_thumb_mask", hidden=True)])])]), FF)

    ball_l, open_l, lid_l, lash_l = [], [], [], []
    for fr in range(1, 12):
        k = G.k_of_frame(fr)
        om = add(Symbol(f"doll0_eye_open_f{fr}", drawing=face.opening_mask(k)), FF)
        ld = add(Symbol(f"doll0_lid_f{fr}", drawing=face.lid_line(k)), FF)
        acts = "stopAll" if fr == 1 else None
        ball_l.append(KF(fr, [Use("doll0_eyeball", name="eyeball", id="ball", mask="opening")], actions=acts))
        open_l.append(KF(fr, [Use(om.name, name="opening", id=f"open{fr}")]))
        lid_l.append(KF(fr, [Use(ld.name, name="lid", id=f"lid{fr}")]))
        lash_l.append(KF(fr, [Use("doll0_lashes_cnt", name="lashes_cnt", id="lashes",
                                  transform=None if fr == 1 else G.matrix_str(G.lid_matrix(k)))]))
    # As the lid comes down, skin veils more and more of the upper part of the eyeshadow.
    veil = add(Symbol("doll0_lid_veil", drawing=face.lid_veil()), FF)
    veil_l = [KF(1, [])] + [KF(fr, [Use(veil.name, id="veil", opacity=op)]) for fr, op in ((3, 0.3), (4, 0.55), (5, 0.8))]
    veil_l.append(KF(6, [Use(veil.name, id="veil")]))
    add(Symbol("doll0_optic", kind="clip", frames=11, layers=[Layer("veil", veil_l), Layer("eyeball", ball_l),
                                                               Layer("opening", open_l),
                                                               Layer("lid", lid_l), Layer("lashes", lash_l)],
               doc="frame 1 open, 1-9 a blink, 9-11 closed"), FF)

    shadow_clip, _, _ = item_clip("doll0_illuminator", face.eyeshadow_items(), empty_first=True,
                                  thumb=[T.texture_use(lib, FF, "doll0_illuminator", -15, -13, 24, 14)],
                                  doc="eyeshadow from the crease down to the lower lid, under the eyeball")
    add(shadow_clip, FF)
    add(Symbol("doll0_eye", kind="clip", layers=[
        Layer("shadow", [KF(1, [Use(shadow_clip.name, name="illuminator")], actions="stopAll")]),
        Layer("optic", [KF(1, [Use("doll0_optic", name="optic_cnt")])])]), FF)

    # ---------------------------------------------------------------- eyebrows
    brows, _, _ = item_clip("doll0_eyebrows", face.brow_items(), doc="the brow on the viewer's left, origin at its middle")
    add(brows, FF)
    tb_b = add(T.clip_of("doll0_eyebrows_tbase", T.card(-23, -16, 46, 30, fill=SKIN)), FF)
    tm_b = add(T.clip_of("doll0_eyebrows_tmask", T.mask_rect(-23, -16, 46, 30)), FF)
    brow_frames = []
    for fr, (dy, rot) in enumerate([(0, 0), (-2.2, -1.5), (-3.8, -2.5), (-5.0, -3.2)], start=1):
        brow_frames.append(KF(fr, [Use(brows.name, name="eyebrows", id="brow",
                                       transform=None if fr == 1 else f"translate(0,{f(dy)}) rotate({f(rot)})")],
                              actions="stopAll" if fr == 1 else None))
    add(Symbol("doll0_eyebrows_cnt", kind="clip", frames=4, layers=[
        Layer("thumb", [KF(1, [Use(tb_b.name, name="eyebrows_thumb_base", hidden=True)])]),
        Layer("brow", brow_frames),
        Layer("mask", [KF(1, [Use(tm_b.name, name="eyebrows_thumb_mask", hidden=True)])])], doc="frames 1-4 raise the brow"), FF)

    # ---------------------------------------------------------------- lips
    lips, _, _ = item_clip("doll0_lips", face.lips_items(), empty_first=True, doc="lipsticks, origin at the middle of the mouth")
    add(lips, FF)
    add(Symbol("doll0_mouth", drawing=face.base_mouth()), FF)
    tb_m = add(T.clip_of("doll0_lips_tbase", T.card(-17, -11, 34, 22, fill=SKIN)), FF)
    tm_m = add(T.clip_of("doll0_lips_tmask", T.mask_rect(-17, -11, 34, 22)), FF)
    lip_frames, mouth_frames = [], []
    for fr, tf in [(1, None), (BREATH_FRAMES, "scale(0.97,1.06)")]:
        mouth_frames.append(KF(fr, [Use("doll0_mouth", id="mouth", transform=tf)], motion="regularInOut" if fr == 1 else None,
                               actions="stopAll" if fr == 1 else None))
        lip_frames.append(KF(fr, [Use(lips.name, name="lips", id="lips", transform=tf)], motion="regularInOut" if fr == 1 else None))
    add(Symbol("doll0_lips_cnt", kind="clip", frames=BREATH_FRAMES, layers=[
        Layer("thumb", [KF(1, [Use(tb_m.name, name="lips_thumb_base", hidden=True)])]),
        Layer("mouth", mouth_frames), Layer("lips", lip_frames),
        Layer("mask", [KF(1, [Use(tm_m.name, name="lips_thumb_mask", hidden=True)])])],
        doc="frames 1-27: the lips part a little while she breathes in"), FF)

    # ---------------------------------------------------------------- blush
    blush, _, _ = item_clip("doll0_blush", face.blush_items(), empty_first=True,
                            thumb=[T.texture_use(lib, FF, "doll0_blush", -4, -10, 32, 20)],
                            doc="both cheeks; origin 50 units left of the face's middle")
    add(blush, FF)

    # ---------------------------------------------------------------- hair, head
    hclip, hback = hair.hair_clip(lib, "hair.svg", HAIR)
    earring = extras.earring_clip(lib, "doll0_jewelry.svg", EARRING)
    add(Symbol("doll0_head_skin", drawing=body.head_skin()), F)
    head_layers = [
        Layer("skin", [KF(1, [Use("doll0_head_skin")], actions="stopAll")]),
        Layer("blush", [KF(1, [Use(blush.name, name="blush", transform=tr(BLUSH))])]),
        Layer("eyes", [KF(1, [Use("doll0_eye", name="eye_l", transform=tr(EYE_L)),
                              Use("doll0_eye", name="eye_r", transform=f"{tr(EYE_R)} scale(-1,1)")])]),
        Layer("mouth", [KF(1, [Use("doll0_lips_cnt", name="lips_cnt", transform=tr(MOUTH))])]),
        Layer("brows", [KF(1, [Use("doll0_eyebrows_cnt", name="eyebrows_cnt", id="brow_l", transform=tr(BROW_L)),
                               Use("doll0_eyebrows_cnt", name="eyebrows_cnt", id="brow_r", transform=f"{tr(BROW_R)} scale(-1,1)")])]),
        Layer("hair", [KF(1, [Use(hclip, name="hair", transform=tr(HAIR))])]),
        Layer("earring", [KF(1, [Use(earring, name="earring", transform=tr(EARRING))])]),
    ]
    add(Symbol("doll0_head", kind="clip", layers=head_layers), F)
    add(Symbol("doll0_head_cnt", kind="clip", frames=BREATH_FRAMES, layers=[Layer("head", [
        KF(1, [Use("doll0_head", name="head", id="head")], motion="regularInOut", actions="stopAll"),
        KF(BREATH_FRAMES, [Use("doll0_head", name="head", id="head", transform=f"translate(0,{f(-HEAD_RISE)})")])])],
        doc="frames 1-27: the head rises with a breath"), F)

    # ---------------------------------------------------------------- body
    parts = outfit.build(lib, OUTFIT)
    shoes = extras.shoes_clip(lib, "doll0_shoes.svg", SHOES)
    necklace = extras.necklace_clip(lib, "doll0_jewelry.svg", NECKLACE)
    add(Symbol("doll0_body_skin", drawing=body.body_skin()), F)
    add(Symbol("doll0_hands", drawing=body.hands_over()), F)
    body_layers = [
        Layer("hair_back", [KF(1, [Use(hback, name="hair_back", transform=tr(HAIR))], actions="stopAll")]),
        Layer("skin", [KF(1, [Use("doll0_body_skin")])]),
        Layer("shoes", [KF(1, [Use(shoes, name="shoes", transform=tr(SHOES))])]),
        Layer("bottom", [KF(1, [Use(parts["bottom"], name="bottom", transform=tr(OUTFIT))])]),
        Layer("top", [KF(1, [Use(parts["top"], name="top", transform=tr(OUTFIT))])]),
        Layer("dress", [KF(1, [Use(parts["dress"], name="dress", transform=tr(OUTFIT))])]),
        Layer("necklace", [KF(1, [Use(necklace, name="necklace", transform=tr(NECKLACE))])]),
        Layer("hands", [KF(1, [Use("doll0_hands")])]),
    ]
    add(Symbol("doll0_body", kind="clip", layers=body_layers), F)
    s = 1 + BREATH_RISE
    add(Symbol("doll0_body_cnt", kind="clip", frames=BREATH_FRAMES, layers=[Layer("body", [
        KF(1, [Use("doll0_body", name="body", id="body")], motion="regularInOut", actions="stopAll"),
        KF(BREATH_FRAMES, [Use("doll0_body", name="body", id="body",
                               transform=f"matrix(1,0,0,{f(s)},0,{f(-(s - 1) * body.FEET_Y)})")])])],
        doc="frames 1-27: the figure stretches up a little with a breath, feet fixed"), F)

    pet = extras.pet_clip(lib, "pets.svg", PET)
    add(Symbol("Doll0", kind="clip", layers=[
        Layer("body", [KF(1, [Use("doll0_body_cnt", name="body_cnt")], actions="stopAll")]),
        Layer("head", [KF(1, [Use("doll0_head_cnt", name="head_cnt")])]),
        Layer("pet", [KF(1, [Use(pet, name="pet", transform=tr(PET))])])],
        doc="the young woman; origin at the top centre, feet at y 605"), F)
