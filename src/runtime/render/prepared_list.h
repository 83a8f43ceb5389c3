#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "runtime/draw_list.h"
#include "runtime/render/raster.h"
#include "runtime/stage.h"
#include "runtime/text/text_layout.h"

namespace zr::render {

// Text layouts by field, redone only when the field changes, laid out with the fonts of the
// stage being drawn (without fonts, a layout holds no glyphs).
class LayoutCache {
  public:
    // Other fonts lay out anew.
    void useFonts(std::shared_ptr<text::FontLibrary> fonts);
    const text::TextLayout& get(const TextField& field);
    // Drops the layouts of fields not asked for since the previous call.
    void sweep();

  private:
    struct Entry {
        std::uint64_t stamp = 0;
        std::uint64_t generation = 0;
        text::TextLayout layout;
    };
    std::unordered_map<const TextField*, Entry> entries_;
    std::uint64_t generation_ = 1;
    std::shared_ptr<text::FontLibrary> fonts_;
};

// A draw list with what the compositor needs to execute it region by region and to tell what
// changed since the previous frame: device bounds of every command (a group's are those of its
// content), the end of every group, and a signature of everything that decides a command's
// pixels.
struct PreparedList {
    const DrawList* list = nullptr;
    std::vector<IntRect> bounds;
    std::vector<int> groupEnd;             // BeginGroup: index of its EndGroup; else -1
    std::vector<std::uint64_t> signature;  // 0 for EndGroup
    std::vector<PreparedList> masks;       // one per list->masks entry
    std::uint64_t hash = 0;                // of all signatures, masks included
    std::vector<int> openGroups;           // scratch of prepare, kept so frames reuse it

    int size() const { return static_cast<int>(bounds.size()); }
};

struct PrepareContext {
    RenderQuality quality = RenderQuality::High;
    LayoutCache* layouts = nullptr;
    // Render tick stamped on the ImageSource of every sprite in the list, drawn or not this
    // frame: a page shown on a still screen is in use (0: no stamping).
    std::uint64_t tick = 0;
};

void prepare(const DrawList& list, const PrepareContext& ctx, PreparedList& out);

// Signature of the commands [begin, end) with translations taken relative to (ox, oy), so that
// a subtree moved by whole pixels keeps its signature.
std::uint64_t rangeSignature(const PreparedList& p, int begin, int end, double ox, double oy,
                             const PrepareContext& ctx);

// Device-pixel bounds of a leaf command's drawing.
IntRect leafBounds(const DrawCommand& cmd, LayoutCache* layouts);

}  // namespace zr::render
