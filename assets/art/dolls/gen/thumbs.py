"""Thumbnail pieces shared by both dolls: the card behind an item, masks, swatch templates and the
category wheel icons' badge."""

from zart import *

CARD = "#fff4e6"
CARD_SHADE = "#f6e3f0"


CARD_SIZE = 100.0


def card_symbols(lib, file):
    """The card behind every thumbnail and the mask cut to it: one small drawing each, scaled to
    each category's card, so the atlas holds them once (the thumbnails show them shrunk)."""
    S, r = CARD_SIZE, 12.0
    for name, fill in (("thumb_card", CARD), ("thumb_card_skin", SKIN)):
        art = (rrect(0, 0, S, S, r, fill=fill, stroke=None) +
               fillp(f"M0,{f(S * 0.72)} C{f(S * 0.3)},{f(S * 0.62)} {f(S * 0.7)},{f(S * 0.8)} {f(S)},{f(S * 0.66)} L{f(S)},{f(S - r)} "
                     f"Q{f(S)},{f(S)} {f(S - r)},{f(S)} L{f(r)},{f(S)} Q0,{f(S)} 0,{f(S - r)} Z", CARD_SHADE, opacity=0.8) +
               ellipse(S * 0.22, S * 0.16, S * 0.12, S * 0.05, fill="#fff", stroke=None, opacity=0.8, rot=-20))
        lib.add(Symbol(name, drawing=art, kind="graphic"), file)
    lib.add(Symbol("thumb_card_mask", drawing=rrect(0, 0, S, S, r, fill="#ffffff", stroke=None), kind="graphic"), file)


def _placed(symbol, x, y, w, h):
    return (f'<use href="#{symbol}" transform="translate({f(x)},{f(y)}) '
            f'scale({f(w / CARD_SIZE)},{f(h / CARD_SIZE)})"/>')


def card(x, y, w, h, fill=CARD):
    """A card at (x, y, w, h): an instance of the shared card drawing."""
    return _placed("thumb_card_skin" if fill == SKIN else "thumb_card", x, y, w, h)


def mask_rect(x, y, w, h):
    return _placed("thumb_card_mask", x, y, w, h)


def clip_of(name, drawing):
    """A one-frame clip holding a drawing: the thumbnail pieces the game finds by name are clips."""
    return Symbol(name, layers=[Layer("art", [KF(1, drawing, actions="stop")])], kind="clip")


def thumb_pair(lib, file, prefix, base_drawing, mask_drawing, base_name="thumb_base", mask_name="thumb_mask",
               base_uses=None, base_after=""):
    """Symbols for a part's thumbnail base and mask, and the hidden instances of them. base_uses:
    instances (of the doll's own drawings) laid over the card, so their bitmaps are shared."""
    if base_uses:
        layers = [Layer("card", [KF(1, base_drawing, actions="stop")]), Layer("figure", [KF(1, base_uses)])]
        if base_after:
            layers.append(Layer("over", [KF(1, base_after)]))
        b = lib.add(Symbol(f"{prefix}_tbase", kind="clip", layers=layers), file)
    else:
        b = lib.add(Symbol(f"{prefix}_tbase", layers=[Layer("card", [KF(1, base_drawing, actions="stop")])], kind="clip"), file)
    m = lib.add(Symbol(f"{prefix}_tmask", layers=[Layer("mask", [KF(1, mask_drawing, actions="stop")])], kind="clip"), file)
    return [Use(b.name, name=base_name, hidden=True), Use(m.name, name=mask_name, hidden=True)]


def texture_use(lib, file, prefix, x, y, w, h):
    """The rectangle a swatch thumbnail is cut from. It is almost clear (and skin coloured, in case
    it is ever shown), because on the doll a thumb_texture child erases whatever of the part lies
    beneath its opaque pixels."""
    t = lib.add(Symbol(f"{prefix}_ttex", layers=[Layer("texture", [KF(1, rrect(x, y, w, h, 0, fill=SKIN, stroke=None, opacity=0.01),
                                                                         actions="stop")])], kind="clip"), file)
    return Use(t.name, name="thumb_texture")


# ------------------------------------------------------------------ swatch templates (<category>_item)


def item_template(lib, file, category, accent):
    """A round compact: the game paints item_mask in the item's colour, or shows a picture of the
    item cut to it. item_mask_cnt's origin is the top left of the mask."""
    R = 40.0
    mask = lib.add(Symbol(f"{category}_item_mask_shape", drawing=circle(R, R, R, fill="#ffffff", stroke=None)), file)
    cnt = lib.add(Symbol(f"{category}_item_mask_cnt", layers=[Layer("mask", [KF(1, [Use(mask.name, name="item_mask")],
                                                                                  actions="stop")])], kind="clip"), file)
    rim = (circle(0, 0, R + 9, fill=accent, stroke=OUT, sw=2.5) + circle(0, 0, R + 4.5, fill="#ffffff", stroke=None) +
           circle(0, 0, R + 0.6, fill="#ffffff", stroke=OUT, sw=2.2))
    gloss = (fillp(f"M{f(-R * 0.8)},{f(-R * 0.2)} C{f(-R * 0.75)},{f(-R * 0.75)} {f(-R * 0.2)},{f(-R * 0.85)} {f(R * 0.15)},{f(-R * 0.82)} "
                   f"C{f(-R * 0.3)},{f(-R * 0.65)} {f(-R * 0.62)},{f(-R * 0.45)} {f(-R * 0.8)},{f(-R * 0.2)} Z", "#fff", 0.55) +
             circle(R * 0.55, R * 0.5, 3, fill="#fff", stroke=None, opacity=0.5))
    lib.add(Symbol(f"{category}_item", layers=[Layer("rim", [KF(1, rim, actions="stop")]),
                                             Layer("swatch", [KF(1, [Use(cnt.name, name="item_mask_cnt",
                                                                         transform=f"translate({f(-R)},{f(-R)})")])]),
                                             Layer("gloss", [KF(1, gloss)])], kind="clip"), file)


# ------------------------------------------------------------------ wheel icons (icon_<category>)


def icon(lib, file, category, color, pictogram):
    """A round badge with a white rim and a bold pictogram, centred on its origin, about 60 units
    across so it sits inside the wheel's slot rings (radius 30)."""
    R = 36.0
    badge = (circle(0, 2.5, R + 2, fill=OUT, stroke=None, opacity=0.25) + circle(0, 0, R, fill="#ffffff", stroke=OUT, sw=2.5) +
             circle(0, 0, R - 5, fill=color, stroke=None) +
             fillp(f"M{f(-R + 5)},0 A{f(R - 5)},{f(R - 5)} 0 0 0 {f(R - 5)},0 C{f(R * 0.5)},{f(R * 0.3)} {f(-R * 0.5)},{f(R * 0.3)} {f(-R + 5)},0 Z",
                   "#000", 0.1) +
             ellipse(-R * 0.42, -R * 0.5, R * 0.26, R * 0.12, fill="#fff", stroke=None, opacity=0.55, rot=-35))
    art = group(badge + pictogram, transform="scale(0.76)")
    lib.add(Symbol(f"icon_{category}", layers=[Layer("icon", [KF(1, art, actions="stop")])], kind="clip"), file)
