/*
 * Works out, for each command of a draw list, the pixels it can touch and a signature of what it
 * would draw, along with the matching end of each group and one hash for the whole list. prepare()
 * handles the mask lists first, because a group's signature uses its mask's hash and its bounds
 * are cut to the mask's. Text bounds come from LayoutCache, which keeps layouts between calls
 * until sweep() finds them unused. rangeSignature() works on a list already prepared and hashes
 * part of it again relative to a chosen origin.
 */
#include "runtime/render/prepared_list.h"

#include <cmath>
#include <cstring>

#include "runtime/bitmap.h"
#include "runtime/shape.h"
#include "runtime/text/glyph_cache.h"

namespace zr::render {

// Layouts depend on the fonts they were made with, so another library empties the cache; passing
// the same one again keeps it.
void LayoutCache::useFonts(std::shared_ptr<text::FontLibrary> fonts) {
    if (fonts == fonts_) return;
    fonts_ = std::move(fonts);
    entries_.clear();
}

const text::TextLayout& LayoutCache::get(const TextField& field) {
    Entry& e = entries_[&field];
    // Generation 0 marks an entry that was just created. Otherwise the layout is redone only when
    // the field's change stamp has moved.
    if (e.generation == 0 || e.stamp != field.changeStamp()) {
        e.layout =
            fonts_ ? text::layoutText(field, field.contentBounds(), *fonts_) : text::TextLayout{};
        e.stamp = field.changeStamp();
    }
    // Marks the entry as used in this round, also on a cache hit, or the next sweep() would drop
    // it.
    e.generation = generation_;
    return e.layout;
}

// Removes layouts not requested since the previous sweep. An entry read in round 7 survives the
// sweep that ends round 7; if round 8 does not read it, 7 != 8 and the next sweep erases it. The
// counter has to advance after the erase, or every entry would look stale.
void LayoutCache::sweep() {
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.generation != generation_; });
    ++generation_;
}

namespace {

// Order-dependent: the running value is mixed into each step, so the same values added in another
// order normally give another result. Integers other than std::uint64_t need a cast, since a plain
// int would fit both add() overloads equally well.
struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void add(std::uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    }
    // Hashes the exact bits, so the slightest change counts, and 0.0 differs from -0.0.
    void add(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    // Covers identity only; changes behind the pointer have to enter through stamps or versions.
    void addPtr(const void* p) {
        add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
    }
    // Positions to 1/4096 pixel: finer motion cannot show, and whole-pixel moves of a parent
    // give children the same relative numbers.
    void addPosition(double v) {
        // 10.0001 * 4096 rounds to 40960, the same as for 10.0, while 10.5 gives 43008.
        add(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::llround(v * 4096.0))));
    }
};

void addColor(Hasher& h, const ColorTransform& c) {
    h.add(c.redMultiplier);
    h.add(c.greenMultiplier);
    h.add(c.blueMultiplier);
    h.add(c.alphaMultiplier);
    h.add(c.redOffset);
    h.add(c.greenOffset);
    h.add(c.blueOffset);
    h.add(c.alphaOffset);
}

