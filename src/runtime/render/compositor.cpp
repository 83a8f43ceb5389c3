#include "runtime/render/compositor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "runtime/bitmap.h"
#include "runtime/draw_list.h"
#include "runtime/log.h"
#include "runtime/render/dirty_region.h"
#include "runtime/render/png.h"
#include "runtime/render/prepared_list.h"
#include "runtime/render/raster.h"
#include "runtime/render/sprite_hit.h"
#include "runtime/shape.h"
#include "runtime/text/glyph_cache.h"
#include "runtime/text/text_layout.h"

namespace zr {
namespace {

using raster::Surface;
using render::PreparedList;

// A frame that changes more than this share of its tiles is cheaper to draw whole.
constexpr double kFullRedrawShare = 0.6;
// Runs of still content are kept rasterised only once they have stayed still this many frames,
// so content that changes every other frame does not churn caches.
constexpr int kBandStillFrames = 3;
// A run of still content is cut into several kept pictures where taking in the next part would
// make its box more than this many times the box it had plus the part's own: parts that overlap
// (a bar and the thumbnails on it) count once.
constexpr std::int64_t kSparseRunShare = 3;
// Cached runs may hold at most this many frames' worth of pixels.
constexpr int kBandBudgetFrames = 4;
// Pictures prepared for turned or stretched drawing: what their entries may hold together, and
// for how many composed frames one stays after it was last drawn (a headless run composes only
// its shots: counted in frames, not time, what a walk draws once does not pile up).
constexpr std::size_t kQuadBudgetBytes = std::size_t(8) << 20;
constexpr std::uint64_t kQuadKeepFrames = 4;
// An outline alone (a few bytes a row) stays longer: a breathing figure's parts are redrawn
// through their outlines breath after breath, with still frames in between, and making one
// again scans every texel of the picture.
constexpr std::uint64_t kOutlineKeepFrames = 60;

std::size_t surfaceBytes(const raster::OwnedSurface& s) {
    return s.pixels.capacity() * sizeof(std::uint32_t);
}

struct CommandKey {
    const DisplayObject* object;
    int op;
    bool operator==(const CommandKey&) const = default;
};
struct CommandKeyHash {
    std::size_t operator()(const CommandKey& k) const {
        return std::hash<const void*>()(k.object) * 31u + static_cast<std::size_t>(k.op);
    }
};

// One clock for every compositor of the process: pictures drawn by any of them (the stage's,
// or a passing draw() into a pixel buffer) are stamped with a value that only grows, so the art
// loader can tell which atlas pages have gone unused for a while.
std::uint64_t nextRenderTick() {
    static std::uint64_t tick = 0;
    return ++tick;
}

bool isInteger(double v, int& out);

// A bitmap drawn 1:1 at whole pixels with no colour change: drawing it is a plain copy.
bool isPlainCopy(const DrawCommand& c) {
    int dx, dy;
    return c.op == DrawCommand::Op::Bitmap && c.color.isIdentity() && c.matrix.a == 1 &&
           c.matrix.b == 0 && c.matrix.c == 0 && c.matrix.d == 1 && isInteger(c.matrix.tx, dx) &&
           isInteger(c.matrix.ty, dy) && static_cast<const Bitmap*>(c.object)->pixelSize() == 1;
}

bool isInteger(double v, int& out) {
    const double r = std::round(v);
    if (std::abs(v - r) > 1e-6 || std::abs(r) > 1e8) return false;
    out = static_cast<int>(r);
    return true;
}

// What a list of commands drew last time, command by command, to tell what changed.
struct ChangeTracker {
    struct Entry {
        std::uint64_t signature = 0;
        IntRect bounds;
        int order = 0;
        std::uint64_t seen = 0;
    };
    std::unordered_map<CommandKey, Entry, CommandKeyHash> previous;
    std::uint64_t seen = 0;

    // Adds to `dirty` (at an offset of (dx, dy)) where this list's pixels differ from the
    // previous call's, and marks the changed commands in `changed` (when given).
    void track(const DrawList& list, const PreparedList& p, render::DirtyRegion& dirty,
               std::vector<char>* changed, int dx = 0, int dy = 0) {
        const int n = p.size();
        if (changed) changed->assign(static_cast<std::size_t>(n), 0);
        auto add = [&](IntRect r) {
            r.x += dx;
            r.y += dy;
            dirty.add(r);
        };
        const std::uint64_t now = ++seen;
        int maxOrder = -1;
        for (int i = 0; i < n; ++i) {
            const DrawCommand& c = list.commands[static_cast<std::size_t>(i)];
            if (c.op == DrawCommand::Op::EndGroup) continue;
            const IntRect& b = p.bounds[static_cast<std::size_t>(i)];
            auto it = previous.find({c.object, static_cast<int>(c.op)});
            if (it == previous.end() || it->second.seen == now) {
                if (changed) (*changed)[i] = 1;
                add(b);
                continue;
            }
            Entry& e = it->second;
            e.seen = now;
            // Drawn in a different order relative to what came before it: where they overlap,
            // the stacking changed.
            const bool reordered = e.order < maxOrder;
            maxOrder = std::max(maxOrder, e.order);
            if (e.signature != p.signature[static_cast<std::size_t>(i)] || reordered ||
                !(e.bounds == b)) {
                if (changed) (*changed)[i] = 1;
                add(b);
                add(e.bounds);
            }
        }
        for (const auto& [key, e] : previous)
            if (e.seen != now) add(e.bounds);
        // Entries of what is gone are dropped, the others rewritten in place: only what
        // appeared this time costs a new entry.
        std::erase_if(previous, [now](const auto& kv) { return kv.second.seen != now; });
        for (int i = 0; i < n; ++i) {
            const DrawCommand& c = list.commands[static_cast<std::size_t>(i)];
            if (c.op == DrawCommand::Op::EndGroup) continue;
            previous[{c.object, static_cast<int>(c.op)}] =
                Entry{p.signature[static_cast<std::size_t>(i)],
                      p.bounds[static_cast<std::size_t>(i)], i, 0};
        }
    }
};

// A transform moved onto a fine grid (1/2^32 for the axes, 1/2^20 pixel for the offset), so
// that the same placement reached through different products of matrices is the very same
// numbers: a layer's content keeps its signatures and pixel bounds frame after frame.
Matrix snapped(const Matrix& m) {
    auto snap = [](double v, double q) { return std::round(v * q) / q; };
    constexpr double kAxis = 4294967296.0, kOffset = 1048576.0;
    return {snap(m.a, kAxis), snap(m.b, kAxis),    snap(m.c, kAxis),
            snap(m.d, kAxis), snap(m.tx, kOffset), snap(m.ty, kOffset)};
}

// Copies a draw list with every placement mapped by m (masks included).
void rebaseList(const DrawList& from, const Matrix& m, DrawList& to) {
    to.commands = from.commands;
    for (DrawCommand& c : to.commands) {
        c.matrix = snapped(m * c.matrix);
        c.maskMatrix = snapped(m * c.maskMatrix);
    }
    to.masks.resize(from.masks.size());
    for (std::size_t k = 0; k < from.masks.size(); ++k)
        rebaseList(from.masks[k], m, to.masks[k]);
}

// How much a transform stretches: the lengths of its axes, smaller and larger.
std::pair<double, double> axisScales(const Matrix& m) {
    const double u = std::hypot(m.a, m.b), v = std::hypot(m.c, m.d);
    return {std::min(u, v), std::max(u, v)};
}

// The space a layer keeps its pixels in ("layer space"), from the layer's present placement
// alone, so that the layer holds the same pixels whatever frames were drawn before: its
// parent's placement, where the object's own transform is the identity. The own transform (a
// breath, a small move or turn) is applied when the layer is drawn; at rest the layer lands
// pixel for pixel where the subtree would. An own transform that stretches by more than a
// fifth would blur if resampled: its stretch and turn then go into the layer's space as well
// (the layer is drawn anew whenever they change), and only its offset is applied.
Matrix layerSpace(const DrawCommand& group) {
    const Matrix& own = group.ownMatrix;
    const auto [lo, hi] = axisScales(own);
    const bool near = lo >= 0.8 && hi <= 1.25;
    return snapped(near ? group.parentMatrix
                        : group.parentMatrix * Matrix{own.a, own.b, own.c, own.d, 0, 0});
}

}  // namespace

struct Compositor::State {
    render::LayoutCache layouts;
    std::shared_ptr<text::FontLibrary> ownFonts;
    DrawList list;
    PreparedList prepared;
    render::DirtyRegion dirty;

