/*
 * Writes the atlas pages as image files and builds the JSON text that describes them together with
 * the drawings, symbols and sounds. Worker threads take page numbers from a shared counter, render
 * each page once per scale, and save the same surface as a PNG and in packed form. The JSON refers
 * to pages and drawings by index, so their order must not change between packing and writing. Both
 * parts take file names from OutputLayout, which keeps the library and the files on disk in step.
 */
#include "library_writer.h"

#include "parallel.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include "raster.h"
#include "runtime/render/page_codec.h"

namespace artc {

using Json = nlohmann::ordered_json;

std::string OutputLayout::pageFile(std::size_t page, int scale) const {
    return "atlas/page" + std::to_string(page) + "@" + std::to_string(scale) + "x.png";
}

std::string OutputLayout::packedFile(std::size_t page, int scale) const {
    return "atlas/page" + std::to_string(page) + "@" + std::to_string(scale) + "x.zpg";
}

namespace {

// The pixels the runtime gets from the page's PNG: Cairo writes it unpremultiplied (its own
// rounding) and the runtime premultiplies what it reads (PixelBuffer::premultiply). The packed
// page holds exactly those, so a frame drawn from either file is the same.
std::vector<std::uint32_t> asReadFromPng(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            // Rows are found by stride, which may exceed four bytes per pixel times the width; the
            // output has no such padding. memcpy reads the pixel as a native 32-bit value, the way
            // Cairo stores ARGB32.
            std::memcpy(&p, data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4, 4);
            const std::uint32_t a = p >> 24;
            // A fully transparent pixel stays 0, which also keeps the division below away from a
            // zero alpha.
            std::uint32_t v = 0;
            // At full alpha, both conversions leave the colour as it is.
            if (a == 255) {
                v = p;
            } else if (a != 0) {
                // Divides by alpha and multiplies it back, rounding to nearest each time. With
                // alpha 128 and a channel of 64, straight is (16320 + 64) / 128 = 128, and the way
                // back gives (16384 + 127) / 255 = 64.
                auto channel = [a](std::uint32_t c) {
                    const std::uint32_t straight = std::uint8_t((c * 255 + a / 2) / a);
                    return (straight * a + 127) / 255;
                };
                v = (a << 24) | (channel((p >> 16) & 255) << 16) | (channel((p >> 8) & 255) << 8) |
                    channel(p & 255);
            }
            out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = v;
        }
    }
    return out;
}

bool writePacked(cairo_surface_t* surface, const std::string& path) {
    const auto pixels = asReadFromPng(surface);
    const auto bytes = zr::pagecodec::encode(pixels.data(), cairo_image_surface_get_width(surface),
                                             cairo_image_surface_get_height(surface));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // The flush makes a failure on buffered bytes show up in the result instead of being lost when
    // the stream closes.
    return f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) &&
           f.flush();
}

}  // namespace

bool writePages(const Library& library, const std::vector<Page>& pages, const OutputLayout& out,
                int jobs, Diagnostics& diags) {
    // Sorted out by page before the threads start; from then on they only read these lists.
    std::vector<std::vector<int>> onPage(pages.size());
    for (int i = 0; i < int(library.drawings.size()); ++i) {
        const Drawing& d = library.drawings[i];
        if (!d.empty && d.page >= 0) onPage[std::size_t(d.page)].push_back(i);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex diagMutex;
    auto work = [&] {
        for (;;) {
            // fetch_add hands each page number to one thread, so no two threads write the same
            // file.
            const std::size_t p = next.fetch_add(1);
            if (p >= pages.size()) return;
            for (int scale : out.scales) {
                // Each scale is rendered afresh from the drawings, not resized from another. A
                // 141x60 page becomes 282x120 at scale 2, and a drawing at x 101 starts at 202.
                cairo_surface_t* surface = cairo_image_surface_create(
                    CAIRO_FORMAT_ARGB32, pages[p].width * scale, pages[p].height * scale);
                cairo_t* cr = cairo_create(surface);
                for (int i : onPage[p]) {
                    const Drawing& d = library.drawings[std::size_t(i)];
                    std::string error;
                    if (!renderDrawing(d, cr, scale, d.px * scale, d.py * scale, &error)) {
                        // Diagnostics does no locking of its own, so each report from a worker
                        // takes this mutex.
                        std::lock_guard lock(diagMutex);
                        diags.error(
                            {d.file, d.symbol, d.frame > 0 ? Where::frameText(d.frame) : ""},
                            error);
                        // The loop carries on after a failure, so one run reports every drawing
                        // and page that went wrong.
                        ok = false;
                    }
                }
                cairo_destroy(cr);
                // Cairo requires a flush before the surface's memory is read directly, as
                // writePacked does.
                cairo_surface_flush(surface);
                const std::string path = out.dir + "/" + out.pageFile(p, scale);
                if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
                    std::lock_guard lock(diagMutex);
                    diags.error({path, "", ""}, "cannot write the atlas page");
                    ok = false;
                }
                const std::string packed = out.dir + "/" + out.packedFile(p, scale);
                if (!writePacked(surface, packed)) {
                    std::lock_guard lock(diagMutex);
                    diags.error({packed, "", ""}, "cannot write the packed atlas page");
                    ok = false;
                }
                cairo_surface_destroy(surface);
            }
        }
    };
    // work refers to local variables, so all threads must have finished before this function
    // returns.
    runOnThreads(jobs, work);
    return ok;
}

