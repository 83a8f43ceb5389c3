/*
 * Runs the compile from SVG files to library.json: read the sources, check assets and required
 * names, measure, pack, write the pages, then the library. The stages share one Library, which
 * each fills in further, and one Diagnostics, whose errors stop the run at set points. The old
 * library.json is removed at the start and the new one takes its name by a rename at the very end.
 * A check-only run goes as far as packing.
 */
#include "compiler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "atlas.h"
#include "library_writer.h"
#include "raster.h"
#include "requirements.h"
#include "svg_reader.h"

namespace artc {

namespace fs = std::filesystem;

namespace {

// With root /w/art, /w/art/ui/a.svg shows as ui/a.svg, while /w/b.svg would become ../b.svg and is
// shown as an absolute path instead.
std::string displayName(const fs::path& file, const std::string& root) {
    std::error_code ec;
    const fs::path base = root.empty() ? fs::current_path(ec) : fs::path(root);
    fs::path rel = fs::relative(file, base, ec);
    if (ec || rel.empty() || rel.begin()->string() == "..")
        return fs::absolute(file, ec).generic_string();
    return rel.generic_string();
}

// assets.json: {"sounds": {"name": "file relative to assets.json" | {"generated": "file"}}}.
// Plain files are copied next to the library; generated ones are written there by the build.
void readAssets(const CompileOptions& o, Library& lib, Diagnostics& diags, bool copy) {
    if (o.assetsPath.empty()) return;
    const std::string shown = displayName(o.assetsPath, o.displayRoot);
    std::ifstream in(o.assetsPath);
    if (!in) {
        diags.error({shown, "", ""}, "cannot read the asset list");
        return;
    }
    try {
        const auto j = nlohmann::json::parse(in);
        if (!j.contains("sounds")) return;
        for (const auto& [name, v] : j["sounds"].items()) {
            if (v.is_object() && v.contains("generated")) {
                // Not checked for existence, because the build may not have produced the file yet.
                lib.sounds[name] = v["generated"].get<std::string>();
                continue;
            }
            const fs::path src = fs::path(o.assetsPath).parent_path() / v.get<std::string>();
            if (!fs::exists(src)) {
                diags.error({shown, name, ""},
                            "sound file " + src.generic_string() + " does not exist");
                // Goes on with the next sound, so one run reports every missing file.
                continue;
            }
            // Folders in the entry are dropped: fx/click.mp3 becomes sounds/click.mp3.
            const std::string rel = "sounds/" + src.filename().string();
            lib.sounds[name] = rel;
            if (copy) {
                fs::create_directories(fs::path(o.outDir) / "sounds");
                fs::copy_file(src, fs::path(o.outDir) / rel, fs::copy_options::overwrite_existing);
            }
        }
    } catch (const std::exception& e) {
        // Parse errors, values of the wrong type and failed copies all end up here as one error.
        diags.error({shown, "", ""}, std::string("the asset list is damaged: ") + e.what());
    }
}

}  // namespace

void readSources(const std::vector<std::string>& files, const std::string& displayRoot,
                 Library& library, Diagnostics& diags) {
    std::vector<SourceFile> sources;
    for (const auto& f : files)
        sources.push_back({f, displayName(f, displayRoot)});
    SvgReader reader(library, diags);
    reader.load(sources);
    reader.build();
}

bool compileArt(const CompileOptions& o, Diagnostics& diags, Library* keep) {
    const fs::path out(o.outDir);
    const fs::path libraryFile = out / "library.json";
    std::error_code ec;
    if (!o.checkOnly) fs::remove(libraryFile, ec);

    std::vector<std::string> files;
    if (!fs::is_directory(o.artDir)) {
        diags.error({o.artDir, "", ""}, "the art folder does not exist");
        return false;
    }
    for (const auto& e : fs::recursive_directory_iterator(o.artDir))
        if (e.is_regular_file() && e.path().extension() == ".svg")
            files.push_back(e.path().string());
    // Directory iteration has no fixed order; sorting gives the same reading order on every run.
    std::sort(files.begin(), files.end());

    Library lib;
    readSources(files, o.displayRoot, lib, diags);
    if (!o.checkOnly) fs::create_directories(out / "atlas");
    readAssets(o, lib, diags, !o.checkOnly);
    if (!o.requiredPath.empty())
        checkRequirements(lib, o.requiredPath, displayName(o.requiredPath, o.displayRoot), diags);
    // Tested only after sources, assets and requirements have all reported, so the user sees their
    // problems together.
    if (diags.hasErrors()) return false;

    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, and 16
    // cores become 8.
    const int jobs =
        o.jobs > 0 ? o.jobs : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    measureDrawings(lib, diags, jobs);
    if (diags.hasErrors()) return false;
    // Packed even for a check-only run, so the library handed back through keep has its page
    // positions.
    std::vector<Page> pages = packAtlases(lib, o.pageSide);
    if (o.checkOnly) {
        if (keep) *keep = std::move(lib);
        return true;
    }

    // Page files are numbered, so if a run yields three pages after one with five, page3 and page4
    // would otherwise stay behind.
    for (const auto& e : fs::directory_iterator(out / "atlas"))
        if (e.path().extension() == ".png" || e.path().extension() == ".zpg")
            fs::remove(e.path(), ec);
    OutputLayout layout{out.string(), o.scales};
    if (!writePages(lib, pages, layout, jobs, diags)) return false;

    const std::string json = libraryJson(lib, pages, layout);
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // readers do not meet a half-written library.json.
    const fs::path tmp = out / "library.json.tmp";
    {
        // The inner block closes the stream, writing out what it still buffers, before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << json;
        if (!f) {
            diags.error({tmp.string(), "", ""}, "cannot write the library");
            return false;
        }
    }
    fs::rename(tmp, libraryFile, ec);
    if (ec) {
        diags.error({libraryFile.string(), "", ""}, "cannot write the library: " + ec.message());
        return false;
    }
    if (keep) *keep = std::move(lib);
    return true;
}

}  // namespace artc
