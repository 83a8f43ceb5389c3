#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "model.h"

namespace artc {

struct CompileOptions {
    std::string artDir;        // every *.svg below it is a source
    std::string outDir;        // library.json and atlas/ are written here
    std::string requiredPath;  // names the game relies on; empty: no check
    std::string assetsPath;    // other assets (sounds); empty: none
    std::string displayRoot;   // messages name files relative to it; empty: the working folder
    std::vector<int> scales{1, 2};
    int pageSide = 1024;     // largest atlas page side at 1x
    int jobs = 0;            // 0: one per core, at most 8
    bool checkOnly = false;  // validate, write nothing
};

// Reads, validates, rasterises and writes the compiled library. Returns false (and leaves no
// library.json behind) when anything is wrong; the diagnostics say what.
bool compileArt(const CompileOptions& options, Diagnostics& diags, Library* keep = nullptr);

// Only the reading and resolving part, for tests: sources given directly.
// displayRoot: messages name the files relative to it (empty: the working folder).
void readSources(const std::vector<std::string>& files, const std::string& displayRoot,
                 Library& library, Diagnostics& diags);

}  // namespace artc
