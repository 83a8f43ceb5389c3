#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "model.h"

namespace artc {

struct SourceFile {
    std::string path;     // where to read it
    std::string display;  // how messages name it (relative to the art folder)
};

// Reads the SVG sources into the library: symbols with their timelines, and one Drawing per run
// of drawing elements. Two passes, because a symbol may be used before (or in another file than)
// it is defined: load() notes every symbol, build() reads them.
class SvgReader {
  public:
    SvgReader(Library& library, Diagnostics& diags);
    ~SvgReader();

    void load(const std::vector<SourceFile>& files);
    // Builds every symbol, places zv:place-in symbols and resolves the timelines.
    void build();

    struct File;
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace artc
