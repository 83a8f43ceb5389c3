#pragma once

#include <string>
#include <vector>

#include "atlas.h"
#include "diagnostics.h"
#include "model.h"

namespace artc {

struct OutputLayout {
    std::string dir;                                          // the output folder
    std::vector<int> scales;                                  // atlas scales, e.g. {1, 2}
    std::string pageFile(std::size_t page, int scale) const;  // relative to dir
    // The same page in the runtime's packed pixel format (runtime/render/page_codec.h).
    std::string packedFile(std::size_t page, int scale) const;
};

// Rasterises every page at every scale and writes the PNGs and the packed pages (on `jobs`
// threads).
bool writePages(const Library& library, const std::vector<Page>& pages, const OutputLayout& out,
                int jobs, Diagnostics& diags);

// The compiled library as JSON (the schema is described in src/runtime/art/art_library.cpp).
std::string libraryJson(const Library& library, const std::vector<Page>& pages,
                        const OutputLayout& out);

}  // namespace artc
