// The item bar of the dressing screens: the category wheel, the strip of item thumbnails and
// the colour wheel, as operations of KScene.

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/env.h"
#include "app/global.h"
#include "app/kscene.h"
#include "app/linker.h"
#include "doll/doll.h"
#include "effects/kparticles.h"
#include "runtime/bitmap.h"
#include "runtime/log.h"
#include "store/store.h"
#include "ui/garbage.h"
#include "ui/scroll_view.h"
#include "ui/ui.h"
#include "ui/util.h"

namespace zv {
namespace {

// Ten slots of 36 degrees make a full turn, so the slot count and both wheel angles have to change
// together.
constexpr int kWheelSlots = 10;
constexpr double kSlotGap = 10;
constexpr double kCatWheelAngle = 36;
constexpr double kColorWheelAngle = -36;
constexpr double kIdleHintMs = 7000;
constexpr int kIdleHintPulses = 14;
constexpr std::uint32_t kCatPointerSparkle = 16763955;  // FFCC33

// One slot of the strip: an item and its colour variants (one key for an item without any).
struct StripItem {
    // The item's index in the doll's tree, not its place in the strip; thumbnails are named and
    // looked up by it.
    int index = 0;
    // In variant order, so the first key is the one the thumbnail shows. stripItems drops entries
    // without keys, and callers use front() unchecked on that ground.
    std::vector<std::string> variants;
    // Tells a group with a single colour from a plain item, which also has one key.
    bool colourGroup = false;
};

// The items of a category in ascending item index, so the strip follows the art's label order.
std::vector<StripItem> stripItems(const Doll& doll, const std::string& category) {
    std::vector<StripItem> items;
    auto tree = doll.item_tree.find(category);
    // An unknown category gives an empty strip, not an error.
    if (tree == doll.item_tree.end()) return items;
    for (const auto& [index, entry] : tree->second) {
        StripItem item;
        item.index = index;
        item.colourGroup = entry.isColorGroup();
        if (item.colourGroup) {
            for (const auto& [variant, key] : entry.variants)
                item.variants.push_back(key);
        } else {
            item.variants.push_back(entry.key);
        }
        if (!item.variants.empty()) items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(),
              [](const StripItem& a, const StripItem& b) { return a.index < b.index; });
    return items;
}

// The pointer leads into the given vector, so callers keep that vector in a local variable for as
// long as they use the item.
const StripItem* findItem(const std::vector<StripItem>& items, int index) {
    for (const auto& item : items)
        if (item.index == index) return &item;
    return nullptr;
}

// A null parent, or one that holds no children, gives nullptr, so lookups can be chained without a
// test after each step.
std::shared_ptr<zr::Clip> clipChild(const zr::DisplayObject* parent, const std::string& name) {
    auto* c = dynamic_cast<const zr::Container*>(parent);
    return c ? zr::as<zr::Clip>(c->childByName(name)) : nullptr;
}

std::shared_ptr<zr::DisplayObject> child(const zr::DisplayObject* parent, const std::string& name) {
    auto* c = dynamic_cast<const zr::Container*>(parent);
    return c ? c->childByName(name) : nullptr;
}

// The library's template of that name, copied and made visible; nullptr when the art lacks it.
std::shared_ptr<zr::DisplayObject> copyFromLibrary(const std::string& name) {
    auto template_ = child(UI::getLibrary().get(), name);
    if (!template_) return nullptr;
    // A copy is needed because one template can serve several slots at once, and a display object
    // has a single parent.
    auto copy = Util::duplicateDisplay(*template_);
    if (copy) copy->setVisible(true);
    return copy;
}

// Every pixel takes the key's colour and keeps its transparency; a key without one paints black.
void paintSolid(zr::DisplayObject& o, const std::string& colour) {
    // The text is checked before the conversion, since std::stoul throws on text that is no
    // number. "FFCC33" becomes 16763955.
    std::uint32_t rgb = 0;
    if (colour.size() == 6 &&
        colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        rgb = static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16));
    o.setColorTransform(zr::ColorTransform::solidTint(zr::Color::fromRgb(rgb)));
}

}  // namespace