// Hashes what decides the look of command i, with positions taken relative to (ox, oy). Needs
// p.list set and, for masked groups, p.masks already prepared.
std::uint64_t commandSignature(const PreparedList& p, int i, double ox, double oy,
                               const PrepareContext& ctx) {
    const DrawCommand& cmd = p.list->commands[static_cast<std::size_t>(i)];
    // The group's state is hashed at its BeginGroup. Callers still add this 0, so the place where
    // a group closes counts.
    if (cmd.op == DrawCommand::Op::EndGroup) return 0;
    Hasher h;
    h.addPtr(cmd.object);
    h.add(static_cast<std::uint64_t>(cmd.op));
    h.add(cmd.matrix.a);
    h.add(cmd.matrix.b);
    h.add(cmd.matrix.c);
    h.add(cmd.matrix.d);
    h.addPosition(cmd.matrix.tx - ox);
    h.addPosition(cmd.matrix.ty - oy);
    addColor(h, cmd.color);
    h.add(static_cast<std::uint64_t>(ctx.quality));
    h.add(static_cast<std::uint64_t>(cmd.clipped));
    if (cmd.clipped) {
        h.addPosition(cmd.clip.x - ox);
        h.addPosition(cmd.clip.y - oy);
        h.add(static_cast<std::uint64_t>(cmd.clip.width));
        h.add(static_cast<std::uint64_t>(cmd.clip.height));
    }
    switch (cmd.op) {
        case DrawCommand::Op::BeginGroup:
            h.add(static_cast<std::uint64_t>(cmd.blend));
            h.add(static_cast<std::uint64_t>(cmd.cache));
            h.add(static_cast<std::uint64_t>(cmd.layer));
            h.addPtr(cmd.mask);
            // Takes in the mask's whole content, so a change inside the mask changes the group's
            // signature too. An index out of range adds nothing.
            if (cmd.maskList >= 0 && cmd.maskList < static_cast<int>(p.masks.size()))
                h.add(p.masks[static_cast<std::size_t>(cmd.maskList)].hash);
            break;
        case DrawCommand::Op::Bitmap: {
            h.add(cmd.object->changeStamp());
            const auto& data = static_cast<const Bitmap*>(cmd.object)->bitmapData();
            h.addPtr(data.get());
            // The pixel data carries a version of its own, hashed beside the object's change
            // stamp.
            if (data) h.add(data->version());
            break;
        }
        case DrawCommand::Op::Shape: {
            h.add(cmd.object->changeStamp());
            for (const auto& sc : static_cast<const Shape*>(cmd.object)->graphics().commands()) {
                // Only sprites refer to images; other drawing commands are represented by the
                // shape's change stamp alone.
                if (const auto* s = std::get_if<DrawSprite>(&sc)) {
                    // The page this draw takes its pixels from (a finer one when magnified).
                    ImageSource* image = s->pick(cmd.matrix).image;
                    // A side effect of hashing: the image is marked as used at this tick, even if
                    // it is not loaded yet. Tick 0 leaves the mark alone.
                    if (image && ctx.tick) image->setLastUse(ctx.tick);
                    // An image that is not loaded adds nothing, so the signature changes once its
                    // pixels arrive.
                    if (image && image->loaded()) {
                        const auto& px = image->held();
                        h.addPtr(px.get());
                        if (px) h.add(px->version());
                    }
                }
            }
            break;
        }
        case DrawCommand::Op::Text:
            h.add(cmd.object->changeStamp());
            break;
        case DrawCommand::Op::EndGroup:
            break;
    }
    return h.h;
}

// Grows the rectangle on both sides: x 10 and width 20 with dx 0.5 become 9.5 and 21.
Rect expanded(const Rect& r, double dx, double dy) {
    return {r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
}

}  // namespace

// Bounds of one drawing command after its matrix, before any clip. Group commands get an empty
// rectangle, as their bounds are gathered in prepare().
IntRect leafBounds(const DrawCommand& cmd, LayoutCache* layouts) {
    const Matrix& m = cmd.matrix;
    switch (cmd.op) {
        case DrawCommand::Op::Bitmap: {
            const auto* b = static_cast<const Bitmap*>(cmd.object);
            const Rect r = b->contentBounds();
            if (r.isEmpty()) return {};
            // Filtering lets half a texel show beyond the picture's edge.
            return raster::roundOut(m.apply(expanded(r, b->pixelSize() / 2, b->pixelSize() / 2)),
                                    1);
        }
        case DrawCommand::Op::Shape: {
            Rect local;
            for (const auto& sc : static_cast<const Shape*>(cmd.object)->graphics().commands()) {
                std::visit(
                    [&](const auto& c) {
                        using T = std::decay_t<decltype(c)>;
                        if constexpr (std::is_same_v<T, FillRect>) {
                            local = local.united(c.rect);
                        } else if constexpr (std::is_same_v<T, FillRoundRect>) {
                            local = local.united(c.rect);
                        } else if constexpr (std::is_same_v<T, FillCircle>) {
                            local = local.united(Rect{c.center.x - c.radius, c.center.y - c.radius,
                                                      2 * c.radius, 2 * c.radius});
                        } else {
                            // Half a source texel in local units, for the filtered edge: 50 texels
                            // drawn 200 wide are 4 units each, so 2 are added per side. An empty
                            // source gives 0 instead of a division by zero.
                            const double hx =
                                c.source.width > 0 ? c.dest.width / c.source.width / 2 : 0;
                            const double hy =
                                c.source.height > 0 ? c.dest.height / c.source.height / 2 : 0;
                            local = local.united(expanded(c.dest, std::abs(hx), std::abs(hy)));
                        }
                    },
                    sc);
            }
            if (local.isEmpty()) return {};
            return raster::roundOut(m.apply(local), 1);
        }
        case DrawCommand::Op::Text: {
            const auto* t = static_cast<const TextField*>(cmd.object);
            Rect r = m.apply(t->contentBounds());
            // Glyphs may reach outside the field's box, so both areas are joined. Asking for the
            // layout also keeps it through the next sweep; without a cache only the box counts.
            if (layouts) r = r.united(text::inkBounds(layouts->get(*t), m));
            return raster::roundOut(r, 1);
        }
        default:
            return {};
    }
}