    // What the previous frame drew, command by command.
    ChangeTracker previous;
    // Per-frame scratch kept between frames, so that a frame of the same content allocates
    // nothing.
    std::vector<char> changed;
    const PixelBuffer* target = nullptr;
    std::uint64_t targetVersion = 0;
    int targetWidth = 0, targetHeight = 0;
    RenderQuality quality = RenderQuality::High;
    bool havePrevious = false;
    std::uint64_t frame = 0;

    // Runs of still top-level content, rasterised.
    struct Band {
        raster::OwnedSurface pixels;
        IntRect opaque;  // the longest stretch of rows opaque across the whole picture
        bool built = false;
        int stillFrames = 0;
        std::uint64_t lastSeen = 0;
    };
    std::unordered_map<std::uint64_t, Band> bands;
    // A stretch of the top-level commands: either a kept picture of still content or commands
    // to draw as they are.
    struct Segment {
        int begin = 0, end = 0;
        Band* band = nullptr;  // built picture of the stretch, when there is one
    };
    std::vector<Segment> plan;
    std::vector<IntRect> rects;

    // Subtrees that asked to be kept rasterised.
    struct GroupCache {
        raster::OwnedSurface pixels;
        bool built = false;
        std::uint64_t key = 0;
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        std::uint64_t lastUsed = 0;   // render tick of the last frame that drew it
        std::uint64_t lastFrame = 0;  // that frame's number for this compositor
    };
    std::unordered_map<const DisplayObject*, GroupCache> groups;
    // Subtrees kept as layers (cacheAsLayer): their content drawn in layer space (see
    // layerSpace), kept up to date region by region, and drawn into frames through the group's
    // transform from there.
    struct LayerCache {
        raster::OwnedSurface pixels;
        bool built = false;
        bool usable = false;  // this frame: drawn from the layer (else as a plain group)
        Matrix origin;        // the group's own space to layer space
        DrawList list;        // this frame's content, placed in layer space
        PreparedList prepared;
        ChangeTracker tracker;
        render::DirtyRegion dirty;
        std::vector<IntRect> rects;
        // A long stretch of opaque pixels in each row of the layer (surface columns): the
        // longest when the row was last looked at whole.
        std::vector<raster::Span> opaque;
        std::uint64_t lastUsed = 0, lastFrame = 0;
    };
    std::unordered_map<const DisplayObject*, LayerCache> layers;
    // This frame's layers that are top-level stretches of their own, and where each paints
    // opaque pixels into the frame: what lies beneath there (the background's kept picture, a
    // layer lower down) is painted over, so it need not be drawn.
    struct Occluder {
        int segment = 0;  // its place in `plan`
        const DisplayObject* object = nullptr;
        bool solid = false;  // drawn as it is (no colour, mask or blend), rows only
        int y0 = 0;          // the frame row of rows[0]
        std::vector<raster::Span> rows;
        raster::Span at(int y) const {
            return solid && y >= y0 && y < y0 + static_cast<int>(rows.size())
                       ? rows[static_cast<std::size_t>(y - y0)]
                       : raster::Span{};
        }
    };
    std::vector<Occluder> occluders;  // the first liveOccluders are this frame's (kept storage)
    std::size_t liveOccluders = 0;
    std::vector<raster::Span> coverRows;  // scratch of coverAbove
    std::uint64_t frameNumber = 0;
    // Bytes every kept picture (runs and subtrees) may hold together, and what they hold.
    std::size_t keptBudget = Compositor::kDefaultKeptPictureBudget;
    bool budgetSet = false;  // by setKeptPictureBudget, else it follows the target's size
    std::size_t keptBytes = 0;

    // What the kept pictures hold now.
    std::size_t heldBytes() const {
        std::size_t bytes = 0;
        for (const auto& [key, band] : bands)
            bytes += surfaceBytes(band.pixels);
        for (const auto& [object, group] : groups)
            bytes += surfaceBytes(group.pixels);
        for (const auto& [object, layer] : layers)
            bytes += surfaceBytes(layer.pixels);
        return bytes;
    }

    // Pictures drawn turned, prepared for the quad kernels (raster::QuadPicture): made once,
    // kept while they are drawn and their pixels stay the same.
    struct QuadKey {
        const PixelBuffer* pixels;
        IntRect region;
        bool operator==(const QuadKey&) const = default;
    };
    struct QuadKeyHash {
        std::size_t operator()(const QuadKey& k) const {
            std::size_t h = std::hash<const void*>()(k.pixels);
            for (int v : {k.region.x, k.region.y, k.region.width, k.region.height})
                h = h * 1000003u ^ static_cast<std::size_t>(v);
            return h;
        }
    };
    struct Quads {
        std::weak_ptr<PixelBuffer> owner;  // the very buffer (not another at the same address)
        std::uint64_t version = 0;
        bool built = false;  // else only seen, in firstFrame
        std::uint64_t firstFrame = 0, lastFrame = 0;
        // Since when (render tick) the buffer has held other pixels than those prepared.
        std::uint64_t changedVersion = 0, changedTick = 0;
        raster::QuadPicture picture;
    };
    std::unordered_map<QuadKey, Quads, QuadKeyHash> quads;
    std::size_t quadBytes = 0;

    std::vector<std::unique_ptr<raster::OwnedSurface>> pool;
    std::size_t poolDepth = 0;

    raster::OwnedSurface& acquire(const IntRect& area) {
        if (poolDepth == pool.size()) pool.push_back(std::make_unique<raster::OwnedSurface>());
        raster::OwnedSurface& s = *pool[poolDepth++];
        s.reset(area);
        return s;
    }
    void release() { --poolDepth; }
};

namespace {

// Executes prepared commands into a surface, inside a clip.
class Executor {
  public:
    Executor(Compositor::State& st, RenderStats& stats, RenderQuality quality,
             std::uint64_t counter, bool useGroupCaches, IntRect frame)
        : st_(st),
          stats_(stats),
          quality_(quality),
          counter_(counter),
          useGroupCaches_(useGroupCaches),
          frame_(frame) {
        ctx_.quality = quality;
        ctx_.layouts = &st.layouts;
    }

