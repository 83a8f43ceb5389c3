"""Doll 0's shoes, necklaces, earrings and pets."""

from zart import *
import thumbs as T


def _local(origin, s):
    return group(s, transform=f"translate({f(-origin[0])},{f(-origin[1])})")


def shoes_clip(lib, file, origin):
    half = [(10, 572, "c"), (25, 572, "c"), (29, 592), (27, 605), (18, 611), (8, 606), (6, 590)]
    d = path(spline(half), fill="#fff")
    d = d + mirrored(d)
    items = [Item("flats", _local(origin, d), colors=["#ff7eb6", "#8fd3ff", "#fff4e6"])]
    box = (-48, 540, 96, 80)
    thumb = T.thumb_pair(lib, file, "doll0_shoes", _local(origin, T.card(*box)), _local(origin, T.mask_rect(*box)),
                         base_uses=[Use("doll0_body_skin", transform=f"translate({f(-origin[0])},{f(-origin[1])})")])
    clip, _, _ = item_clip("doll0_shoes", items, thumb=thumb, doc="shoes; frame 1 is the everyday pair")
    lib.add(clip, file)
    return clip.name


def necklace_clip(lib, file, origin):
    d = line("M-16,186 C-10,206 10,206 16,186", sw=2.0) + circle(0, 206, 4, fill="#fff")
    items = [Item("pearl", _local(origin, d), colors=["#ffffff", "#ffd166"])]
    box = (-50, 150, 100, 100)
    thumb = T.thumb_pair(lib, file, "doll0_necklace", _local(origin, T.card(*box)), _local(origin, T.mask_rect(*box)),
                         base_uses=[Use("doll0_body_skin", transform=f"translate({f(-origin[0])},{f(-origin[1])})")])
    clip, _, _ = item_clip("doll0_necklace", items, empty_first=True, thumb=thumb, doc="necklaces; frame 1 is empty")
    lib.add(clip, file)
    return clip.name


def earring_clip(lib, file, origin):
    e = circle(-66, 128, 3.5, fill="#fff")
    d = e + mirrored(e)
    items = [Item("stud", _local(origin, d), colors=["#ffd166", "#ff7eb6"])]
    box = (-95, 80, 60, 80)
    thumb = T.thumb_pair(lib, file, "doll0_earring", _local(origin, T.card(*box)), _local(origin, T.mask_rect(*box)),
                         base_uses=[Use("doll0_head_skin", transform=f"translate({f(-origin[0])},{f(-origin[1])})")])
    clip, _, _ = item_clip("doll0_earring", items, empty_first=True, thumb=thumb, doc="earrings, both ears; frame 1 is empty")
    lib.add(clip, file)
    return clip.name


def pet_clip(lib, file, origin):
    d = circle(0, 120, 30, fill="#fff")
    items = [Item("kitten", d, colors=["#ffb38a", "#ffffff"])]
    box = (-60, 40, 120, 130)
    thumb = T.thumb_pair(lib, file, "doll0_pet", T.card(*box), T.mask_rect(*box))
    clip, _, _ = item_clip("doll0_pet", items, empty_first=True, thumb=thumb, doc="pets beside her feet; frame 1 is empty")
    lib.add(clip, file)
    return clip.name