// Without a step record the count is 0, and onSelectCat stops on that.
int KScene::categoryCount() const {
    return meta ? static_cast<int>(meta->categories().size()) : 0;
}

// The pointer is owned by the doll's item_dic and is meant for use within the call, not for
// keeping.
const ItemCategory* KScene::currentCategory() const {
    if (!curr_cat || !doll) return nullptr;
    auto it = doll->item_dic.find(*curr_cat);
    return it == doll->item_dic.end() ? nullptr : it->second.get();
}

// Sets up the bar in one pass and ends by selecting category 0, which fills the strip. Whatever it
// cannot work without raises a runtime_error; a missing icon or pointer merely leaves its place
// empty.
void KScene::parseItemBar(const std::shared_ptr<zr::Clip>& catWheel,
                          const std::shared_ptr<zr::Clip>& colorWheel,
                          const std::shared_ptr<zr::Clip>& strip) {
    Linker* screen = Linker::getInstance();
    if (!screen) throw std::runtime_error("no document clip");
    if (!meta) throw std::runtime_error("the screen has no step record");
    if (!doll) throw std::runtime_error("the screen has no doll");
    if (!catWheel || !colorWheel || !strip)
        throw std::runtime_error(std::string("the screen lacks ") + (!catWheel     ? "cat_wheel"
                                                                     : !colorWheel ? "color_wheel"
                                                                                   : "items_bar"));
    // A rental lasts for the day it was made: the marks and taps below read today's rentals.
    Store::checkRentList();
    // Kept before anything else is built, because hideColorBar and fillStrip, reached further
    // down, read these members.
    bar_cat = catWheel;
    bar_color = colorWheel;
    bar_items = strip;
    const CategoryTable categories = meta->categories();
    const int n = static_cast<int>(categories.size());
    if (n == 0) throw std::runtime_error("the step has no category");

    // The category wheel: ten slots showing the categories in turn.
    if (n > 1) {
        scrll_cat = ScrollViewWheel::create();
        // Inserted at the index of the wheel clip, so the view takes over its depth among the
        // screen's children.
        screen->addChildAt(scrll_cat, screen->childIndex(catWheel.get()));
        Garbage::pushDisplay(scrll_cat);
        for (int k = 0; k < kWheelSlots; ++k) {
            // The place is counted along the table, not read from its keys. With three categories
            // the slots show 0, 1, 2, 0, 1, 2, 0, 1, 2, 0.
            auto rec = std::next(categories.begin(), k % n)->second;
            auto slot = clipChild(catWheel.get(), "cc_" + std::to_string(k));
            auto icon = rec ? copyFromLibrary("icon_" + rec->name) : nullptr;
            if (!slot || !icon) continue;
            icon->setPosition(0, 0);
            // Each icon is turned to match its slot, with slot 1 upright: slot 0 gets -36 degrees,
            // slot 3 gets 72.
            icon->setRotation(kCatWheelAngle * k - kCatWheelAngle);
            slot->addChild(icon);
        }
        scrll_cat->setWheelObj(catWheel, kCatWheelAngle);
        Garbage::pushDisplay(catWheel);
        // The scene holds the wheel and the wheel holds the callback; a strong pointer here would
        // keep the scene alive through its own member.
        std::weak_ptr<KScene> weak = weak_from_this();
        scrll_cat->setCallback([weak](int slot) {
            if (auto self = weak.lock()) self->onSelectCat(slot);
        });
        // Slot n shows category 0 again, so the wheel can turn both ways from the start.
        if (n < kWheelSlots) scrll_cat->setPageIndex(n);
        UI::animRotate(catWheel, 5, 0.15, 5);
        catWheel->setVisible(true);
        if (auto pointer = UI::getObjByName("cat_pointer")) {
            if (auto mask = child(pointer.get(), "cat_wheel_pointer_mask")) {
                // The pointer's shimmer in the wheel's gold.
                ParticleParams params = ParticleParams::named("pointer");
                ParticleProfileOverride gold;
                gold.particleColorBase = kCatPointerSparkle;
                params.profiles.push_back(gold);
                KParticles::show(mask, params);
            }
            // The pointer lies over the wheel and must not catch its touches. Its children need
            // their own switch, as disabling the parent does not cover them.
            pointer->setMouseEnabled(false);
            if (auto* c = dynamic_cast<zr::Container*>(pointer.get())) c->setMouseChildren(false);
            UI::animRotate(child(pointer.get(), "arrow"), 10, 0.15, 5);
        }
    } else {
        // A single category leaves nothing to choose, so no wheel view is made and the screen is
        // told through its hook.
        catWheel->setVisible(false);
        onHideCatBar();
    }

    // The colour wheel, hidden until an item with several colours is chosen.
    scrll_col = ScrollViewWheel::create();
    screen->addChildAt(scrll_col, screen->childIndex(colorWheel.get()));
    Garbage::pushDisplay(scrll_col);
    scrll_col->setWheelObj(colorWheel, kColorWheelAngle);
    Garbage::pushDisplay(colorWheel);
    {
        std::weak_ptr<KScene> weak = weak_from_this();
        scrll_col->setCallback([weak](int slot) {
            if (auto self = weak.lock()) self->onSelectColor(slot);
        });
    }
    // Hides through the common method, so the screen's hook runs for the starting state too.
    hideColorBar();

    // The strip, in a scroll view as wide as the screen.
    scrll_items = ScrollView::create();
    screen->addChildAt(scrll_items, screen->childIndex(strip.get()));
    Garbage::pushDisplay(scrll_items);
    scrll_items->showVerticalScrollBar = false;
    // The view takes the strip's place on the screen. This must come before the strip is moved to
    // 0, 0 inside the view, or the place is lost.
    scrll_items->setPosition(strip->x(), strip->y());
    scrll_items->bounceVertical = false;
    const SizeInt window(Linker::screenWidth, strip->height());
    scrll_items->setViewportSize(window);
    scrll_items->content().addChild(strip);
    strip->setPosition(0, 0);
    Garbage::pushDisplay(strip);
    // A first size; fillStrip replaces the width once the thumbnails are measured and keeps this
    // height.
    scrll_items->setContentSize(window);

    onSelectCat(0, false);
}