    void run(const PreparedList& p, int begin, int end, const Surface& dst, const IntRect& clip) {
        const auto& cmds = p.list->commands;
        for (int i = begin; i < end;) {
            const DrawCommand& c = cmds[static_cast<std::size_t>(i)];
            const IntRect area = raster::intersect(clip, p.bounds[static_cast<std::size_t>(i)]);
            if (c.op == DrawCommand::Op::BeginGroup) {
                const int e = p.groupEnd[static_cast<std::size_t>(i)];
                if (e < 0) return;  // unbalanced list: nothing sensible to draw
                if (!area.isEmpty()) group(p, i, e, dst, area);
                i = e + 1;
                continue;
            }
            if (c.op != DrawCommand::Op::EndGroup && !area.isEmpty()) leaf(c, dst, area);
            ++i;
        }
    }

  private:
    raster::Filter filterFor(bool smoothing) const {
        return quality_ == RenderQuality::High && smoothing ? raster::Filter::Bilinear
                                                            : raster::Filter::Nearest;
    }

    void leaf(const DrawCommand& c, const Surface& dst, const IntRect& clip) {
        const raster::PixelColor color(c.color);
        if (color.invisible()) return;
        switch (c.op) {
            case DrawCommand::Op::Bitmap: {
                const auto* b = static_cast<const Bitmap*>(c.object);
                const auto& data = b->bitmapData();
                if (!data || data->disposed()) return;
                raster::Image im{data->data(), data->width(), data->rect()};
                const double ps = b->pixelSize();
                const raster::Filter filter = filterFor(b->smoothing());
                const Matrix toDevice = c.matrix * Matrix::scaling(ps, ps);
                if (filter == raster::Filter::Bilinear && raster::drawsThroughQuads(toDevice))
                    im.quads = quadsFor(data, im, true, raster::drawsFromEntries(toDevice));
                raster::drawImage(dst, clip, im, toDevice, color, filter);
                break;
            }
            case DrawCommand::Op::Shape:
                shape(static_cast<const Shape&>(*c.object), c.matrix, color, dst, clip);
                break;
            case DrawCommand::Op::Text: {
                const auto& field = static_cast<const TextField&>(*c.object);
                const text::TextLayout& layout = st_.layouts.get(field);
                text::drawText(dst, clip, layout, c.matrix,
                               color.applyToColor(field.format().color));
                break;
            }
            default:
                break;
        }
    }

    void shape(const Shape& s, const Matrix& m, const raster::PixelColor& color, const Surface& dst,
               const IntRect& clip) {
        for (const auto& sc : s.graphics().commands()) {
            std::visit(
                [&](const auto& g) {
                    using T = std::decay_t<decltype(g)>;
                    if constexpr (std::is_same_v<T, FillRect>) {
                        raster::fillRect(dst, clip, g.rect, m, color.applyToColor(g.color));
                    } else if constexpr (std::is_same_v<T, FillRoundRect>) {
                        raster::fillRoundRect(dst, clip, g.rect, g.radius, m,
                                              color.applyToColor(g.color));
                    } else if constexpr (std::is_same_v<T, FillCircle>) {
                        raster::fillCircle(dst, clip, g.center, g.radius, m,
                                           color.applyToColor(g.color));
                    } else {
                        sprite(g, m, color, dst, clip);
                    }
                },
                sc);
        }
    }

    void sprite(const DrawSprite& s, const Matrix& m, const raster::PixelColor& color,
                const Surface& dst, const IntRect& clip) {
        if (!s.image || s.source.isEmpty()) return;
        // Magnified enough, the sprite draws from a finer page of the same picture; when that
        // page cannot be loaded, from its own.
        const DrawSprite::Pick pick = s.pick(m);
        if (!spriteFrom(*pick.image, pick.source, s.dest, m, color, dst, clip) &&
            pick.image != s.image.get())
            spriteFrom(*s.image, s.source, s.dest, m, color, dst, clip);
    }

    // Draws `src` of `image` onto `dest` (local units); false when the pixels could not be had.
    bool spriteFrom(ImageSource& image, const IntRect& src, const Rect& dest, const Matrix& m,
                    const raster::PixelColor& color, const Surface& dst, const IntRect& clip) {
        image.setLastUse(counter_);
        const double sx = dest.width / src.width, sy = dest.height / src.height;
        const Matrix imageToLocal{sx, 0, 0, sy, dest.x - src.x * sx, dest.y - src.y * sy};
        // Only the part of the picture that lands inside the clip is loaded (with a pixel or
        // two around it for filtering): a picture half off the screen, or redrawn in a small
        // changed region, decodes no more of its page than is seen (unless it is drawn
        // stretched or turned frame after frame: then it is loaded whole once, below).
        const Matrix toImage = (m * imageToLocal).inverted();
        const Rect clipRect{double(clip.x) - 2, double(clip.y) - 2, double(clip.width) + 4,
                            double(clip.height) + 4};
        const Rect source{double(src.x), double(src.y), double(src.width), double(src.height)};
        const Rect inside = toImage.apply(clipRect).intersected(source);
        const IntRect seen = raster::intersect(src, raster::roundOut(inside, 2));
        if (seen.isEmpty()) return true;
        const Matrix toDevice = m * imageToLocal;
        const bool throughQuads =
            filterFor(true) == raster::Filter::Bilinear && raster::drawsThroughQuads(toDevice);
        const std::shared_ptr<PixelBuffer>* px = &image.pixels(seen);
        if (!*px || (*px)->disposed()) return false;
        const IntRect region = raster::intersect(src, (*px)->rect());
        if (region.isEmpty()) return true;
        // Prepared only once the whole sprite has been loaded (a page loads what is seen). A
        // sprite drawn stretched or turned again, but only ever in part since its first frame
        // (a breathing layer redrawn where the lips move), is loaded whole for that, once.
        bool whole = seen == src;
        const bool entries = raster::drawsFromEntries(toDevice);
        if (throughQuads && !whole && awaitsPreparing(*px, region, entries)) {
            px = &image.pixels(src);
            if (!*px || (*px)->disposed()) return false;
            whole = true;
        }
        raster::Image im{(*px)->data(), (*px)->width(), region};
        if (throughQuads) im.quads = quadsFor(*px, im, whole, entries);
        raster::drawImage(dst, clip, im, toDevice, color, filterFor(true));
        return true;
    }

    // Whether the picture was drawn through its prepared form before and is still waiting
    // for it to be made.
    bool awaitsPreparing(const std::shared_ptr<PixelBuffer>& px, const IntRect& region,
                         bool entries) const {
        if (!raster::QuadPicture::fits(region, entries)) return false;
        const auto it = st_.quads.find(Compositor::State::QuadKey{px.get(), region});
        return it != st_.quads.end() && !it->second.built;
    }