// Makes one pass with a stack of open groups, so nested groups are finished before the ones around
// them. out keeps a pointer to list, which must therefore outlive it.
void prepare(const DrawList& list, const PrepareContext& ctx, PreparedList& out) {
    out.list = &list;
    const int n = static_cast<int>(list.commands.size());
    out.masks.resize(list.masks.size());
    for (std::size_t i = 0; i < list.masks.size(); ++i)
        prepare(list.masks[i], ctx, out.masks[i]);
    // Resets results from an earlier use of out. groupEnd stays -1 for commands that are no group
    // and for groups that are not closed.
    out.bounds.assign(static_cast<std::size_t>(n), IntRect{});
    out.groupEnd.assign(static_cast<std::size_t>(n), -1);
    out.signature.assign(static_cast<std::size_t>(n), 0);
    std::vector<int>& open = out.openGroups;
    open.clear();
    Hasher all;
    for (int i = 0; i < n; ++i) {
        const DrawCommand& cmd = list.commands[static_cast<std::size_t>(i)];
        // Uses origin (0, 0), so stored signatures change when the content moves across the page.
        out.signature[i] = commandSignature(out, i, 0, 0, ctx);
        all.add(out.signature[i]);
        if (cmd.op == DrawCommand::Op::BeginGroup) {
            open.push_back(i);
            continue;
        }
        if (cmd.op == DrawCommand::Op::EndGroup) {
            // An end without an open group is skipped and keeps its empty bounds.
            if (open.empty()) continue;
            const int b = open.back();
            open.pop_back();
            out.groupEnd[b] = i;
            // By now this holds the union of the group's children, each added as it was finished.
            IntRect r = out.bounds[b];
            const DrawCommand& begin = list.commands[static_cast<std::size_t>(b)];
            // A mask limits what its group can show.
            if (begin.maskList >= 0 && begin.maskList < static_cast<int>(out.masks.size())) {
                IntRect mb;
                const PreparedList& mp = out.masks[static_cast<std::size_t>(begin.maskList)];
                // Joins the bounds of all the mask's commands, nested ones included, so the area
                // may be larger than what the mask really shows.
                for (const IntRect& x : mp.bounds)
                    mb = raster::unite(mb, x);
                r = raster::intersect(r, mb);
            }
            if (begin.clipped) r = raster::intersect(r, begin.clip);
            out.bounds[b] = r;
            // Begin and end carry the same final area, and the enclosing group receives it already
            // cut: children spanning 0 to 100 under a clip of 0 to 40 add only 0 to 40.
            out.bounds[i] = r;
            if (!open.empty()) out.bounds[open.back()] = raster::unite(out.bounds[open.back()], r);
            continue;
        }
        // A clip cuts what the command can change, so both its drawing and the regions it
        // dirties stay inside the window.
        IntRect r = leafBounds(cmd, ctx.layouts);
        if (cmd.clipped) r = raster::intersect(r, cmd.clip);
        out.bounds[i] = r;
        if (!open.empty()) out.bounds[open.back()] = raster::unite(out.bounds[open.back()], r);
    }
    // Added for each mask list, so one that no group refers to still affects the hash.
    for (const auto& m : out.masks)
        all.add(m.hash);
    out.hash = all.h;
}

// Covers begin up to but not including end. Signatures are computed anew because the stored ones
// are tied to origin (0, 0): if a parent moves from 100 to 103 and its child from 110 to 113,
// passing the parent's position as ox gives 10 both times. Like prepare(), it marks the images it
// meets as used.
std::uint64_t rangeSignature(const PreparedList& p, int begin, int end, double ox, double oy,
                             const PrepareContext& ctx) {
    Hasher h;
    for (int i = begin; i < end; ++i)
        h.add(commandSignature(p, i, ox, oy, ctx));
    return h.h;
}

}  // namespace zr::render