// Without reload it switches to the category at the given wheel slot. With reload it ignores the
// index and keeps the category and item, and just builds the strip again, as after a purchase.
void KScene::onSelectCat(int index, bool reload) {
    hideColorBar();
    const int n = categoryCount();
    if (n == 0 || !doll) return;
    if (!reload) {
        // Wraps any slot into range, negative ones too: with three categories, slot 7 gives 1 and
        // slot -1 gives 2.
        index = ((index % n) + n) % n;
        const CategoryTable categories = meta->categories();
        auto rec = std::next(categories.begin(), index)->second;
        // Several slots show the same category, so the wheel can stop on the one already chosen;
        // the strip then stays as it is.
        if (!rec || (curr_cat && *curr_cat == rec->name)) return;
        // Must run before curr_cat changes, because the hook is looked up through it.
        if (curr_cat) callFunction(curr_cat, "on_unselect");
        curr_cat = rec->name;
        // Forgetting the item makes the first tap in the new category put an item on instead of
        // taking one off.
        curr_item_idx = -1;
    }
    callFunction(curr_cat, "on_select");
    // The swatch's children are copied for the inner loop, since removing a picture may change the
    // list being walked. The map itself is emptied after the loop, not during it.
    for (auto& [key, o] : bar_items_objs) {
        // A texture thumbnail's picture gives its pixels back with the thumbnail.
        if (auto swatch = clipChild(o.get(), "item_mask_cnt"))
            for (const auto& kid : std::vector(swatch->children()))
                if (auto picture = zr::as<zr::Bitmap>(kid)) Garbage::removeBitmap(picture);
        Garbage::removeDisplay(o);
    }
    bar_items_objs.clear();
    fillStrip(reload);
}

