/*
 * Builds the picture of a store item from copies of doll art and fits it into a box. The item's
 * part is copied from the first doll listed for it and set to the item's frame, with the back part
 * added when there is one. If the copy has a thumbnail mask, the masked copy is the picture;
 * otherwise the category's item frame is, filled with a crop of the item's texture or tinted with
 * the colour in its key. Each created object is put on the caller's resource list as soon as it is
 * accepted, so an early return leaves it to that list.
 */
#include "store/store_thumbnail.h"

#include <algorithm>
#include <cmath>

#include "app/env.h"
#include "doll/doll.h"
#include "runtime/bitmap.h"
#include "runtime/clip.h"
#include "runtime/log.h"
#include "ui/garbage.h"
#include "ui/ui.h"
#include "ui/util.h"

namespace zv {
namespace {

// ---- what the store reads of a doll model

std::shared_ptr<zr::Clip> partOf(const Doll& doll, const std::string& name) {
    return doll.getItemMC(name);
}

std::shared_ptr<zr::DisplayObject> childOf(const std::shared_ptr<zr::DisplayObject>& o,
                                           const std::string& name) {
    auto c = std::dynamic_pointer_cast<zr::Container>(o);
    return c ? c->childByName(name) : nullptr;
}

std::shared_ptr<zr::Clip> copyOf(const zr::DisplayObject& o) {
    // Null when the duplicate is not a clip, so callers test the result before using its frames.
    return std::dynamic_pointer_cast<zr::Clip>(Util::duplicateDisplay(o));
}

// The colour after a key's first "#", black without one.
zr::Color colourOf(const std::string& key) {
    const auto hash = key.find('#');
    std::uint32_t rgb = 0;
    if (hash != std::string::npos) {
        const std::string digits = key.substr(hash + 1, 6);
        // The check comes before std::stoul, which throws on text without digits and would accept
        // a shorter number. A key ending in "#ff8000" gives 0xff8000, "#fff" stays black, and
        // characters after the sixth digit are ignored.
        if (digits.size() == 6 &&
            digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            rgb = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    }
    return zr::Color::fromRgb(rgb);
}

std::shared_ptr<zr::DisplayObject> nothing(const std::string& why) {
    zr::Log::write("Store: no picture for " + why);
    return nullptr;
}

}  // namespace

std::shared_ptr<zr::DisplayObject> buildStoreThumbnail(const std::string& c,
                                                       const StoreEntry& entry, zr::Container& box,
                                                       const std::string& list,
                                                       BackTransform backMode) {
    if (entry.dolls.empty()) return nothing(entry.key + ": no doll");
    const int dollIndex = entry.dolls.front();
    auto doll = Doll::getInstance(dollIndex);
    if (!doll) return nothing(entry.key + ": doll " + std::to_string(dollIndex) + " is not built");
    auto rec = doll->item_dic.find(c);
    if (rec == doll->item_dic.end() || !rec->second) return nothing(entry.key + " in " + c);
    const auto frame = rec->second->frameOf(entry.key);
    if (!frame) return nothing(entry.key + ": no frame in " + c);
    const int f = *frame;
    const bool out = rec->second->extra_out.value_or(false);
    const bool tree = doll->fmt == "tree";

    auto part = partOf(*doll, c);
    if (!part) return nothing(entry.key + ": doll " + std::to_string(dollIndex) + " has no " + c);
    // With extra_out set, the part's parent is copied instead of the part, so that the thumbnail
    // pieces lying beside the item come along.
    zr::DisplayObject* source = out ? part->parent() : part.get();
    auto T = source ? copyOf(*source) : nullptr;
    if (!T) return nothing(entry.key + ": its part cannot be copied");
    Garbage::pushDisplay(T, list);
    std::shared_ptr<zr::Clip> B;
    if (auto back = partOf(*doll, c + "_back")) B = copyOf(*back);

    // 1-3: the item on its frame; a part group keeps only the item and its thumbnail parts.
    std::shared_ptr<zr::DisplayObject> item;
    if (out) {
        T->gotoAndStop(1);
        item = T->childByName(c);
        if (auto clip = std::dynamic_pointer_cast<zr::Clip>(item)) clip->gotoAndStop(f);
        // A copy of the child list, because the loop removes children from T while walking it.
        // Only clips are removed; children of other kinds stay.
        const auto children = T->children();
        for (const auto& child : children)
            if (child->kind() == zr::DisplayKind::Clip && child != item &&
                child->name().find(c + "_thumb") == std::string::npos)
                T->removeChild(child.get());
    } else {
        T->gotoAndStop(f);
    }
    // In a copied group the thumbnail parts carry the category's name in front, such as c +
    // "_thumb_mask"; inside the item itself they are plain "thumb_mask".
    const std::string prefix = out ? c + "_" : "";
    if (auto base = T->childByName(prefix + "thumb_base")) base->setVisible(true);
    auto M = T->childByName(prefix + "thumb_mask");

    // 6: the back part just below the mask (or on top).
    if (B) {
        Garbage::pushDisplay(B, list);
        B->gotoAndStop(f);
        // Inserting at the mask's index moves the mask up by one, which leaves the back part
        // directly beneath it.
        const int at = M ? T->childIndex(M.get()) : T->numChildren();
        T->addChildAt(B, std::max(0, at));
        // B becomes a child of T, so its placement is worked out in T's coordinates: from the item
        // inside a group, or from T itself.
        const zr::DisplayObject& ref = (out && item) ? *item : *T;
        if (tree) {
            if (backMode == BackTransform::FromItem) {
                B->setScaleXY(ref.scaleX(), ref.scaleY());
                B->setRotation(ref.rotation());
            }
            if (out && item)
                B->setPosition(item->x(), item->y());
            else
                B->setPosition(0, 0);
        } else {
            // Turns two positions into the offset between them: a back part at x 110 with T at x
            // 100 lands at x 10 inside T.
            B->setPosition(B->x() - T->x(), B->y() - T->y());
        }
    }

    // 7: the picture and the bounds it is fitted by.
    std::shared_ptr<zr::DisplayObject> picture;
    zr::Rect R;
    zr::Point m{0, 0};
    if (M) {
        // In a group only the item is masked, and its bounds are taken in T's coordinates, so m
        // stays zero. Otherwise all of T is masked, back part included, and m adds the mask's own
        // position to its bounds.
        if (out && item) {
            item->setMask(M);
            R = M->getBounds(T.get());
        } else {
            R = M->visibleBounds();
            m = {M->x(), M->y()};
            T->setMask(M);
        }
        picture = T;
    } else {
        auto S = Env::library().create(c + "_item");
        if (!S) return nothing(entry.key + ": the art has no " + c + "_item");
        Garbage::pushDisplay(S, list);
        // Measured before the texture crop is added, so the enlarged crop cannot change how the
        // frame is fitted.
        R = S->visibleBounds();
        auto K = childOf(S, "item_mask_cnt");
        auto mask = childOf(K, "item_mask");
        if (auto X = T->childByName(prefix + "thumb_texture"); X && K) {
            if (out)
                if (auto clip = std::dynamic_pointer_cast<zr::Clip>(X)) clip->gotoAndStop(f);
            // Not out, the region is where the texture part lies in the item (its drawn
            // rectangle, whatever its registration point), with the part itself hidden.
            const zr::Rect region = X->boundsInParent();
            X->setVisible(out);
            auto P = out ? UI::crop(0, 0, X->width(), X->height(), *X)
                         : UI::crop(region.x, region.y, region.width, region.height, *T);
            if (P && P->width() > 0 && P->height() > 0) {
                // Dividing by K's scale gives the frame's size in its own coordinates, where P is
                // about to live. The larger ratio makes P cover the frame both ways, with a fifth
                // to spare: a 50 by 80 crop in a 100 by 80 frame gets 1.2 * max(2, 1) = 2.4 and
                // becomes 120 by 192.
                const double s = 1.2 * std::max((K->width() / K->scaleX()) / P->width(),
                                                (K->height() / K->scaleY()) / P->height());
                P->setScale(s);
                P->setPosition(-P->width() / 10, -P->height() / 10);
                if (auto k = std::dynamic_pointer_cast<zr::Container>(K)) k->addChild(P);
                if (mask) P->setMask(mask);
                Garbage::pushBitmap(P, list);
            }
        } else if (mask) {
            mask->setColorTransform(zr::ColorTransform::solidTint(colourOf(entry.key)));
        }
        picture = S;
    }

    // 8: fitted into the box, top-aligned and centred.
    const zr::Rect area = box.visibleBounds();
    const double boxW = area.width > 0 ? area.width : box.width();
    const double boxH = area.height > 0 ? area.height : box.height();
    // Guards the divisions below; written as a negated comparison, it also rejects NaN.
    if (!(R.width > 0) || !(R.height > 0)) return nothing(entry.key + ": its picture is empty");
    // The smaller ratio keeps the whole picture inside the box. For a 100 by 120 box and bounds of
    // 50 by 120, s is min(1, 2) = 1.
    const double s = std::min(boxH / R.height, boxW / R.width);
    picture->setMatrix(zr::Matrix::scaling(s, s));
    // Set after setMatrix, which replaces the whole transform. Subtracting R's origin and m brings
    // the visible corner to the box's edge: with s = 1, a 100 wide box, R.width 50, R.x -10 and
    // m.x 0, x is 25 + 10 = 35. There is no centring term for y, hence the top alignment.
    picture->setPosition((boxW - R.width * s) / 2 + (-R.x - m.x) * s, (-R.y - m.y) * s);
    box.addChild(picture);
    return picture;
}

}  // namespace zv