    // The prepared form of a picture drawn turned (with its entries) or stretched (its
    // outline alone); nullptr to draw it without. A picture is prepared the second frame it is
    // drawn in (one drawn once, into a kept picture say, is not worth it; a compositor that
    // only draws pictures never prepares), when `loaded` (all of its region is there) and the
    // budget has room for its entries.
    const raster::QuadPicture* quadsFor(const std::shared_ptr<PixelBuffer>& px,
                                        const raster::Image& im, bool loaded, bool entries) {
        if (!raster::QuadPicture::fits(im.region, entries)) return nullptr;
        const Compositor::State::QuadKey key{px.get(), im.region};
        auto it = st_.quads.find(key);
        if (it == st_.quads.end()) {
            auto& q = st_.quads[key];
            q.firstFrame = q.lastFrame = st_.frameNumber;
            return nullptr;
        }
        auto& q = it->second;
        const bool same = q.built && !q.owner.owner_before(px) && !px.owner_before(q.owner);
        q.lastFrame = st_.frameNumber;
        const bool enough = !entries || q.picture.hasEntries();
        if (same && q.version == px->version() && enough) return &q.picture;
        if (!loaded) return nullptr;
        if (!q.built) {
            if (q.firstFrame == st_.frameNumber) return nullptr;
        } else if (same && q.version != px->version()) {
            // Its pixels changed: made again once they have stayed so since an earlier
            // drawing, so that a picture redrawn every frame is not prepared every frame.
            if (q.changedVersion != px->version()) {
                q.changedVersion = px->version();
                q.changedTick = counter_;
                return nullptr;
            }
            if (q.changedTick == counter_) return nullptr;
        }
        // Made (again) in the same storage, with its entries when they were ever wanted.
        const bool withEntries = entries || q.picture.hasEntries();
        const std::size_t entryBytes = withEntries ? (std::size_t(im.region.width) + 1) *
                                                         (std::size_t(im.region.height) + 1) * 4 *
                                                         sizeof(std::uint32_t)
                                                   : 0;
        if (st_.quadBytes - q.picture.bytes() + entryBytes > kQuadBudgetBytes) return nullptr;
        st_.quadBytes -= q.picture.bytes();
        q.owner = px;
        q.version = px->version();
        if (!raster::prepareQuads(q.picture, im, withEntries)) {
            st_.quads.erase(key);  // cannot be prepared: no entry
            return nullptr;
        }
        q.built = true;
        st_.quadBytes += q.picture.bytes();
        return &q.picture;
    }

    void group(const PreparedList& p, int i, int e, const Surface& dst, const IntRect& area) {
        const DrawCommand& b = p.list->commands[static_cast<std::size_t>(i)];
        const raster::PixelColor color(b.color);
        if (color.invisible()) return;
        if (b.layer && useGroupCaches_ && drawLayer(p, i, e, dst, area, color)) return;
        Surface content;
        bool pooled = false;
        if (b.cache && useGroupCaches_) content = cached(p, i, e);
        if (!content.px) {
            raster::OwnedSurface& tmp = st_.acquire(area);
            pooled = true;
            run(p, i + 1, e, tmp.surface, area);
            content = tmp.surface;
        }
        const Surface* mask = nullptr;
        bool maskPooled = false;
        if (b.maskList >= 0 && b.maskList < static_cast<int>(p.masks.size())) {
            const PreparedList& mp = p.masks[static_cast<std::size_t>(b.maskList)];
            raster::OwnedSurface& m = st_.acquire(area);
            maskPooled = true;
            run(mp, 0, mp.size(), m.surface, area);
            mask = &m.surface;
        }
        raster::composite(
            dst, area, content, color, mask,
            b.blend == BlendMode::Erase ? raster::Composite::Erase : raster::Composite::Over);
        if (maskPooled) st_.release();
        if (pooled) st_.release();
    }

    // Draws a subtree kept as a layer through the transform from layer space to the frame;
    // false when it has to be drawn as a plain group instead.
    bool drawLayer(const PreparedList& p, int i, int e, const Surface& dst, const IntRect& area,
                   const raster::PixelColor& color) {
        const DrawCommand& b = p.list->commands[static_cast<std::size_t>(i)];
        auto& lc = st_.layers[b.object];
        if (lc.lastUsed != counter_) updateLayer(p, i, e, lc);
        if (!lc.usable) return false;
        const Surface& s = lc.pixels.surface;
        const Matrix toDevice = layerToDevice(b, lc);
        const raster::Image im{s.px, s.stride, {0, 0, s.area.width, s.area.height}};
        const raster::Filter filter = filterFor(true);
        if (b.maskList < 0 && b.blend == BlendMode::Normal) {
            // Where a layer drawn later paints opaque pixels, this one need not be drawn.
            const raster::Covered* covered = nullptr;
            raster::Covered cover;
            for (std::size_t k = 0; k < st_.liveOccluders; ++k) {
                const auto& o = st_.occluders[k];
                if (o.object == b.object && coverAbove(o.segment, area, cover)) covered = &cover;
            }
            raster::drawImage(dst, area, im, toDevice, color, filter, covered);
            return true;
        }
        // A mask or an eraser combines the group's pixels as a whole: place the layer first.
        raster::OwnedSurface& tmp = st_.acquire(area);
        raster::drawImage(tmp.surface, area, im, toDevice, raster::PixelColor{}, filter);
        const Surface* mask = nullptr;
        bool maskPooled = false;
        if (b.maskList >= 0 && b.maskList < static_cast<int>(p.masks.size())) {
            const PreparedList& mp = p.masks[static_cast<std::size_t>(b.maskList)];
            raster::OwnedSurface& m = st_.acquire(area);
            maskPooled = true;
            run(mp, 0, mp.size(), m.surface, area);
            mask = &m.surface;
        }
        raster::composite(
            dst, area, tmp.surface, color, mask,
            b.blend == BlendMode::Erase ? raster::Composite::Erase : raster::Composite::Over);
        if (maskPooled) st_.release();
        st_.release();
        return true;
    }

  public:
    // Layer space, as placed in the surface of the layer's pixels, to the frame.
    static Matrix layerToDevice(const DrawCommand& b, const Compositor::State::LayerCache& lc) {
        const Surface& s = lc.pixels.surface;
        return snapped(b.matrix * lc.origin.inverted() *
                       Matrix::translation(double(s.area.x), double(s.area.y)));
    }

    // Brings the layer of the group at i up to date and finds where it paints opaque pixels
    // into the frame.
    void occluder(const PreparedList& p, int i, int e, Compositor::State::Occluder& o) {
        const DrawCommand& b = p.list->commands[static_cast<std::size_t>(i)];
        o.solid = false;
        const raster::PixelColor color(b.color);
        if (color.invisible() || !useGroupCaches_) return;
        auto& lc = st_.layers[b.object];
        if (lc.lastUsed != counter_) updateLayer(p, i, e, lc);
        if (!lc.usable || color.kind() != raster::PixelColor::Kind::Identity || b.maskList >= 0 ||
            b.blend != BlendMode::Normal || filterFor(true) != raster::Filter::Bilinear)
            return;
        // Within the group's bounds (cut to its clip), as the group is drawn.
        const IntRect area = raster::intersect(p.bounds[static_cast<std::size_t>(i)], frame_);
        if (area.isEmpty()) return;
        const Matrix toDevice = layerToDevice(b, lc);
        const int rows = lc.pixels.surface.area.height;
        o.y0 = area.y;
        o.rows.resize(static_cast<std::size_t>(area.height));
        bool any = false;
        for (int y = area.y; y < area.y + area.height; ++y) {
            raster::Span sp = raster::opaqueSpan(toDevice, lc.opaque.data(), rows, y);
            sp = {std::max(sp.x0, area.x), std::min(sp.x1, area.x + area.width)};
            if (sp.empty()) sp = {};
            any = any || !sp.empty();
            o.rows[static_cast<std::size_t>(y - area.y)] = sp;
        }
        o.solid = any;
    }