// Lays the thumbnails out from left to right at one common scale. c counts the thumbnails really
// placed, so an item that fails leaves no gap.
void KScene::fillStrip(bool reload) {
    if (!curr_cat || !bar_items || !scrll_items) return;
    const std::string& category = *curr_cat;
    // Measured before the first thumbnail is added, because the strip's height would grow with its
    // content.
    const double h = bar_items->height();
    const double factor = Linker::content_scale_factor;
    double t = 0;
    zr::Rect b;
    int c = 0;
    for (const auto& item : stripItems(*doll, category)) {
        const std::string& key = item.variants.front();
        zr::Point maskOffset{0, 0};
        std::shared_ptr<zr::DisplayObject> m;
        try {
            m = buildThumbnail(category, key, b, maskOffset);
        } catch (const std::exception& e) {
            zr::Log::write("Item bar: no thumbnail for " + category + " " + key + ": " + e.what());
            continue;
        }
        // A box without height would make the scale below a division by zero.
        if (!m || b.height <= 0) continue;
        // The first usable thumbnail sets the scale for all: a strip height of 100, a factor of 1
        // and a box height of 50 give 2.
        if (t == 0) t = h / factor / b.height;
        bar_items->addChild(m);
        m->setScale(t);
        // With a box width of 40 and a scale of 2 the left edges fall at 10, 100 and 190. The
        // spacing counts on boxes of equal width within a category.
        const double left = kSlotGap + (b.width * t + kSlotGap) * c;
        // Takes the box's own offset out, so its corner and not the art's origin lands on the
        // edge: for b.x = -20, scale 2 and left 10, x becomes 50.
        m->setPosition(left - (b.x + maskOffset.x) * t, -(b.y + maskOffset.y) * t);

        if (Store::isPremium(key)) {
            const std::string code = Store::parseCode(key);
            const bool owned = Store::isPurchased(code) || Store::isRented(code);
            auto mark = Env::library().create(owned ? "flag_new" : "padlock");
            if (mark) {
                // The mark lies above the thumbnail, and a tap on it has to reach the thumbnail.
                mark->setMouseEnabled(false);
                if (auto* mc = dynamic_cast<zr::Container*>(mark.get()))
                    mc->setMouseChildren(false);
                bar_items->addChild(mark);
                mark->setPosition(left + b.width * t - mark->width() * t / 2, mark->height() / 2);
                // The suffix keeps the mark apart from its thumbnail, as "3lock" beside "3", while
                // both are removed together when the strip is emptied.
                bar_items_objs[std::to_string(item.index) + (owned ? "new" : "lock")] = mark;
            }
        }

        m->setName(std::to_string(item.index));
        bar_items_objs[std::to_string(item.index)] = m;
        std::weak_ptr<KScene> weak = weak_from_this();
        // The listener is attached to the thumbnail itself, so a strong pointer to it would keep
        // the thumbnail alive for good.
        std::weak_ptr<zr::DisplayObject> weakSlot = m;
        const int index = item.index;
        Garbage::prepareListener(*m, zr::ev::kClick, [weak, weakSlot, index](zr::Event&) {
            auto self = weak.lock();
            if (!self) return;
            try {
                self->onTapSlot(index, weakSlot.lock());
            } catch (const std::exception& e) {
                zr::Log::write(std::string("Item bar: the tap failed: ") + e.what());
            }
        });
        ++c;
    }
    // For three thumbnails 80 wide after scaling this is (80 + 10) * 3 + 10 = 280, times the
    // content factor.
    const SizeInt content(((b.width * t + kSlotGap) * c + kSlotGap) * factor,
                          scrll_items->contentSize().height);
    scrll_items->setContentSize(content);
    // A reload does not scroll back to the start, so the player stays near the item just dealt
    // with.
    if (!reload) scrll_items->setContentOffsetWithAdjustment(SizeInt(0, 0), true);
}

