#pragma once

#include <string>
#include <vector>

#include "atlas.h"
#include "diagnostics.h"
#include "model.h"

namespace artc {

struct OutputLayout {
    std::string dir;             // the output folder
    std::vector<int> scales;     // atlas scales, e.g. {1, 2}
    std::string pageFile(std::size_t page, int scale) const;  // relative to dir
};

// Rasterises every page at every scale and writes the PNGs (on `jobs` threads).
bool writePages(const Library& library, const std::vector<Page>& pages, const OutputLayout& out,
                int jobs, Diagnostics& diags);

// The compiled library as JSON (see src/runtime/art/art_format.h for the schema).
std::string libraryJson(const Library& library, const std::vector<Page>& pages,
                        const OutputLayout& out);

}  // namespace artc
