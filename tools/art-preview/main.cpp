// art-preview: contact sheets of the compiled art, drawn through the runtime and its compositor,
// so the art can be judged without the game.
//
//   build/<preset>/artpreview --library build/<preset>/assets/library.json
//       --out build/<preset>/art-preview
//
// Writes screens/<scene>.png (every timeline scene of the document, instance names outlined),
// dialogs/<Dialog>.png, dolls/<Doll>.png and dolls/<Doll>/<part>.png (the doll with one part on
// each of its frames), and symbols/<source file>.png (every symbol, every frame, with its number
// and label).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "contact_sheet.h"
#include "runtime/art/art_library.h"
#include "runtime/bitmap.h"
#include "runtime/clip.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct Preview {
    zr::Library library;
    std::shared_ptr<zr::ArtLibrary> art;
    fs::path out;
    int written = 0;
    bool ok = true;

    void save(const std::shared_ptr<zr::PixelBuffer>& sheet, const fs::path& rel) {
        const fs::path path = out / rel;
        fs::create_directories(path.parent_path());
        if (!sheet || !zr::writePng(*sheet, path.string())) {
            std::fprintf(stderr, "art-preview: cannot write %s\n", path.c_str());
            ok = false;
            return;
        }
        ++written;
        art->trimTo(64u << 20);
    }

    std::string frameCaption(const zr::Clip& clip, int asked) {
        std::string s = "frame " + std::to_string(asked);
        if (clip.currentFrame() != asked) s += " -> " + std::to_string(clip.currentFrame());
        const std::string label = clip.currentFrameLabel();
        if (!label.empty()) s += "  " + label;
        return s;
    }

    // Every timeline scene of the document, at design size, with the names the game looks for.
    void screens() {
        auto doc = library.createAs<zr::Clip>("document");
        if (!doc) return;
        std::vector<preview::Cell> overview;
        for (const auto& scene : doc->scenes()) {
            doc->gotoAndStop(1, scene.name);
            // The game puts the chosen background below the background container; show the
            // first one there, as a player first sees it.
            std::shared_ptr<zr::Bitmap> background;
            for (int i = 0; i < doc->numChildren(); ++i) {
                if (doc->childAt(i)->name().rfind("bg_container", 0) != 0) continue;
                zr::Log::setEcho(false);
                background = zr::ArtLibrary::createBitmap(library, "bg0");
                if (background) doc->addChildAt(background, i);
                break;
            }
            auto named = preview::renderCanvas(*doc, 640, 960, false, true);
            save(preview::composeSheet("scene " + scene.name + "  (frame 1 of " +
                                           std::to_string(scene.numFrames) + ")",
                                       {{named, {}}}, {640, 960, 1, 0}),
                 "screens/" + scene.name + ".png");
            auto plain = preview::renderCanvas(*doc, 640, 960, false, false);
            overview.push_back({plain ? scaledDown(*plain, 192, 288) : nullptr, {scene.name}});
            if (background) background->removeFromParent();
        }
        save(preview::composeSheet("every screen", overview, {192, 288, 5, 1}), "screens.png");
    }

    std::shared_ptr<zr::PixelBuffer> scaledDown(const zr::PixelBuffer& src, int w, int h) {
        auto copy = zr::PixelBuffer::create(src.width(), src.height(), true, 0);
        std::copy(src.data(), src.data() + std::size_t(src.width()) * std::size_t(src.height()),
                  copy->data());
        copy->touch();
        auto bmp = zr::Bitmap::create(copy);
        auto out = zr::PixelBuffer::create(w, h, true, 0);
        zr::draw(*out, *bmp,
                 zr::Matrix::scaling(double(w) / src.width(), double(h) / src.height()));
        return out;
    }

    // A store's grid as the game fills it: copies of the hidden cell template `store_item` in
    // two columns inside `bar_items`, centred at a quarter and three quarters of its width, 20
    // units between rows, as many rows as the grid shows.
    void fillStoreGrid(zr::Clip& dialog) {
        auto grid = std::dynamic_pointer_cast<zr::Container>(dialog.childByName("bar_items"));
        auto cell = dialog.childByName("store_item");
        if (!grid || !cell || cell->className().empty()) return;
        cell->setVisible(false);
        const double w = grid->width(), gridHeight = grid->height();
        // The game's grid is a window onto its rows: the last row shows cut by its edge.
        grid->setClipRect(zr::Rect{0, 0, w, gridHeight});
        for (int i = 0;; ++i) {
            auto copy = library.create(cell->className());
            if (!copy) return;
            const double h = copy->height();
            const double y = (h + 20) * (i / 2) + h / 2;
            if (!(h > 0) || y - h / 2 >= gridHeight) return;
            copy->setPosition(w / 2 * (i % 2) + w / 4, y);
            copy->setVisible(true);
            // The rented mark shows on one cell, as on an item rented today.
            if (auto c = std::dynamic_pointer_cast<zr::Container>(copy))
                if (auto rented = c->childByName("rented")) rented->setVisible(i == 1);
            grid->addChild(copy);
        }
    }

    // A dialog is drawn around its registration point, which the game puts at the screen centre.
    void dialogs(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            auto clip = library.createAs<zr::Clip>(name);
            if (!clip) continue;
            fillStoreGrid(*clip);
            std::vector<preview::Cell> cells;
            for (int f = 1; f <= std::min(clip->totalFrames(), 4); ++f) {
                clip->gotoAndStop(f);
                cells.push_back(
                    {preview::renderCanvas(*clip, 640, 960, true, true), {frameCaption(*clip, f)}});
            }
            save(preview::composeSheet(name, cells, {640, 960, 2, 1}), "dialogs/" + name + ".png");
        }
    }

    static void collectParts(const zr::Clip& clip,
                             std::map<std::string, std::vector<zr::Clip*>>& parts) {
        for (const auto& child : clip.children()) {
            auto* c = dynamic_cast<zr::Clip*>(child.get());
            if (!c) continue;
            if (!c->name().empty() && c->name().find("thumb_") == std::string::npos)
                parts[c->name()].push_back(c);
            collectParts(*c, parts);
        }
    }

    // The doll as a whole, then the doll with each of its parts on every frame of that part.
    void dolls(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            auto doll = library.createAs<zr::Clip>(name);
            if (!doll) continue;
            doll->stopAll();
            save(preview::composeSheet(
                     name + " as drawn (frame 1)",
                     {{preview::renderFitted(*doll, {480, 800, true, 1.2, {}}), {}}},
                     {480, 800, 1, 0}),
                 "dolls/" + name + ".png");
            std::map<std::string, std::vector<zr::Clip*>> parts;
            collectParts(*doll, parts);
            for (const auto& [part, instances] : parts) {
                const int frames = instances.front()->totalFrames();
                if (frames < 2) continue;
                auto fresh = library.createAs<zr::Clip>(name);
                fresh->stopAll();
                std::map<std::string, std::vector<zr::Clip*>> p2;
                collectParts(*fresh, p2);
                // A small part (a face's eyes or lips) is shown close up: the region it covers over
                // all its frames, with some of the doll around it.
                zr::Rect region;
                for (int f = 1; f <= frames; ++f)
                    for (auto* c : p2[part]) {
                        c->gotoAndStop(f);
                        region = region.united(c->getBounds(fresh.get()));
                    }
                const zr::Rect whole = fresh->getBounds(fresh.get());
                preview::RenderOptions cell{180, 300, false, 4, {}};
                if (!region.isEmpty() && region.height < 0.45 * whole.height) {
                    const double side = std::max({region.width, region.height * 0.6, 40.0}) * 1.6;
                    const zr::Point c = region.center();
                    cell.view = {c.x - side / 2, c.y - side * 5 / 6, side, side * 5 / 3};
                } else {
                    cell.maxScale = 1;
                }
                std::vector<preview::Cell> cells;
                for (int f = 1; f <= frames; ++f) {
                    for (auto* c : p2[part])
                        c->gotoAndStop(f);
                    cells.push_back({preview::renderFitted(*fresh, cell),
                                     {part, frameCaption(*p2[part].front(), f)}});
                }
                save(preview::composeSheet(name + ": " + part + " (" +
                                               std::to_string(instances.size()) + " instance" +
                                               (instances.size() > 1 ? "s" : "") + ", " +
                                               std::to_string(frames) + " frames)",
                                           cells, {180, 300, 8, 2}),
                     "dolls/" + name + "/" + part + ".png");
            }
        }
    }

    // Every symbol of a source file: one cell per frame, with its number and label.
    void sourceSheets(const Json& symbols) {
        std::map<std::string, std::vector<std::string>> byFile;
        for (const auto& s : symbols)
            byFile[s.value("source", std::string("unknown"))].push_back(s["name"]);
        for (const auto& [file, names] : byFile) {
            std::vector<preview::Cell> cells;
            for (const auto& name : names) {
                auto o = library.create(name);
                if (!o) continue;
                auto clip = std::dynamic_pointer_cast<zr::Clip>(o);
                if (!clip) {
                    cells.push_back(
                        {preview::renderFitted(*o, {150, 150, true, 2, {}}), {name, "graphic"}});
                    continue;
                }
                const int frames = std::min(clip->totalFrames(), 200);
                for (int f = 1; f <= frames; ++f) {
                    clip->gotoAndStop(f);
                    cells.push_back({preview::renderFitted(*clip, {150, 150, true, 2, {}}),
                                     {f == 1 ? name : "", frameCaption(*clip, f)}});
                }
            }
            std::string stem = file;
            for (char& ch : stem)
                if (ch == '/') ch = '_';
            if (stem.size() > 4 && stem.ends_with(".svg")) stem.resize(stem.size() - 4);
            save(preview::composeSheet(file, cells, {150, 150, 10, 2}), "symbols/" + stem + ".png");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string libraryPath, outDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--library")
            libraryPath = argv[i + 1];
        else if (a == "--out")
            outDir = argv[i + 1];
    }
    if (libraryPath.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: art-preview --library library.json --out DIR\n");
        return 2;
    }
    // A stage only for its services: what the library makes measures and draws its text with
    // the renderer's fonts.
    zr::VirtualClock clock;
    auto stage = zr::Stage::create(1, 1, clock);
    zr::installRenderer(*stage);
    Preview p;
    p.library.madeFor(stage->sharedServices());
    p.out = outDir;
    p.art = zr::ArtLibrary::load(libraryPath, p.library, {1, {}});
    if (!p.art) {
        std::fprintf(stderr, "art-preview: the art library %s cannot be loaded\n",
                     libraryPath.c_str());
        return 1;
    }
    Json lib;
    try {
        std::ifstream in(libraryPath);
        lib = Json::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art-preview: %s\n", e.what());
        return 1;
    }
    std::error_code ec;
    fs::remove_all(p.out, ec);
    std::vector<std::string> dialogs, dolls;
    for (const auto& s : lib["symbols"]) {
        const std::string n = s["name"];
        if (s["kind"] != "clip") continue;
        if (n.ends_with("Dialog") || n == "AdSlot" || n == "AdList" || n == "overlay")
            dialogs.push_back(n);
        if (n.size() > 4 && n.starts_with("Doll") && std::isdigit(static_cast<unsigned char>(n[4])))
            dolls.push_back(n);
    }
    zr::Log::setEcho(false);
    p.screens();
    p.dialogs(dialogs);
    p.dolls(dolls);
    p.sourceSheets(lib["symbols"]);
    std::printf("art-preview: %d contact sheets in %s\n", p.written, p.out.c_str());
    return p.ok ? 0 : 1;
}