namespace {

Json matrixJson(const Affine& m) {
    return Json::array({m.a, m.b, m.c, m.d, m.e, m.f});
}

Json actionJson(const Action& a) {
    // A label takes precedence over a frame number; with neither, only the op is written.
    Json j = {{"op", a.op}};
    if (!a.label.empty())
        j["label"] = a.label;
    else if (a.frame > 0)
        j["frame"] = a.frame;
    return j;
}

std::string hexColor(std::uint32_t rgb) {
    static const char* digits = "0123456789abcdef";
    std::string s = "#";
    // Takes six digits from the highest down and ignores the top eight bits: 0x00ff80 gives
    // #00ff80, leading zeros included.
    for (int shift = 20; shift >= 0; shift -= 4)
        s += digits[(rgb >> shift) & 15];
    return s;
}

// Properties with their usual value are left out, so a missing key has a meaning: alpha 1, blend
// normal, visible, no mask. Changing a default here changes what existing readers must assume.
Json objectJson(const Object& o) {
    Json j;
    j["id"] = o.id;
    switch (o.kind) {
        case Object::Kind::Instance:
            j["symbol"] = o.symbol;
            break;
        case Object::Kind::Drawing:
            j["drawing"] = o.drawing;
            break;
        case Object::Kind::Text: {
            const TextSpec& t = o.text;
            Json tj = {{"text", t.text}, {"size", t.size}, {"color", hexColor(t.color)}};
            if (!t.font.empty()) tj["font"] = t.font;
            if (t.alpha != 1) tj["alpha"] = t.alpha;
            if (t.bold) tj["bold"] = true;
            if (t.align != "left") tj["align"] = t.align;
            if (t.autosize != "none") tj["autosize"] = t.autosize;
            // Stored the other way round: the key appears only for text that is not embedded.
            if (!t.embedded) tj["device"] = true;
            if (t.wrap) tj["wrap"] = true;
            if (t.multiline) tj["multiline"] = true;
            tj["box"] = Json::array({t.width, t.height});
            j["text"] = tj;
            break;
        }
    }
    if (!o.name.empty()) j["name"] = o.name;
    Affine m = o.matrix;
    // The text's x and y have no keys of their own and go into the matrix. A text at 10,20 with no
    // transform still gets a matrix, while one at 0,0 gets none.
    if (o.kind == Object::Kind::Text) m = m * Affine::translate(o.text.x, o.text.y);
    if (!m.isIdentity()) j["matrix"] = matrixJson(m);
    if (o.color != kIdentityColor) j["color"] = Json(o.color);
    if (o.blend != "normal") j["blend"] = o.blend;
    if (!o.visible) j["visible"] = false;
    if (o.cache) j["cache"] = true;
    if (!o.mask.empty()) j["mask"] = o.mask;
    return j;
}

bool drawable(const Library& lib, const Object& o) {
    // The kind is tested first, because o.drawing is an index only for drawing objects.
    return o.kind != Object::Kind::Drawing || !lib.drawings[std::size_t(o.drawing)].empty;
}

}  // namespace