    // What the solid layers above the stretch `segment` of the plan cover in the rows of
    // `area`; false when they cover nothing there.
    bool coverAbove(int segment, const IntRect& area, raster::Covered& out) {
        const auto live = st_.occluders.begin() + static_cast<std::ptrdiff_t>(st_.liveOccluders);
        const bool any = std::any_of(st_.occluders.begin(), live,
                                     [&](const auto& o) { return o.solid && o.segment > segment; });
        if (!any || area.isEmpty()) return false;
        auto& rows = st_.coverRows;
        rows.assign(static_cast<std::size_t>(area.height), raster::Span{});
        for (int y = area.y; y < area.y + area.height; ++y) {
            raster::Span c;
            for (auto it = st_.occluders.begin(); it != live; ++it) {
                const auto& o = *it;
                if (o.segment <= segment) continue;
                const raster::Span sp = o.at(y);
                if (sp.empty()) continue;
                if (c.empty() || (sp.x0 <= c.x1 && sp.x1 >= c.x0))
                    c = c.empty() ? sp : raster::Span{std::min(c.x0, sp.x0), std::max(c.x1, sp.x1)};
                else if (sp.x1 - sp.x0 > c.x1 - c.x0)
                    c = sp;  // apart: the longer one
            }
            rows[static_cast<std::size_t>(y - area.y)] = c;
        }
        out = {area.y, rows.data(), area.height};
        return true;
    }

  private:
    // Brings a layer up to date for this frame: its content placed in layer space, then what
    // changed there redrawn (all of it when the layer is new, its space changed or it has grown
    // out of its pixels).
    void updateLayer(const PreparedList& p, int i, int e, Compositor::State::LayerCache& lc) {
        const DrawCommand& b = p.list->commands[static_cast<std::size_t>(i)];
        lc.lastUsed = counter_;
        lc.lastFrame = st_.frameNumber;
        lc.usable = false;
        const Matrix& g = b.matrix;
        if (!g.isInvertible()) return;
        // A clip of its own inside the subtree is in device pixels and cannot follow the
        // layer's transform; a clip from above applies when the layer is drawn.
        const auto& cmds = p.list->commands;
        for (int k = i + 1; k < e; ++k) {
            const DrawCommand& c = cmds[static_cast<std::size_t>(k)];
            if (c.clipped && !(b.clipped && c.clip == b.clip)) {
                lc = {};  // nothing kept for it meanwhile
                lc.lastUsed = counter_;
                lc.lastFrame = st_.frameNumber;
                return;
            }
        }
        const Matrix space = layerSpace(b);
        if (!space.isInvertible()) return;
        const bool whole = !lc.built || !(space == lc.origin);
        lc.origin = space;
        const Matrix toLayer = space * g.inverted();

        // This frame's content in layer space.
        DrawList& list = lc.list;
        list.commands.assign(cmds.begin() + i + 1, cmds.begin() + e);
        list.masks.resize(p.list->masks.size());
        for (DrawList& m : list.masks)
            m.clear();
        for (DrawCommand& c : list.commands) {
            c.matrix = snapped(toLayer * c.matrix);
            c.clipped = false;
            if (c.maskList >= 0 && c.maskList < static_cast<int>(p.list->masks.size())) {
                c.maskMatrix = snapped(toLayer * c.maskMatrix);
                rebaseList(p.list->masks[static_cast<std::size_t>(c.maskList)], toLayer,
                           list.masks[static_cast<std::size_t>(c.maskList)]);
            }
        }
        render::prepare(list, ctx_, lc.prepared);
        const PreparedList& lp = lc.prepared;
        IntRect content;
        for (int k = 0; k < lp.size(); ++k)
            if (list.commands[static_cast<std::size_t>(k)].op != DrawCommand::Op::EndGroup)
                content = raster::unite(content, lp.bounds[static_cast<std::size_t>(k)]);
        // What shows, in layer space; the layer keeps a 32nd of the frame around it, so
        // that moving a little (a breath) stays inside it.
        auto inLayer = [&](double grow) {
            const Rect r{frame_.x - frame_.width * grow, frame_.y - frame_.height * grow,
                         frame_.width * (1 + 2 * grow), frame_.height * (1 + 2 * grow)};
            return raster::intersect(content, raster::roundOut(toLayer.apply(r), 1));
        };
        const IntRect shown = inLayer(0);
        if (shown.isEmpty()) return;
        if (!whole && !raster::contains(lc.pixels.surface.area, shown)) {
            lc.built = false;
            updateLayer(p, i, e, lc);  // again, placed at the present transform
            return;
        }

        if (whole) {
            const IntRect need = inLayer(1.0 / 32);
            // Layers and kept subtrees come first; runs of still content get what they leave.
            std::size_t others = 0;
            for (const auto& [object, g] : st_.groups)
                others += surfaceBytes(g.pixels);
            for (const auto& [object, l] : st_.layers)
                if (&l != &lc) others += surfaceBytes(l.pixels);
            const std::size_t bytes =
                std::size_t(need.width) * std::size_t(need.height) * sizeof(std::uint32_t);
            if (others + bytes > st_.keptBudget) {
                std::vector<std::uint32_t>().swap(lc.pixels.pixels);
                lc.pixels.surface = {};
                lc.built = false;
                lc.tracker = ChangeTracker{};
                return;
            }
            if (surfaceBytes(lc.pixels) > 2 * bytes)
                std::vector<std::uint32_t>().swap(lc.pixels.pixels);
            lc.pixels.reset(need);
            st_.keptBytes = st_.heldBytes();
            lc.tracker = ChangeTracker{};
        }
        const Surface& s = lc.pixels.surface;
        lc.dirty.reset(s.area.width, s.area.height);
        lc.tracker.track(list, lp, lc.dirty, nullptr, -s.area.x, -s.area.y);
        if (whole) lc.dirty.addAll();
        lc.dirty.rects(lc.rects);
        // Nothing inside a layer is itself kept: the layer is the kept picture.
        Executor inner(st_, stats_, quality_, counter_, false, s.area);
        if (whole) lc.opaque.assign(static_cast<std::size_t>(s.area.height), raster::Span{});
        for (IntRect r : lc.rects) {
            r.x += s.area.x;
            r.y += s.area.y;
            raster::clear(s, r);
            inner.run(lp, 0, lp.size(), s, r);
            stats_.layerPixels += std::int64_t(r.width) * r.height;
            // A row's stretch of opaque pixels that stays opaque where it was redrawn (the lips
            // inside the face) still holds; otherwise the row is looked at whole.
            const int c0 = r.x - s.area.x, c1 = c0 + r.width;
            for (int y = r.y; y < r.y + r.height; ++y) {
                raster::Span& o = lc.opaque[static_cast<std::size_t>(y - s.area.y)];
                if (!whole && !o.empty()) {
                    const std::uint32_t* row = s.row(y);
                    bool still = true;
                    for (int x = std::max(o.x0, c0); x < std::min(o.x1, c1) && still; ++x)
                        still = (row[x] >> 24) == 255;
                    if (still) continue;
                }
                o = raster::opaqueRun(s, y);
            }
        }
        lc.built = true;
        lc.usable = true;
        if (whole)
            ++stats_.cacheBuilds;
        else
            ++stats_.cacheHits;
    }