// Returns the picture for one item and writes its box, in the picture's own units, to b, from
// which fillStrip derives scale and position. It works on copies of the part, and uses the first
// that fits: a mask, a texture, a plain colour. Throws when a piece it needs is absent.
std::shared_ptr<zr::DisplayObject> KScene::buildThumbnail(const std::string& category,
                                                          const std::string& key, zr::Rect& b,
                                                          zr::Point& maskOffset) {
    auto recIt = doll->item_dic.find(category);
    if (recIt == doll->item_dic.end() || !recIt->second)
        throw std::runtime_error("the doll has no category " + category);
    const ItemCategory& rec = *recIt->second;
    const bool out = rec.extra_out.value_or(false);
    const bool tree = doll->fmt == "tree";
    const int frame = rec.frameOf(key).value_or(1);
    // Beside an extra-out part the helper clips carry its name, as in "lips_thumb_mask"; inside an
    // ordinary part they are plain "thumb_mask".
    const std::string prefix = out ? category + "_" : "";

    auto part = doll->getItemMC(category);
    if (!part) throw std::runtime_error("no part clip");
    const zr::DisplayObject* source = out ? part->parent() : part.get();
    if (!source) throw std::runtime_error("the part has no parent");
    auto m = zr::as<zr::Clip>(Util::duplicateDisplay(*source));
    if (!m) throw std::runtime_error("the part's art cannot be copied");

    // An extra-out part shows from its parent: the part itself and what belongs to it
    // ("lips_thumb_base", "lips_back", ...); the parent's other clips are hidden.
    std::shared_ptr<zr::Clip> inner;
    if (out) {
        // Set before the children are read, since the frame decides which children are present.
        m->gotoAndStop(1);
        for (const auto& kid : m->children()) {
            auto clip = zr::as<zr::Clip>(kid);
            if (!clip) continue;
            if (clip->name() == category) {
                inner = clip;
                clip->gotoAndStop(frame);
            } else if (clip->name().find(category + "_") == std::string::npos) {
                clip->setVisible(false);
            }
        }
        if (!inner) throw std::runtime_error("the part is missing from its parent's copy");
    } else {
        m->gotoAndStop(frame);
    }

    // The parent's copy may already contain the back part; otherwise the doll's own back part,
    // instance 0, is copied.
    std::shared_ptr<zr::Clip> back = out ? clipChild(m.get(), category + "_back") : nullptr;
    if (!back)
        if (auto dollBack = doll->getItemMC(category + "_back"))
            back = zr::as<zr::Clip>(Util::duplicateDisplay(*dollBack));

    if (auto base = child(m.get(), prefix + "thumb_base")) base->setVisible(true);
    auto mask = child(m.get(), prefix + "thumb_mask");

    if (back) {
        back->gotoAndStop(frame);
        if (!back->isDescendantOf(m.get())) {
            // The back part goes just below the mask, or on top when there is no mask.
            const int at = mask ? m->childIndex(mask.get()) : m->numChildren();
            if (tree) {
                const zr::DisplayObject& ref = inner ? *inner : *m;
                back->setScaleXY(ref.scaleX(), ref.scaleY());
                back->setRotation(ref.rotation());
                m->addChildAt(back, at);
                back->setPosition(inner ? inner->x() : 0, inner ? inner->y() : 0);
            } else {
                m->addChildAt(back, at);
                // Turns a position beside the part into one inside it: a back part at 130 and a
                // part at 100 give 30.
                back->setPosition(back->x() - m->x(), back->y() - m->y());
            }
        }
    }

    // 1. A copy of the part, cut out by its thumbnail mask.
    if (mask) {
        // With an extra-out part only the part itself is cut, so the base and the back part next
        // to it stay whole.
        if (inner)
            inner->setMask(mask);
        else
            m->setMask(mask);
        // The mask's box in m's space; its own offset is already in it, so none is added.
        b = mask->getBounds(m.get());
        maskOffset = {0, 0};
        return m;
    }

    auto frameArt = copyFromLibrary(category + "_item");
    auto swatch = frameArt ? clipChild(frameArt.get(), "item_mask_cnt") : nullptr;
    auto swatchMask = swatch ? child(swatch.get(), "item_mask") : nullptr;
    if (!frameArt || !swatch || !swatchMask)
        throw std::runtime_error("the library has no " + category + "_item with item_mask_cnt");
    // Measured before the picture goes in, as the picture is made larger than its opening and
    // could widen the box.
    b = frameArt->contentBounds();
    maskOffset = {0, 0};

    // 2. A crop of the part over its texture's rectangle, shown in the item frame.
    if (auto texture = child(m.get(), prefix + "thumb_texture")) {
        std::shared_ptr<zr::Bitmap> picture;
        // The texture of an extra-out part is a clip with frames of its own, so it is moved to the
        // item's frame and cropped by itself.
        if (inner) {
            if (auto textureClip = zr::as<zr::Clip>(texture)) textureClip->gotoAndStop(frame);
            picture = UI::crop(0, 0, texture->width(), texture->height(), *texture);
        } else {
            // The rectangle is read first and the texture hidden after that: parse gives it Erase
            // mode, so it would cut out the very pixels wanted here.
            const zr::Rect r = texture->boundsInParent();
            texture->setVisible(false);
            picture = UI::crop(r.x, r.y, r.width, r.height, *m);
        }
        // Also guards the divisions by width and height that follow.
        if (!picture || picture->width() <= 0 || picture->height() <= 0)
            throw std::runtime_error("the texture crop is empty");
        // The larger ratio makes the picture cover the opening both ways. An opening of 80 by 80
        // and a picture of 40 by 20 give ratios 2 and 4, so s is 4. Dividing by the swatch's scale
        // gives its size in its own units.
        const double s = std::max(swatch->width() / swatch->scaleX() / picture->width(),
                                  swatch->height() / swatch->scaleY() / picture->height());
        picture->setScale(1.2 * s);
        // The width and height now include the scale. In the example the picture is 192 by 96 and
        // moves by 19.2 and 9.6, which still leaves 86.4 to fill the 80 of height.
        picture->setPosition(-picture->width() / 10, -picture->height() / 10);
        swatch->addChild(picture);
        picture->setMask(swatchMask);
        // Registered so that its pixels can be released; onSelectCat hands it back when the strip
        // is emptied.
        Garbage::pushBitmap(picture);
        return frameArt;
    }

    // 3. A swatch of the item's colour.
    paintSolid(*swatchMask, Doll::getItemColor(key));
    return frameArt;
}