std::string libraryJson(const Library& library, const std::vector<Page>& pages,
                        const OutputLayout& out) {
    // ordered_json keeps keys in the order they are added, so the order of these statements is the
    // order in the file.
    Json root;
    root["format"] = "zorvine-art";
    root["version"] = 1;
    root["canvas"] = Json::array({640, 960});
    root["scales"] = out.scales;

    Json jp = Json::array();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        Json files, packed;
        for (int s : out.scales) {
            // JSON object keys are strings, so scale 2 is stored under "2".
            files[std::to_string(s)] = out.pageFile(p, s);
            packed[std::to_string(s)] = out.packedFile(p, s);
        }
        jp.push_back({{"family", pages[p].family},
                      {"size", Json::array({pages[p].width, pages[p].height})},
                      {"files", files},
                      {"packed", packed}});
    }
    root["pages"] = jp;

    Json jd = Json::array();
    for (const auto& d : library.drawings) {
        if (d.empty) {
            // An empty drawing keeps its slot as {}, because objects and symbols refer to drawings
            // by position; leaving it out would shift every later index.
            jd.push_back(Json::object());
            continue;
        }
        jd.push_back({{"page", d.page},
                      {"rect", Json::array({d.px, d.py, d.width, d.height})},
                      {"origin", Json::array({d.x, d.y})}});
    }
    root["drawings"] = jd;

    // Sorts pointers, which leaves the const library untouched and copies no symbols.
    std::vector<const Symbol*> sorted;
    for (const auto& s : library.symbols)
        sorted.push_back(&s);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    Json js = Json::array();
    for (const Symbol* s : sorted) {
        Json j;
        j["name"] = s->name;
        j["source"] = s->file;
        if (s->kind != SymbolKind::Clip) {
            j["kind"] = s->kind == SymbolKind::Image ? "image" : "graphic";
            // A symbol whose drawing is empty is still listed, without the key, so its name can be
            // found.
            if (s->drawing >= 0 && !library.drawings[std::size_t(s->drawing)].empty)
                j["drawing"] = s->drawing;
            js.push_back(j);
            continue;
        }
        j["kind"] = "clip";
        j["frames"] = s->frames;
        Json layers = Json::array();
        for (const auto& l : s->layers) {
            Json keys = Json::array();
            for (const auto& k : l.keyframes) {
                Json jk = {{"frame", k.frame}, {"duration", k.duration}};
                if (!k.motion.empty()) jk["motion"] = k.motion;  // "none" is linear motion
                Json objs = Json::array();
                // Objects with an empty drawing are dropped, but the keyframe stays with its
                // duration, so the timeline keeps its length.
                for (const auto& o : k.objects)
                    if (drawable(library, o)) objs.push_back(objectJson(o));
                jk["objects"] = objs;
                keys.push_back(jk);
            }
            layers.push_back({{"name", l.name}, {"keyframes", keys}});
        }
        j["layers"] = layers;
        if (!s->labels.empty()) {
            Json labels = Json::array();
            for (const auto& [f, n] : s->labels)
                labels.push_back({{"frame", f}, {"name", n}});
            j["labels"] = labels;
        }
        if (!s->actions.empty()) {
            Json acts = Json::array();
            // One entry per frame, holding that frame's actions in their stored order.
            for (const auto& [f, list] : s->actions) {
                Json l = Json::array();
                for (const auto& a : list)
                    l.push_back(actionJson(a));
                acts.push_back({{"frame", f}, {"do", l}});
            }
            j["actions"] = acts;
        }
        if (!s->scenes.empty()) {
            Json sc = Json::array();
            for (const auto& x : s->scenes)
                sc.push_back({{"name", x.name}, {"first", x.first}, {"frames", x.frames}});
            j["scenes"] = sc;
        }
        js.push_back(j);
    }
    root["symbols"] = js;
    // Created as an object so that a library without sounds gives {} rather than null.
    Json sounds = Json::object();
    for (const auto& [n, f] : library.sounds)
        sounds[n] = f;
    root["sounds"] = sounds;
    return root.dump(1);
}

}  // namespace artc