    // The kept picture of a cached subtree, rebuilt when anything in it changed. Moving the
    // whole subtree by whole pixels keeps it.
    Surface cached(const PreparedList& p, int i, int e) {
        const DrawCommand& b = p.list->commands[static_cast<std::size_t>(i)];
        const Matrix& m = b.matrix;
        auto& gc = st_.groups[b.object];
        const IntRect need = raster::intersect(p.bounds[static_cast<std::size_t>(i)], frame_);
        if (need.isEmpty()) return {};
        if (gc.lastUsed != counter_) {
            // Checked once per frame; later regions of the same frame reuse the answer.
            const std::uint64_t key = render::rangeSignature(p, i + 1, e, m.tx, m.ty, ctx_);
            int dx = 0, dy = 0;
            bool valid = gc.built && gc.key == key && gc.a == m.a && gc.b == m.b && gc.c == m.c &&
                         gc.d == m.d && isInteger(m.tx - gc.tx, dx) && isInteger(m.ty - gc.ty, dy);
            if (valid) {
                IntRect have = gc.pixels.surface.area;
                have.x += dx;
                have.y += dy;
                valid = raster::contains(have, need);
            }
            if (valid) {
                ++stats_.cacheHits;
            } else {
                // Keep a margin around the visible part so short scrolls stay cached, when the
                // budget of kept pictures allows; else only the visible part, else nothing
                // (the subtree is drawn afresh every frame).
                const IntRect around{frame_.x - frame_.width / 2, frame_.y - frame_.height / 2,
                                     frame_.width * 2, frame_.height * 2};
                IntRect area = raster::intersect(p.bounds[static_cast<std::size_t>(i)], around);
                const std::size_t mine = surfaceBytes(gc.pixels);
                const std::size_t others = st_.keptBytes > mine ? st_.keptBytes - mine : 0;
                auto bytes = [](const IntRect& r) {
                    return std::size_t(r.width) * std::size_t(r.height) * sizeof(std::uint32_t);
                };
                if (others + bytes(area) > st_.keptBudget) area = need;
                if (others + bytes(area) > st_.keptBudget) {
                    st_.keptBytes = others;
                    st_.groups.erase(b.object);
                    return {};
                }
                // A much smaller picture gives the larger allocation back.
                if (surfaceBytes(gc.pixels) > 2 * bytes(area))
                    std::vector<std::uint32_t>().swap(gc.pixels.pixels);
                gc.pixels.reset(area);
                st_.keptBytes = others + surfaceBytes(gc.pixels);
                run(p, i + 1, e, gc.pixels.surface, area);
                gc.built = true;
                gc.key = key;
                gc.a = m.a;
                gc.b = m.b;
                gc.c = m.c;
                gc.d = m.d;
                gc.tx = m.tx;
                gc.ty = m.ty;
                ++stats_.cacheBuilds;
            }
            gc.lastUsed = counter_;
            gc.lastFrame = st_.frameNumber;
        }
        int dx = 0, dy = 0;
        isInteger(m.tx - gc.tx, dx);
        isInteger(m.ty - gc.ty, dy);
        Surface s = gc.pixels.surface;
        s.area.x += dx;
        s.area.y += dy;
        return s;
    }