// Decides between wearing and buying: an ordinary, bought or rented item goes straight to
// onSelectItem, and any other opens the purchase first.
void KScene::onTapSlot(int index, const std::shared_ptr<zr::DisplayObject>& slot) {
    tmp_curr_item_idx = index;
    if (!curr_cat || !doll) return;
    const auto items = stripItems(*doll, *curr_cat);
    const StripItem* item = findItem(items, index);
    if (!item) return;
    // The first variant decides for the whole item, so its colours are not checked one by one.
    const std::string& key = item->variants.front();
    if (!Store::isPremium(key) || Store::isPurchasedByKey(key) || Store::isRentedByKey(key)) {
        onSelectItem(index, slot);
        return;
    }
    // The answer may arrive after the screen is gone, so the callback must not count on it or keep
    // it alive.
    std::weak_ptr<KScene> weak = weak_from_this();
    std::weak_ptr<zr::DisplayObject> weakSlot = slot;
    Store::buyThis(
        *curr_cat, Store::parseCode(key), [weak, weakSlot, index](const std::string& answer) {
            auto self = weak.lock();
            if (!self) return;
            // The strip is rebuilt first, so the item goes on from its new slot;
            // and it goes on whatever was selected before the purchase.
            self->onSelectCat(-1, true);
            // The strip is rebuilt for any answer, but only "1" goes on to put the item on.
            if (answer != "1") return;
            // Were the index still the current one, onSelectItem would take it for a second tap
            // and remove the item.
            self->curr_item_idx = -1;
            auto fresh = self->bar_items_objs.find(std::to_string(index));
            self->onSelectItem(
                index, fresh == self->bar_items_objs.end() ? weakSlot.lock() : fresh->second);
        });
}

void KScene::onSelectItem(int index, const std::shared_ptr<zr::DisplayObject>& slot) {
    (void)slot;
    const ItemCategory* rec = currentCategory();
    if (!rec || !doll) return;
    // For a colour group, onSelectColor below makes its own pair of these calls, so the two hooks
    // can run nested.
    beforeLookChange();
    if (index == curr_item_idx) {
        // A second tap takes the item off. Where the doll refuses, the index stays set and the
        // code below puts the item on again, a colour group in its first colour.
        if (doll->remove(*curr_cat, true)) {
            curr_item_idx = -1;
            hideColorBar();
        }
    } else {
        curr_item_idx = index;
    }
    if (curr_item_idx > -1) {
        const auto items = stripItems(*doll, *curr_cat);
        const StripItem* item = findItem(items, curr_item_idx);
        if (item && item->colourGroup) {
            if (item->variants.size() > 1)
                showColorBar();
            else
                hideColorBar();
            // Without this, onSelectColor(0) would return early if colour 0 was the last one
            // chosen.
            curr_color_idx = -1;
            onSelectColor(0);
        } else if (item) {
            hideColorBar();
            putOnDoll(item->variants.front());
        }
    }
    afterLookChange();
    scheduleIdleHint();
}

