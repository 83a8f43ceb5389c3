// artc: compiles the SVG art sources into the library the game loads.
//
//   artc --art assets/art --out build/assets [--required assets/art/required.json]
//        [--assets assets/art/assets.json] [--scales 1,2] [--page 1024] [--jobs N] [--check]
//        [--display-root DIR]   (messages name files relative to DIR)
//
// Problems are printed one per line as "file: symbol: frame: what is wrong"; any error makes
// the exit status 1 and leaves no library behind, so the build stops.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "compiler.h"
#include "svg_values.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: artc --art DIR --out DIR [--required FILE] [--assets FILE] "
                 "[--scales 1,2] [--page N] [--jobs N] [--check]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    artc::CompileOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--check") {
            o.checkOnly = true;
            continue;
        }
        if (!(v = value())) return usage();
        if (a == "--art")
            o.artDir = v;
        else if (a == "--out")
            o.outDir = v;
        else if (a == "--required")
            o.requiredPath = v;
        else if (a == "--assets")
            o.assetsPath = v;
        else if (a == "--display-root")
            o.displayRoot = v;
        else if (a == "--page")
            o.pageSide = std::atoi(v);
        else if (a == "--jobs")
            o.jobs = std::atoi(v);
        else if (a == "--scales") {
            o.scales.clear();
            for (const auto& s : artc::split(v, ','))
                if (int n = std::atoi(s.c_str()); n >= 1 && n <= 4) o.scales.push_back(n);
            if (o.scales.empty()) return usage();
        } else {
            return usage();
        }
    }
    if (o.artDir.empty() || (o.outDir.empty() && !o.checkOnly) || o.pageSide < 64) return usage();
    artc::Diagnostics diags;
    const bool ok = artc::compileArt(o, diags);
    diags.print(std::cerr);
    if (!ok) {
        std::cerr << "artc: " << diags.errorCount()
                  << " error(s); the art library was not written\n";
        return 1;
    }
    return 0;
}