    Compositor::State& st_;
    RenderStats& stats_;
    RenderQuality quality_;
    std::uint64_t counter_;
    bool useGroupCaches_;
    IntRect frame_;
    render::PrepareContext ctx_;
};

// A stretch of the top-level commands: either a kept picture of still content or commands to
// draw as they are.
using Segment = Compositor::State::Segment;

// The longest stretch of whole rows of a picture in which every pixel is opaque.
IntRect opaqueRows(const Surface& s) {
    int best = 0, bestY = 0, run = 0;
    for (int y = s.area.y; y < s.area.y + s.area.height; ++y) {
        const std::uint32_t* row = s.row(y);
        std::uint32_t all = 0xff000000u;
        for (int x = 0; x < s.area.width; ++x)
            all &= row[x];
        run = (all & 0xff000000u) == 0xff000000u ? run + 1 : 0;
        if (run > best) {
            best = run;
            bestY = y - run + 1;
        }
    }
    return best > 0 ? IntRect{s.area.x, bestY, s.area.width, best} : IntRect{};
}

void drawRegion(Executor& ex, const PreparedList& p, const std::vector<Segment>& plan,
                const Surface& target, const IntRect& r, RenderStats& stats) {
    // The topmost kept picture that is opaque across the whole width of the region hides
    // everything beneath it there (a bar across the screen): that stretch of rows starts from
    // a copy of it, and only what lies above it is drawn.
    for (int k = static_cast<int>(plan.size()) - 1; k >= 0; --k) {
        const auto* band = plan[static_cast<std::size_t>(k)].band;
        if (!band) continue;
        const IntRect& o = band->opaque;
        if (o.isEmpty() || o.x > r.x || o.x + o.width < r.x + r.width) continue;
        const int y0 = std::max(r.y, o.y), y1 = std::min(r.y + r.height, o.y + o.height);
        if (y1 <= y0) continue;
        if (y0 > r.y) drawRegion(ex, p, plan, target, {r.x, r.y, r.width, y0 - r.y}, stats);
        const IntRect hidden{r.x, y0, r.width, y1 - y0};
        stats.hiddenPixels += std::int64_t(hidden.width) * hidden.height;
        raster::Covered cover;
        raster::copy(target, hidden, band->pixels.surface,
                     ex.coverAbove(k, hidden, cover) ? &cover : nullptr);
        for (std::size_t j = static_cast<std::size_t>(k) + 1; j < plan.size(); ++j) {
            const Segment& s = plan[j];
            if (s.band)
                raster::composite(target, hidden, s.band->pixels.surface, raster::PixelColor{},
                                  nullptr, raster::Composite::Over);
            else
                ex.run(p, s.begin, s.end, target, hidden);
        }
        if (y1 < r.y + r.height)
            drawRegion(ex, p, plan, target, {r.x, y1, r.width, r.y + r.height - y1}, stats);
        return;
    }
    // A kept picture at the bottom that covers the whole region replaces it; otherwise the
    // region starts transparent.
    const bool covered = !plan.empty() && plan.front().band &&
                         raster::contains(plan.front().band->pixels.surface.area, r);
    if (!covered) raster::clear(target, r);
    bool first = true;
    for (const Segment& s : plan) {
        if (s.band) {
            // At the bottom the picture only needs copying; higher up it is painted over.
            raster::Covered cover;
            if (first)
                raster::copy(target, r, s.band->pixels.surface,
                             ex.coverAbove(0, r, cover) ? &cover : nullptr);
            else
                raster::composite(target, r, s.band->pixels.surface, raster::PixelColor{}, nullptr,
                                  raster::Composite::Over);
        } else {
            ex.run(p, s.begin, s.end, target, r);
        }
        first = false;
    }
}

}  // namespace

Compositor::Compositor() : state_(std::make_unique<State>()) {}
Compositor::~Compositor() = default;

std::size_t Compositor::keptPictureBytes() const {
    return state_->heldBytes();
}

void Compositor::setKeptPictureBudget(std::size_t bytes) {
    state_->keptBudget = bytes;
    state_->budgetSet = true;
}

std::size_t Compositor::keptPictureBudget() const {
    return state_->keptBudget;
}

std::size_t Compositor::scratchBytes() const {
    std::size_t bytes = 0;
    for (const auto& s : state_->pool)
        bytes += s->pixels.capacity() * sizeof(std::uint32_t);
    return bytes + state_->quadBytes;
}

void Compositor::invalidate() {
    state_->havePrevious = false;
    state_->previous = ChangeTracker{};
    state_->layers.clear();
    state_->bands.clear();
    state_->groups.clear();
}

void Compositor::renderStage(Stage& stage, PixelBuffer& target) {
    if (!target.usable("renderStage")) return;
    State& st = *state_;
    counter_ = nextRenderTick();
    stats_ = RenderStats{};
    stats_.frame = ++frames_;
    st.frameNumber = frames_;
    const IntRect frame = target.rect();
    const RenderQuality quality = stage.quality();
    if (!st.budgetSet)
        st.keptBudget = std::max(
            kDefaultKeptPictureBudget,
            std::size_t(frame.width) * std::size_t(frame.height) * sizeof(std::uint32_t) * 5 / 2);

    st.list.clear();
    st.liveOccluders = 0;
    DrawListOptions opt;
    opt.skipRootAppearance = true;
    buildDrawList(stage, Matrix{}, st.list, opt);
    installRenderer(stage);
    st.layouts.useFonts(stage.services().fonts);
    render::PrepareContext ctx{quality, &st.layouts, counter_};
    render::prepare(st.list, ctx, st.prepared);
    const PreparedList& p = st.prepared;
    const int n = p.size();
    stats_.commands = n;

    // What changed since the previous frame, command by command.
    const bool full = !st.havePrevious || st.target != &target ||
                      st.targetVersion != target.version() || st.targetWidth != frame.width ||
                      st.targetHeight != frame.height || st.quality != quality;
    st.dirty.reset(frame.width, frame.height);
    const std::uint64_t seen = ++st.frame;
    std::vector<char>& changed = st.changed;
    st.previous.track(st.list, p, st.dirty, &changed);

    // Top-level stretches of still content become kept pictures once they stay still.
    std::vector<Segment>& plan = st.plan;
    plan.clear();
    // Runs get what the subtrees kept from earlier frames leave of the budget.
    std::size_t groupBytes = 0;
    for (const auto& [object, group] : st.groups)
        groupBytes += surfaceBytes(group.pixels);
    for (const auto& [object, layer] : st.layers)
        groupBytes += surfaceBytes(layer.pixels);
    const std::size_t bandBytes = st.keptBudget > groupBytes ? st.keptBudget - groupBytes : 0;
    std::int64_t budget = std::min(std::int64_t(kBandBudgetFrames) * frame.width * frame.height,
                                   std::int64_t(bandBytes / sizeof(std::uint32_t)));
    Executor ex(st, stats_, quality, counter_, true, frame);
    {
        int i = 0;
        int runBegin = -1;
        IntRect runArea;  // of the open run, in the frame
        auto closeRun = [&](int end) {
            if (runBegin < 0) return;
            Segment seg{runBegin, end, nullptr};
            int leaves = 0;
            bool expensive = false;
            IntRect area;
            for (int k = runBegin; k < end; ++k) {
                const DrawCommand& c = st.list.commands[static_cast<std::size_t>(k)];
                if (c.op != DrawCommand::Op::EndGroup && c.op != DrawCommand::Op::BeginGroup) {
                    ++leaves;
                    expensive = expensive || !isPlainCopy(c);
                }
                area = raster::unite(area, p.bounds[static_cast<std::size_t>(k)]);
            }
            area = raster::intersect(area, frame);
            // One picture drawn at whole pixels costs no more than painting its kept picture
            // would; at the bottom, though, a kept picture is copied rather than painted.
            if ((leaves >= 2 || expensive || runBegin == 0) && !area.isEmpty()) {
                const std::uint64_t key = render::rangeSignature(p, runBegin, end, 0, 0, ctx);
                State::Band& band = st.bands[key];
                band.stillFrames = band.lastSeen + 1 == seen ? band.stillFrames + 1 : 1;
                band.lastSeen = seen;
                const std::int64_t cost = std::int64_t(area.width) * area.height;
                if (band.built && cost > budget) {
                    // Layers took what it had (they come first): drawn as it is from now on.
                    std::vector<std::uint32_t>().swap(band.pixels.pixels);
                    band.pixels.surface = {};
                    band.built = false;
                }
                if (!band.built && band.stillFrames >= kBandStillFrames && cost <= budget) {
                    band.pixels.reset(area);
                    ex.run(p, runBegin, end, band.pixels.surface, area);
                    band.opaque = opaqueRows(band.pixels.surface);
                    band.built = true;
                    ++stats_.cacheBuilds;
                }
                if (band.built) {
                    budget -= cost;
                    seg.band = &band;
                    ++stats_.cacheHits;
                }
            }
            plan.push_back(seg);
            runBegin = -1;
        };
        while (i < n) {
            const DrawCommand& c = st.list.commands[static_cast<std::size_t>(i)];
            const int end = c.op == DrawCommand::Op::BeginGroup
                                ? std::max(i, p.groupEnd[static_cast<std::size_t>(i)]) + 1
                                : i + 1;
            bool unitChanged = false;
            for (int k = i; k < end; ++k)
                unitChanged = unitChanged || changed[k];
            // An eraser at the top level clears whatever lies beneath it, so the stretches on
            // either side of it cannot be combined into one picture.
            const bool barrier = c.op == DrawCommand::Op::BeginGroup && c.blend == BlendMode::Erase;
            // A layer is a kept picture of its own: a run of still content taking it in would
            // hold the figure twice, and be made again each time the figure rests (between two
            // breaths) while the run without it is let go.
            const bool layer = c.op == DrawCommand::Op::BeginGroup && c.layer;
            const IntRect unitArea =
                raster::intersect(p.bounds[static_cast<std::size_t>(i)], frame);
            const std::int64_t unitPixels = std::int64_t(unitArea.width) * unitArea.height;
            if (unitChanged || barrier || layer) {
                closeRun(i);
                plan.push_back({i, end, nullptr});
            } else {
                // A kept picture is copied or painted whole wherever its box is redrawn: still
                // content far apart (buttons at the top, a bar at the bottom) makes pictures of
                // its own rather than one mostly empty box the size of the screen.
                if (runBegin >= 0) {
                    const IntRect joined = raster::unite(runArea, unitArea);
                    const std::int64_t joinedPixels = std::int64_t(joined.width) * joined.height;
                    const std::int64_t runPixels = std::int64_t(runArea.width) * runArea.height;
                    if (joinedPixels > kSparseRunShare * (runPixels + unitPixels) &&
                        joinedPixels > std::int64_t(frame.width) * frame.height / 16)
                        closeRun(i);
                }
                if (runBegin < 0) {
                    runBegin = i;
                    runArea = {};
                }
                runArea = raster::unite(runArea, unitArea);
            }
            i = end;
        }
        closeRun(n);
    }
    std::erase_if(st.bands, [&](const auto& kv) { return kv.second.lastSeen != seen; });
    std::erase_if(st.groups,
                  [&](const auto& kv) { return kv.second.lastFrame + 2 < st.frameNumber; });
    // A layer stays while its subtree is on the stage, drawn this frame or not: a figure at rest
    // between two breaths is not redrawn, and making its layer again when the next breath
    // starts would cost that frame the whole subtree.
    for (int k = 0; k < n; ++k) {
        const DrawCommand& c = st.list.commands[static_cast<std::size_t>(k)];
        if (c.op != DrawCommand::Op::BeginGroup || !c.layer) continue;
        if (auto it = st.layers.find(c.object); it != st.layers.end())
            it->second.lastFrame = st.frameNumber;
    }
    std::erase_if(st.layers,
                  [&](const auto& kv) { return kv.second.lastFrame + 2 < st.frameNumber; });
    st.keptBytes = keptPictureBytes();

    if (full || st.dirty.coverage() > kFullRedrawShare) {
        st.dirty.addAll();
        stats_.fullRedraw = true;
    }
    const Surface surface = Surface::of(target);
    std::vector<IntRect>& rects = st.rects;
    rects.clear();
    if (stats_.fullRedraw)
        rects.push_back(frame);
    else
        st.dirty.rects(rects);
    // The layers that are stretches of their own, and where they paint opaque pixels.
    if (!rects.empty()) {
        for (int k = 0; k < static_cast<int>(plan.size()); ++k) {
            const Segment& seg = plan[static_cast<std::size_t>(k)];
            const DrawCommand& c = st.list.commands[static_cast<std::size_t>(seg.begin)];
            if (seg.band || c.op != DrawCommand::Op::BeginGroup || !c.layer) continue;
            if (st.liveOccluders == st.occluders.size()) st.occluders.emplace_back();
            State::Occluder& o = st.occluders[st.liveOccluders++];
            o.segment = k;
            o.object = c.object;
            ex.occluder(p, seg.begin, seg.end - 1, o);
        }
    }
    int x0 = frame.width, y0 = frame.height, x1 = 0, y1 = 0;
    for (const IntRect& r : rects) {
        drawRegion(ex, p, plan, surface, r, stats_);
        stats_.dirtyPixels += std::int64_t(r.width) * r.height;
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width);
        y1 = std::max(y1, r.y + r.height);
    }
    stats_.dirtyRects = static_cast<int>(rects.size());
    stats_.dirtyBounds =
        rects.empty() ? Rect{} : Rect{double(x0), double(y0), double(x1 - x0), double(y1 - y0)};
    if (!rects.empty()) target.touch();