void KScene::putOnDoll(const std::string& key) {
    const ItemCategory* rec = currentCategory();
    if (!rec) return;
    // Starts at instance 0, where Doll::set clears the previous effects; the others then add
    // theirs. The hook runs once, after all instances are dressed.
    for (int k = 0; k < rec->instanceCount(); ++k)
        doll->set(*curr_cat, key, k);
    callFunction(curr_cat, "on_seted");
}

void KScene::scheduleIdleHint() {
    if (!doll) return;
    // The play count serves as a token: if it has changed when the timer fires, the player was
    // still dressing and no hint is shown. A colour picked on the wheel raises the count without
    // starting a new timer, so it cancels the hint.
    tkn = doll->scr_play_times;
    // Only the latest selection's check stays pending: the hint comes 7 s after the last one.
    if (auto pending = idle_check_.lock()) Garbage::removeTimer(pending);
    // A strong pointer on purpose of the callback: the scene stays alive while the timer holds it.
    auto self = shared_from_this();
    idle_check_ = Util::delayedFunctionCall(kIdleHintMs, [self] {
        if (!self->doll || self->tkn != self->doll->scr_play_times) return;
        self->tkn = 0;
        UI::animBtnHighlight(UI::getObjByName("_btn_next"), kIdleHintPulses);
    });
}

void KScene::onSelectColor(int index) {
    if (!curr_cat || !doll || curr_item_idx < 0) return;
    const auto items = stripItems(*doll, *curr_cat);
    const StripItem* item = findItem(items, curr_item_idx);
    if (!item || item->variants.empty()) return;
    const int m = static_cast<int>(item->variants.size());
    // The ten slots repeat the colours, so slot 4 of a three-colour item means colour 1.
    index = ((index % m) + m) % m;
    // Another slot of the same colour changes nothing, and skipping it avoids an extra play and
    // new sparkles.
    if (index == curr_color_idx) return;
    curr_color_idx = index;
    beforeLookChange();
    putOnDoll(item->variants[static_cast<std::size_t>(index)]);
    afterLookChange();
}

void KScene::showColorBar() {
    if (!bar_color || !curr_cat || !doll) return;
    const auto items = stripItems(*doll, *curr_cat);
    const StripItem* item = findItem(items, curr_item_idx);
    if (!item || item->variants.empty()) return;
    const int m = static_cast<int>(item->variants.size());
    for (int k = 0; k < kWheelSlots; ++k)
        if (auto slot = child(bar_color.get(), "wc_" + std::to_string(k)))
            paintSolid(*slot, Doll::getItemColor(item->variants[static_cast<std::size_t>(k % m)]));
    // Slot m shows variant 0; with ten or more variants slot 0 does.
    if (scrll_col) scrll_col->setPageIndex(m < kWheelSlots ? m : 0);
    bar_color->setVisible(true);
    onShowColorBar();
    UI::animRotate(bar_color, 2, 0.15, 5);
    auto pointer = UI::getObjByName("color_pointer");
    if (!pointer) return;
    // The sparkle is started once per scene; the wheel is shown again for many items, and each
    // show would otherwise add another effect.
    if (!color_pointer_lit_) {
        color_pointer_lit_ = true;
        if (auto mask = child(pointer.get(), "color_wheel_pointer_mask"))
            KParticles::show(mask, "pointer");
        pointer->setMouseEnabled(false);
        if (auto* c = dynamic_cast<zr::Container*>(pointer.get())) c->setMouseChildren(false);
    }
    UI::animRotate(child(pointer.get(), "arrow"), 2, 0.15, 5);
}

void KScene::hideColorBar() {
    // Can be called before the wheel is known. The hook runs on each call, even with the wheel
    // already hidden, so it has to bear repeats.
    if (bar_color) bar_color->setVisible(false);
    onHideColorBar();
}

}  // namespace zv