    st.layouts.sweep();
    // Prepared pictures no longer drawn go.
    if (std::erase_if(st.quads, [&](const auto& kv) {
            const std::uint64_t keep =
                kv.second.picture.hasEntries() ? kQuadKeepFrames : kOutlineKeepFrames;
            return kv.second.lastFrame + keep < st.frameNumber;
        }) > 0) {
        st.quadBytes = 0;
        for (const auto& [key, q] : st.quads)
            st.quadBytes += q.picture.bytes();
    }
    st.havePrevious = true;
    st.target = &target;
    st.targetVersion = target.version();
    st.targetWidth = frame.width;
    st.targetHeight = frame.height;
    st.quality = quality;
}

void Compositor::draw(PixelBuffer& target, const DisplayObject& source, const Matrix& matrix,
                      RenderQuality quality) {
    if (!target.usable("draw")) return;
    State& st = *state_;
    counter_ = nextRenderTick();
    DrawList list;
    DrawListOptions opt;
    opt.skipRootTransform = true;
    opt.skipRootAppearance = true;
    buildDrawList(source, matrix, list, opt);
    // The fonts of the stage the source belongs to; a tree made in code for no stage draws
    // with fonts of this compositor's own.
    const StageServices* services = servicesFor(source);
    if (services && services->fonts) {
        st.layouts.useFonts(services->fonts);
    } else {
        if (!st.ownFonts) st.ownFonts = std::make_shared<text::FontLibrary>();
        st.layouts.useFonts(st.ownFonts);
    }
    render::PrepareContext ctx{quality, &st.layouts, counter_};
    PreparedList p;
    render::prepare(list, ctx, p);
    Executor ex(st, stats_, quality, counter_, false, target.rect());
    const Surface surface = Surface::of(target);
    ex.run(p, 0, p.size(), surface, target.rect());
    if (!target.transparent()) {
        // An opaque picture stays opaque whatever was drawn (erasing included).
        std::uint32_t* px = target.data();
        const std::size_t count = std::size_t(target.width()) * std::size_t(target.height());
        for (std::size_t k = 0; k < count; ++k)
            px[k] |= 0xff000000u;
    }
    target.touch();
    st.layouts.sweep();
}

void renderStage(Stage& stage, PixelBuffer& target) {
    stage.attachment<Compositor>().renderStage(stage, target);
}

const RenderStats& lastRenderStats(Stage& stage) {
    return stage.attachment<Compositor>().stats();
}

namespace {
// The frame a stage was last drawn into by writeFramePng, so that successive shots only
// redraw what changed.
struct StageFrame {
    std::shared_ptr<PixelBuffer> pixels;
};
}  // namespace

std::shared_ptr<PixelBuffer> composeFrame(Stage& stage) {
    StageFrame& frame = stage.attachment<StageFrame>();
    const int w = stage.stageWidth(), h = stage.stageHeight();
    if (!frame.pixels || frame.pixels->width() != w || frame.pixels->height() != h)
        frame.pixels = PixelBuffer::create(w, h);
    if (frame.pixels) renderStage(stage, *frame.pixels);
    return frame.pixels;
}

std::string writeFramePng(Stage& stage, const std::string& path) {
    const auto pixels = composeFrame(stage);
    if (!pixels)
        return "the stage size " + std::to_string(stage.stageWidth()) + "x" +
               std::to_string(stage.stageHeight()) + " cannot be drawn";
    if (!writePng(*pixels, path)) return "cannot write " + path;
    return "";
}

void draw(PixelBuffer& target, const DisplayObject& source, const Matrix& matrix,
          RenderQuality quality) {
    Compositor c;
    c.draw(target, source, matrix, quality);
}

void installRenderer(Stage& stage) {
    StageServices& s = stage.services();
    if (!s.fonts) s.fonts = std::make_shared<text::FontLibrary>();
    if (!s.measurer) s.measurer = std::make_shared<text::FontMeasurer>(s.fonts);
    if (!s.spriteHitTest) s.spriteHitTest = &render::spriteCoverageHit;
}

}  // namespace zr
