// The compiled art library, as tools/artc writes it (library.json):
//
//   { "format": "zorvine-art", "version": 1, "canvas": [640, 960], "scales": [1, 2],
//     "pages":    [ {"family": "...", "size": [w, h], "files": {"1": "atlas/page0@1x.png", ...},
//                    "packed": {"1": "atlas/page0@1x.zpg", ...}} ],
//     "drawings": [ {"page": p, "rect": [x, y, w, h], "origin": [ox, oy]} | {} ],
//     "symbols":  [ {"name": n, "kind": "graphic" | "image", "drawing": d}
//                 | {"name": n, "kind": "clip", "frames": T,
//                    "layers": [ {"name": l, "keyframes": [ {"frame": f, "duration": d,
//                                 "motion": easing, "objects": [object...]} ]} ],
//                    "labels": [ {"frame": f, "name": s} ],
//                    "actions": [ {"frame": f, "do": [ {"op": o, "frame": n | "label": s} ]} ],
//                    "scenes": [ {"name": s, "first": f, "frames": n} ]} ],
//     "sounds":   { "name": "file" } }
//
//   object: {"id": k, "symbol": n | "drawing": d | "text": {...}, "name": s, "matrix": [6],
//            "color": [8], "blend": "layer" | "erase", "visible": false, "cache": true,
//            "mask": s}
//   text:   {"text", "size", "color": "#rrggbb", "font", "alpha", "bold", "align", "autosize",
//            "device", "wrap", "multiline", "box": [w, h]}
//
// "packed" (optional) names the same pages in the runtime's own pixel format (page_codec.h),
// which decodes several times faster than PNG; the PNG is read when a packed file is missing
// or damaged. Page rectangles are in 1x pixels; a page file of scale s is s times the page size. A
// drawing's picture covers (origin, rect size) in its symbol's design units. Files are named
// relative to the library's folder.
#include "runtime/art/art_library.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "runtime/easing.h"
#include "runtime/log.h"
#include "runtime/render/page_codec.h"
#include "runtime/render/png.h"

namespace zr {

using Json = nlohmann::json;

// ---------------------------------------------------------------------------- ImageSymbol

ImageSymbol::ImageSymbol(std::string name, Graphics graphics, std::shared_ptr<ImageSource> page,
                         IntRect source, double pixelSize)
    : ShapeSymbol(std::move(name), std::move(graphics)),
      page_(std::move(page)),
      source_(source),
      pixelSize_(pixelSize) {}

// Copies the image's rectangle out of its atlas page into a bitmap with its own pixels, so the
// bitmap does not depend on the page staying loaded. The answer is nullptr when there is no page,
// when its pixels cannot be had, when the rectangle does not fit them or when no buffer can be
// made for the copy.
std::shared_ptr<Bitmap> ImageSymbol::createBitmap() const {
    if (!page_) return nullptr;
    // Has to be asked before pixels(), which loads the page.
    const bool wasLoaded = page_->loaded();
    const auto& px = page_->pixels(source_);
    // The copy below does no checks of its own, so the rectangle is compared with the buffer that
    // was really loaded.
    if (!px || px->disposed() || source_.x < 0 || source_.y < 0 ||
        source_.x + source_.width > px->width() || source_.y + source_.height > px->height()) {
        Log::write("Art: the picture of image '" + name() + "' cannot be loaded");
        return nullptr;
    }
    auto copy = PixelBuffer::create(source_.width, source_.height, true);
    if (!copy) return nullptr;
    // Copied row by row, because a row of the page is longer than a row of the picture. For a
    // source at x 10, y 20 in a page 1024 wide, the first row starts at pixel 20 * 1024 + 10 =
    // 20490.
    for (int row = 0; row < source_.height; ++row) {
        std::memcpy(copy->data() + std::size_t(row) * std::size_t(source_.width),
                    px->data() + std::size_t(source_.y + row) * std::size_t(px->width()) +
                        std::size_t(source_.x),
                    std::size_t(source_.width) * sizeof(std::uint32_t));
    }
    copy->touch();
    // A page decoded only for this copy need not stay.
    if (!wasLoaded) page_->release();
    auto bitmap = Bitmap::create(std::move(copy), true);
    // readSymbols sets this to 1 / scale, so a picture taken from a 2x page has pixels half a
    // design unit wide and keeps its size on the stage.
    bitmap->setPixelSize(pixelSize_);
    bitmap->setClassName(name());
    return bitmap;
}

// ---------------------------------------------------------------------------- reading

namespace {

// Carries a fault found while reading the library. It is not a std::exception, so it needs a catch
// of its own: readPages has one for the finer pages, and ArtLibrary::load has one for everything
// else.
struct LoadError {
    std::string what;
};

// Never returns, which lets a function with a result end in a call to it. The message continues a
// log line that begins with the library's path, so it reads on from there.
[[noreturn]] void fail(std::string what) {
    throw LoadError{std::move(what)};
}

constexpr std::size_t kMaxFileBytes = 64u << 20;
// The format itself nests eleven levels deep, from the root down to the "box" of a text placed in
// a keyframe.
constexpr int kMaxDepth = 64;

// How deeply the arrays and objects of a JSON text nest (brackets inside strings do not count).
int nestingDepth(std::string_view text) {
    // Counts without checking that brackets match; malformed text is left for the parser to
    // reject. For [{"a":"[["}] the answer is 2, since the brackets in the string are skipped.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Bounds a clip's length and the frame numbers in its goto actions.
constexpr int kMaxFrames = 100000;

// The reference points into `j`, so it must not outlive the parsed document.
const Json& field(const Json& j, const char* key, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) fail(where + ": missing \"" + key + "\"");
    return j[key];
}

// The value is compared as a long long before it is narrowed, so 4294967297 is refused and does
// not turn into 1. When `hi` is below `lo` every value is refused, which is how an index into an
// empty list fails: the callers pass size - 1, here -1.
int intIn(const Json& j, int lo, int hi, const std::string& where) {
    if (!j.is_number_integer()) fail(where + ": not a whole number");
    const auto v = j.get<long long>();
    if (v < lo || v > hi) fail(where + ": " + std::to_string(v) + " is out of range");
    return int(v);
}

// Positions, matrices and colours pass through here, so no infinite or undefined number gets into
// the drawing arithmetic from the library.
double number(const Json& j, const std::string& where) {
    if (!j.is_number()) fail(where + ": not a number");
    const double v = j.get<double>();
    if (!std::isfinite(v)) fail(where + ": not a finite number");
    return v;
}

std::string textOf(const Json& j, const std::string& where) {
    if (!j.is_string()) fail(where + ": not a text");
    return j.get<std::string>();
}

// A missing key reads as an empty text, but a value of another type is a fault that stops the
// reading.
std::string optText(const Json& j, const char* key, const std::string& where) {
    return j.contains(key) ? textOf(j[key], where + "." + key) : std::string();
}

// More lenient than optText: a value that is not true or false counts as missing and gives the
// default.
bool optBool(const Json& j, const char* key, bool def) {
    return j.contains(key) && j[key].is_boolean() ? j[key].get<bool>() : def;
}

// File names in the library are plain relative paths below its folder.
bool safeRelative(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "..") return false;
    return true;
}

// Exactly six digits in either letter case, and alpha is held to 0 to 1 before it becomes a byte:
// "#ff8000" with alpha 0.5 gives 0xff8000 with alpha 128.
Color hexColor(const std::string& s, double alpha, const std::string& where) {
    if (s.size() != 7 || s[0] != '#') fail(where + ": colour \"" + s + "\" is not #rrggbb");
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = s[i];
        int h = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (h < 0) fail(where + ": colour \"" + s + "\" is not #rrggbb");
        v = v * 16 + std::uint32_t(h);
    }
    return Color::fromRgb(v, std::uint8_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
}

std::shared_ptr<PixelBuffer> defaultDecode(const std::string& path) {
    return readPng(path);
}

// A page in the packed format: only the tiles that are drawn are decoded, read from
// the file as they are first needed (the whole file once, to check it), so neither the file nor
// the rows nobody draws stay in memory. A missing or damaged packed file hands
// over to the page's PNG (one log line), which is then read whole.
class PackedPage final : public ImageSource::AreaLoader {
  public:
    using PngLoader = std::function<std::shared_ptr<PixelBuffer>()>;
    using Parallel = decltype(ArtLoadOptions::parallel);
    // Fewer tiles than this decode on the caller's thread: handing them out costs more.
    static constexpr std::size_t kParallelPieces = 4;
    PackedPage(std::string path, std::string pngPath, PngLoader png, int width, int height,
               Parallel parallel, std::function<bool()> arriving)
        : path_(std::move(path)),
          pngPath_(std::move(pngPath)),
          png_(std::move(png)),
          parallel_(std::move(parallel)),
          arriving_(std::move(arriving)),
          width_(width),
          height_(height) {}

    // Makes sure that all tiles touching `area` are decoded in `pixels`; true also when there was
    // nothing to do. A page starts with decoded_ empty, which means that its header is not known,
    // then decodes tiles as they are asked for. At the first fault in the packed file it turns to
    // its PNG and stays with it.
    bool load(std::shared_ptr<PixelBuffer>& pixels, const IntRect& area) override {
        if (usePng_) return loadPng(pixels);
        std::string why;
        std::vector<std::uint8_t> file;
        // readFile fills header_ and decoded_ together, so a decoded_ that is not empty also
        // vouches for the header. `file` gets its bytes only in the call that reads them; later
        // calls for other tiles find it empty and read single blocks.
        if (decoded_.empty() && !readFile(file, why)) {
            // Not in yet: nothing to hand over to, it is read at the next drawing.
            if (arriving_ && arriving_()) return false;
            return handOver(pixels, why);
        }
        // Nothing reads a tile before it is decoded (a drawing loads the area it samples), so
        // the page's memory is not cleared first.
        if (!pixels) pixels = PixelBuffer::createUncleared(width_, height_, true);
        if (!pixels) return false;
        // An area wholly outside the page needs no tile, and that counts as success.
        const IntRect a = intersectArea(area);
        if (a.width <= 0 || a.height <= 0) return true;
        // Bands are rows of tiles. With 64 rows to a band, rows 100 to 199 touch bands 1 to 3. The
        // - 1 makes the last row count as part of the area: rows 128 to 191 need only band 2,
        // where 192 / 64 would ask for band 3 as well.
        const int firstBand = a.y / header_.bandRows;
        const int lastBand = (a.y + a.height - 1) / header_.bandRows;
        const int firstTile = a.x / header_.tileColumns;
        const int lastTile = (a.x + a.width - 1) / header_.tileColumns;
        // Asked again every frame a picture is drawn: when all of it is decoded, nothing to
        // set up (not even the file stream below).
        bool missing = false;
        for (int b = firstBand; b <= lastBand && !missing; ++b)
            for (int t = firstTile; t <= lastTile && !missing; ++t)
                missing = !decoded_[header_.block(b, t)];
        if (!missing) return true;
        // The tiles still to decode, each with its block: in the file read whole on first use,
        // else read now one by one (a page decoded again after it was released).
        struct Piece {
            int band, tile;
            const std::uint8_t* data;
        };
        std::vector<Piece> pieces;
        std::vector<std::vector<std::uint8_t>> blocks;
        std::ifstream in;
        for (int b = firstBand; b <= lastBand; ++b) {
            for (int t = firstTile; t <= lastTile; ++t) {
                const std::size_t k = header_.block(b, t);
                if (decoded_[k]) continue;
                // The start and length of each block come from the header, and `k` numbers the
                // tiles in the same way as decoded_.
                const std::size_t at = header_.start[k], n = header_.bytes[k];
                if (!file.empty()) {
                    pieces.push_back({b, t, file.data() + at});
                    continue;
                }
                // Opened at the first block that is needed and then used for the others of this
                // call.
                if (!in.is_open()) in.open(path_, std::ios::binary);
                std::vector<std::uint8_t> block(n);
                in.seekg(std::streamoff(at));
                if (!in.read(reinterpret_cast<char*>(block.data()), std::streamsize(n)))
                    return handOver(pixels, "cannot be read");
                blocks.push_back(std::move(block));
                // The address is left open while `blocks` is still growing and is filled in below.
                pieces.push_back({b, t, nullptr});
            }
        }
        // `next` moves on only for pieces without data, and these stand in the same order as their
        // blocks. `file` and `blocks` both last until load returns, so the addresses hold for the
        // decoding.
        for (std::size_t i = 0, next = 0; i < pieces.size(); ++i)
            if (!pieces[i].data) pieces[i].data = blocks[next++].data();
        // Tiles fill their own pixels of the page, so they decode side by side.
        std::atomic<bool> damaged{false};
        std::uint32_t* const out = pixels->data();
        // May run on several threads at once, so it touches nothing shared apart from the tile's
        // own pixels and the atomic flag. The decoded_ marks are left for later on purpose: a
        // vector<bool> packs many marks into one word, and threads writing neighbouring marks
        // would overwrite each other.
        const auto decodeOne = [&](std::size_t i) {
            if (!pagecodec::decodeTile(pieces[i].data, header_, pieces[i].band, pieces[i].tile,
                                       out))
                damaged = true;
        };
        // parallel_ must not return before all pieces are done, because decodeOne refers to local
        // variables of this call.
        if (parallel_ && pieces.size() >= kParallelPieces) {
            parallel_(pieces.size(), decodeOne);
        } else {
            for (std::size_t i = 0; i < pieces.size(); ++i)
                decodeOne(i);
        }
        // One bad tile gives up the packed file as a whole, including tiles that had decoded well,
        // since the PNG replaces the entire buffer.
        if (damaged) return handOver(pixels, "is damaged");
        // Tiles are marked only now that all of them succeeded. Those at the right and lower edge
        // are smaller: with 256 columns to a tile, the last one of a page 1000 wide counts 1000 -
        // 768 = 232 columns.
        for (const Piece& p : pieces) {
            decoded_[header_.block(p.band, p.tile)] = true;
            decodedWords_ +=
                std::size_t(std::min(header_.bandRows, height_ - p.band * header_.bandRows)) *
                std::size_t(std::min(header_.tileColumns, width_ - p.tile * header_.tileColumns));
        }
        return true;
    }

    // Has to go together with dropping the pixels: marks left behind would make load skip tiles
    // that a new, uncleared buffer does not hold. With decoded_ empty, the next load reads and
    // checks the file again. usePng_ stays, so a page that has turned to its PNG does not go back.
    void forget() override {
        decoded_.clear();
        decodedWords_ = 0;
        pngBytes_ = 0;
    }

    // Counts four bytes for each pixel of the decoded tiles, not the full buffer that was reserved
    // for them. A page read from its PNG counts whole.
    std::size_t loadedBytes() const override { return pngBytes_ + decodedWords_ * 4; }

  private:
    // Cuts the rectangle to the page: x 900 with width 200 on a page 1000 wide leaves width 100.
    // Without any overlap the width or height comes out zero or negative, and load tests for that.
    IntRect intersectArea(const IntRect& r) const {
        const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int x1 = std::min(width_, r.x + r.width), y1 = std::min(height_, r.y + r.height);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // pngBytes_ says that `pixels` holds the PNG, so pixels without it are not taken for a
    // finished page. After a failure it stays 0 and the next drawing tries again.
    bool loadPng(std::shared_ptr<PixelBuffer>& pixels) {
        if (pixels && pngBytes_) return true;
        pixels = png_();
        pngBytes_ = pixels ? pixels->byteSize() : 0;
        return pixels != nullptr;
    }

    // `why` is the middle of the log sentence, such as "is damaged". usePng_ is set first, so this
    // happens once for a page, and the half-filled buffer is dropped before the PNG is read.
    bool handOver(std::shared_ptr<PixelBuffer>& pixels, const std::string& why) {
        Log::write("Art: atlas page " + path_ + " " + why + "; reading " + pngPath_);
        usePng_ = true;
        forget();
        pixels.reset();
        return loadPng(pixels);
    }

    // Reads and checks the whole file. header_, decoded_ and `file` change only after all checks
    // have passed, so a failure leaves them as they were and gives its reason in `why`.
    bool readFile(std::vector<std::uint8_t>& file, std::string& why) {
        std::ifstream in(path_, std::ios::binary | std::ios::ate);
        if (!in) {
            why = "cannot be opened";
            return false;
        }
        const std::streamoff size = in.tellg();
        // A page never packs much larger than its pixels (plus the little LZ4 framing).
        const std::size_t most = std::size_t(width_) * std::size_t(height_) * 5 + 65536;
        // Checked before the memory is asked for. A page of 1024 x 1024 may have at most 1048576 *
        // 5 + 65536 = 5308416 bytes.
        if (size < 0 || std::size_t(size) > most) {
            why = "has an impossible size";
            return false;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        in.seekg(0);
        if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
            why = "cannot be read";
            return false;
        }
        pagecodec::Header header;
        if (!pagecodec::readHeader(bytes.data(), bytes.size(), header)) {
            why = "is not a packed page";
            return false;
        }
        // The drawings' rectangles were checked against the size given in the library, so a file
        // of another size would not fit them.
        if (header.width != width_ || header.height != height_) {
            why = "is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                  ", the library expects " + std::to_string(width_) + "x" + std::to_string(height_);
            return false;
        }
        file = std::move(bytes);
        header_ = std::move(header);
        decoded_.assign(header_.start.size(), false);
        return true;
    }

    std::string path_, pngPath_;
    PngLoader png_;
    Parallel parallel_;
    std::function<bool()> arriving_;
    int width_, height_;
    bool usePng_ = false;
    pagecodec::Header header_;
    std::vector<bool> decoded_;
    std::size_t decodedWords_ = 0;
    std::size_t pngBytes_ = 0;
};

}  // namespace

// Working state of one load. The readers depend on each other's results: drawings refer to pages
// by index, symbols to drawings by index, and clips to symbols by name. Symbols and sounds are
// collected here and reach the caller's Library only after all reading has succeeded, while pages
// go straight into `art`, which a failed load throws away.
struct ArtLibrary::Impl {
    std::string path, dir;
    ArtLoadOptions options;
    ArtLibrary& art;

    // One entry for each record of the list, even for an empty one, so that the indices in the
    // file stay right. `anonymous` is made the first time a clip places the drawing directly and
    // is shared from then on.
    struct DrawingRef {
        bool empty = true;
        Graphics graphics;
        std::shared_ptr<ImageSource> page;
        IntRect source;
        std::shared_ptr<ShapeSymbol> anonymous;
    };
    std::vector<DrawingRef> drawings;
    std::map<std::string, std::shared_ptr<Symbol>, std::less<>> symbols;
    std::vector<std::pair<std::string, std::string>> sounds;

    std::string resolve(const std::string& rel) const {
        return dir.empty() ? rel : dir + "/" + rel;
    }

    void readPages(const Json& root) {
        const Json& scales = field(root, "scales", "library");
        std::vector<int> have;
        if (!scales.is_array()) fail("library.scales: not a list");
        for (const auto& s : scales)
            have.push_back(intIn(s, 1, 4, "library.scales"));
        if (have.empty()) fail("library.scales: empty");
        // A content scale of 1.5 or more asks for the 2x pages, anything below for 1x. If that
        // scale is not in the list, the nearest one is taken, and of two equally near ones the
        // first in the file's order: with [1, 3] and a wish for 2 that is 1. The list is therefore
        // sorted only afterwards.
        const int want = options.contentScale >= 1.5 ? 2 : 1;
        art.scale_ = std::find(have.begin(), have.end(), want) != have.end()
                         ? want
                         : *std::min_element(have.begin(), have.end(), [&](int a, int b) {
                               return std::abs(a - want) < std::abs(b - want);
                           });
        const Json& pages = field(root, "pages", "library");
        if (!pages.is_array()) fail("library.pages: not a list");
        // The finer scales a magnified sprite may draw from: those above the one in use that
        // are whole multiples of the one below them (1x, 2x, 4x ...).
        std::vector<int> finer;
        // The sorting lets each scale be compared with the one accepted before it. With [1, 2, 3,
        // 4] and 1x in use, 2 is accepted, 3 is not a multiple of 2, and 4 is accepted.
        std::sort(have.begin(), have.end());
        for (int s : have)
            if (s > (finer.empty() ? art.scale_ : finer.back()) &&
                s % (finer.empty() ? art.scale_ : finer.back()) == 0)
                finer.push_back(s);
        // pages_ gets the page at the scale in use and keeps the file's numbering for the
        // drawings. all_ gets the finer pages as well, so that counting and releasing memory
        // covers them.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Stands outside the try below: without its page at the scale in use the library
            // cannot be drawn, so this fault ends the load.
            auto page = makePage(pages[i], i, art.scale_);
            art.pages_.push_back(page);
            art.all_.push_back(page);
            int below = art.scale_;
            for (int s : finer) {
                // A fault in a finer page leaves the page without it, not the game without art.
                std::shared_ptr<ImageSource> fine;
                try {
                    fine = makePage(pages[i], i, s);
                } catch (const LoadError& e) {
                    Log::write("Art: " + path + " " + e.what + "; that page is drawn from its " +
                               std::to_string(below) + "x file at every size");
                }
                // The chain ends at the first faulty page, because each link's factor is measured
                // from the page directly below it.
                if (!fine) break;
                // For scales 1, 2 and 4 both links have the factor 2: first 2 / 1, then 4 / 2.
                page->setFiner(fine, s / below);
                art.all_.push_back(fine);
                page = fine;
                below = s;
            }
        }
    }

    // Page `i` at `scale`; a fault throws a LoadError.
    std::shared_ptr<ImageSource> makePage(const Json& entry, std::size_t i, int scale) {
        const std::string w = "page " + std::to_string(i);
        const Json& size = field(entry, "size", w);
        if (!size.is_array() || size.size() != 2) fail(w + ".size: not [width, height]");
        const std::string key = std::to_string(scale);
        const Json& files = field(entry, "files", w);
        // The limit is divided by the scale so that the scaled size, computed further down, still
        // stays within the largest side a buffer may have.
        const int width = intIn(size[0], 1, PixelBuffer::kMaxSide / scale, w + ".size");
        const int height = intIn(size[1], 1, PixelBuffer::kMaxSide / scale, w + ".size");
        // The PNG's name is required even for a packed page, which needs it to fall back on.
        const std::string file = textOf(field(files, key.c_str(), w + ".files"), w + ".files");
        if (!safeRelative(file))
            fail(w + ": file name \"" + file + "\" is not a plain relative path");
        const std::string full = resolve(file);
        // A decoder handed in (tests) reads the PNGs; the packed files are the default's.
        const bool usePacked = !options.decode && options.packedPages;
        auto decode = options.decode ? options.decode : defaultDecode;
        std::string packed;
        if (usePacked && entry.contains("packed")) {
            const Json& p = entry["packed"];
            // A packed list without this scale is no fault; the page is then read from its PNG.
            if (p.is_object() && p.contains(key)) {
                packed = textOf(p[key], w + ".packed");
                if (!safeRelative(packed))
                    fail(w + ": file name \"" + packed + "\" is not a plain relative path");
                packed = resolve(packed);
            }
        }
        const int pw = width * scale, ph = height * scale;
        // The page's own file (the packed one where there is one) may still be on its way.
        const std::string own = packed.empty() ? full : packed;
        std::function<bool()> arriving;
        if (options.arriving) arriving = [test = options.arriving, own] { return test(own); };
        // Runs when the page is first drawn, which can be long after the load, when Impl is gone.
        // That is why it keeps copies of all it uses.
        auto png = [=]() {
            // While a page without a packed file is still on its way, the answer is empty and
            // nothing is logged. For a packed page, PackedPage asks this question itself before it
            // turns to the PNG.
            if (packed.empty() && arriving && arriving()) return std::shared_ptr<PixelBuffer>();
            auto px = decode(full);
            if (!px) {
                Log::write("Art: atlas page " + full + " cannot be read");
                return std::shared_ptr<PixelBuffer>();
            }
            // A picture of the wrong size is refused, since the drawings' rectangles were checked
            // against the size in the library and could reach outside it.
            if (px->width() != pw || px->height() != ph) {
                Log::write("Art: atlas page " + full + " is " + std::to_string(px->width()) + "x" +
                           std::to_string(px->height()) + ", the library expects " +
                           std::to_string(pw) + "x" + std::to_string(ph));
                return std::shared_ptr<PixelBuffer>();
            }
            return px;
        };
        auto page = packed.empty() ? std::make_shared<ImageSource>(pw, ph, png)
                                   : std::make_shared<ImageSource>(
                                         pw, ph,
                                         std::make_unique<PackedPage>(packed, full, png, pw, ph,
                                                                      options.parallel, arriving));
        if (arriving) page->setArriving(arriving);
        return page;
    }

    // Turns each record into a graphic that shows one rectangle of a page. Must run after
    // readPages, as it needs the pages and the chosen scale.
    void readDrawings(const Json& root) {
        const Json& list = field(root, "drawings", "library");
        if (!list.is_array()) fail("library.drawings: not a list");
        const int scale = art.scale_;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string w = "drawing " + std::to_string(i);
            const Json& d = list[i];
            DrawingRef ref;
            if (!d.is_object()) fail(w + ": not a record");
            // A record without entries is a drawing with nothing in it; it keeps its place in the
            // list and stays marked as empty.
            if (!d.empty()) {
                const int page =
                    intIn(field(d, "page", w), 0, int(art.pages_.size()) - 1, w + ".page");
                const Json& r = field(d, "rect", w);
                const Json& o = field(d, "origin", w);
                if (!r.is_array() || r.size() != 4 || !o.is_array() || o.size() != 2)
                    fail(w + ": rect or origin malformed");
                const auto& img = art.pages_[std::size_t(page)];
                // The page's pixels are brought back to 1x, the measure in which the rectangles
                // are given.
                const int pw = img->width() / scale, ph = img->height() / scale;
                const int x = intIn(r[0], 0, pw, w + ".rect"), y = intIn(r[1], 0, ph, w + ".rect");
                // The width may reach from x to the page's edge at most: on a page 512 wide, x 500
                // allows 1 to 12. An x of 512 leaves no valid width and fails here.
                const int rw = intIn(r[2], 1, pw - x, w + ".rect"),
                          rh = intIn(r[3], 1, ph - y, w + ".rect");
                const double ox = number(o[0], w + ".origin"), oy = number(o[1], w + ".origin");
                ref.empty = false;
                ref.page = img;
                // The source is in pixels of the page in use, the target in design units. At 2x
                // the rect [10, 20, 30, 40] samples 60 x 80 pixels from (20, 40) and draws them 30
                // x 40 units large.
                ref.source = {x * scale, y * scale, rw * scale, rh * scale};
                ref.graphics.drawSprite(img, ref.source, Rect{ox, oy, double(rw), double(rh)});
            }
            drawings.push_back(std::move(ref));
        }
    }

    const DrawingRef& drawing(const Json& j, const std::string& w) {
        const int d = intIn(j, 0, int(drawings.size()) - 1, w);
        return drawings[std::size_t(d)];
    }

    // A drawing placed without a symbol of its own gets a shape named after its index, such as
    // "~d7". An empty drawing gives nullptr, and readClip then leaves the object out.
    std::shared_ptr<const Symbol> anonymousDrawing(const Json& j, const std::string& w) {
        const int d = intIn(j, 0, int(drawings.size()) - 1, w);
        DrawingRef& ref = drawings[std::size_t(d)];
        if (ref.empty) return nullptr;
        if (!ref.anonymous)
            ref.anonymous = std::make_shared<ShapeSymbol>("~d" + std::to_string(d), ref.graphics);
        return ref.anonymous;
    }

    // Reads in two passes. The first makes all symbols, clips still without content; the second
    // fills the clips. A clip can thus place a symbol that comes later in the file.
    void readSymbols(const Json& root) {
        const Json& list = field(root, "symbols", "library");
        if (!list.is_array()) fail("library.symbols: not a list");
        // Every symbol exists before any clip refers to one.
        for (const auto& s : list) {
            const std::string name = textOf(field(s, "name", "symbol"), "symbol.name");
            const std::string w = "symbol " + name;
            // A second symbol of the same name would replace the first one in the map, and clips
            // would then show the wrong picture without notice, so it ends the load.
            if (name.empty() || symbols.count(name)) fail(w + ": empty or defined twice");
            const std::string kind = textOf(field(s, "kind", w), w + ".kind");
            if (kind == "clip") {
                symbols[name] = std::make_shared<ClipSymbol>(name);
            } else if (kind == "graphic" || kind == "image") {
                Graphics g;
                const DrawingRef* ref =
                    s.contains("drawing") ? &drawing(s["drawing"], w + ".drawing") : nullptr;
                if (ref && !ref->empty) g = ref->graphics;
                // An image without a picture becomes an empty shape instead, so it can still be
                // placed in a clip, but ArtLibrary::createBitmap does not accept it as an image.
                if (kind == "image" && ref && !ref->empty)
                    symbols[name] = std::make_shared<ImageSymbol>(name, g, ref->page, ref->source,
                                                                  1.0 / art.scale_);
                else
                    symbols[name] = std::make_shared<ShapeSymbol>(name, g);
            } else {
                fail(w + ": unknown kind \"" + kind + "\"");
            }
        }
        // Names need no check here; the first pass would have failed on a missing or malformed
        // one.
        for (const auto& s : list) {
            const std::string name = s["name"].get<std::string>();
            if (auto clip = std::dynamic_pointer_cast<ClipSymbol>(symbols[name]))
                readClip(*clip, s);
        }
    }

    // Reads one object of a keyframe. If a record has more than one kind of content, "symbol"
    // comes before "drawing" and "drawing" before "text". `textCount` runs on through the whole
    // clip and gives each text its own name: "hero~t0", "hero~t1".
    PlacedObject readObject(const Json& o, const std::string& w, int& textCount,
                            const std::string& owner) {
        PlacedObject p;
        if (!o.is_object()) fail(w + ": not a record");
        p.id = std::uint32_t(intIn(field(o, "id", w), 0, 1 << 30, w + ".id"));
        if (o.contains("symbol")) {
            const std::string n = textOf(o["symbol"], w + ".symbol");
            auto it = symbols.find(n);
            // An unknown name ends the load. All symbols exist by now, so this cannot be a
            // question of order in the file.
            if (it == symbols.end()) fail(w + ": instance of unknown symbol \"" + n + "\"");
            p.symbol = it->second;
        } else if (o.contains("drawing")) {
            p.symbol = anonymousDrawing(o["drawing"], w + ".drawing");
        } else if (o.contains("text")) {
            p.symbol = readText(o["text"], w + ".text", owner + "~t" + std::to_string(textCount++));
        } else {
            fail(w + ": neither symbol, drawing nor text");
        }
        p.name = optText(o, "name", w);
        // Without a matrix or colour the object keeps the defaults of PlacedObject. If one is
        // given, it must be complete.
        if (o.contains("matrix")) {
            const Json& m = o["matrix"];
            if (!m.is_array() || m.size() != 6) fail(w + ".matrix: not six numbers");
            p.matrix = {number(m[0], w), number(m[1], w), number(m[2], w),
                        number(m[3], w), number(m[4], w), number(m[5], w)};
        }
        if (o.contains("color")) {
            const Json& c = o["color"];
            if (!c.is_array() || c.size() != 8) fail(w + ".color: not eight numbers");
            p.color = {number(c[0], w), number(c[1], w), number(c[2], w), number(c[3], w),
                       number(c[4], w), number(c[5], w), number(c[6], w), number(c[7], w)};
        }
        const std::string blend = optText(o, "blend", w);
        if (blend == "layer")
            p.blend = BlendMode::Layer;
        else if (blend == "erase")
            p.blend = BlendMode::Erase;
        else if (!blend.empty() && blend != "normal")
            fail(w + ": unknown blend \"" + blend + "\"");
        p.visible = optBool(o, "visible", true);
        p.cacheAsBitmap = optBool(o, "cache", false);
        p.maskName = optText(o, "mask", w);
        return p;
    }

    // Size, colour and box are required. Unknown words for "align" and "autosize" are no fault:
    // they mean left and none.
    std::shared_ptr<const Symbol> readText(const Json& t, const std::string& w,
                                           const std::string& name) {
        if (!t.is_object()) fail(w + ": not a record");
        TextFieldSetup setup;
        setup.text = optText(t, "text", w);
        // A size outside 1 to 1000 is brought to the nearest limit and does not fail; the box
        // below is treated in the same way.
        setup.format.size = std::clamp(number(field(t, "size", w), w + ".size"), 1.0, 1000.0);
        const double alpha = t.contains("alpha") ? number(t["alpha"], w + ".alpha") : 1.0;
        setup.format.color = hexColor(textOf(field(t, "color", w), w + ".color"), alpha, w);
        const std::string font = optText(t, "font", w);
        if (!font.empty()) setup.format.font = font;
        setup.format.bold = optBool(t, "bold", false);
        const std::string align = optText(t, "align", w);
        setup.format.align = align == "center"  ? TextAlign::Center
                             : align == "right" ? TextAlign::Right
                                                : TextAlign::Left;
        const std::string autosize = optText(t, "autosize", w);
        setup.autoSize = autosize == "left"     ? AutoSize::Left
                         : autosize == "center" ? AutoSize::Center
                         : autosize == "right"  ? AutoSize::Right
                                                : AutoSize::None;
        // The file states the opposite: "device" true means a font that is not embedded.
        setup.embedFonts = !optBool(t, "device", false);
        setup.wordWrap = optBool(t, "wrap", false);
        setup.multiline = optBool(t, "multiline", false);
        const Json& box = field(t, "box", w);
        if (!box.is_array() || box.size() != 2) fail(w + ".box: not [width, height]");
        setup.width = std::clamp(number(box[0], w + ".box"), 0.0, 100000.0);
        setup.height = std::clamp(number(box[1], w + ".box"), 0.0, 100000.0);
        return std::make_shared<TextSymbol>(name, std::move(setup));
    }

    // Fills a clip that the first pass has created. Frames count from 1, and all ranges are
    // checked against the clip's own number of frames before they are stored.
    void readClip(ClipSymbol& clip, const Json& s) {
        const std::string w = "symbol " + clip.name();
        const int frames = intIn(field(s, "frames", w), 1, kMaxFrames, w + ".frames");
        int textCount = 0;
        const Json& layers = field(s, "layers", w);
        if (!layers.is_array()) fail(w + ".layers: not a list");
        for (std::size_t li = 0; li < layers.size(); ++li) {
            const std::string lw = w + " layer " + std::to_string(li);
            Layer layer;
            layer.name = optText(layers[li], "name", lw);
            const Json& keys = field(layers[li], "keyframes", lw);
            if (!keys.is_array()) fail(lw + ".keyframes: not a list");
            for (const auto& k : keys) {
                Keyframe kf;
                kf.frame = intIn(field(k, "frame", lw), 1, frames, lw + " keyframe");
                // The keyframe must end within the clip: in a clip of 30 frames, one that starts
                // at 21 may last 10 at most. Scenes further down follow the same rule.
                kf.duration = intIn(field(k, "duration", lw), 1, frames - kf.frame + 1,
                                    lw + " keyframe duration");
                const std::string kw = lw + " frame " + std::to_string(kf.frame);
                const std::string motion = optText(k, "motion", kw);
                // Any motion text marks the keyframe as a tween, and the text itself chooses the
                // easing.
                if (!motion.empty()) {
                    kf.motion = true;
                    kf.ease = easing::byName(motion);
                }
                const Json& objs = field(k, "objects", kw);
                if (!objs.is_array()) fail(kw + ".objects: not a list");
                for (std::size_t oi = 0; oi < objs.size(); ++oi) {
                    PlacedObject p = readObject(objs[oi], kw + " object " + std::to_string(oi),
                                                textCount, clip.name());
                    // Objects with an empty drawing come back without a symbol and are dropped
                    // here, so later code finds a symbol in each stored object.
                    if (p.symbol) kf.objects.push_back(std::move(p));
                }
                layer.keyframes.push_back(std::move(kf));
            }
            clip.layers.push_back(std::move(layer));
        }
        if (s.contains("labels")) {
            for (const auto& l : s["labels"])
                clip.labels.push_back({intIn(field(l, "frame", w), 1, frames, w + " label"),
                                       textOf(field(l, "name", w), w + " label")});
        }
        if (s.contains("actions")) {
            for (const auto& a : s["actions"]) {
                const int frame = intIn(field(a, "frame", w), 1, frames, w + " action frame");
                const Json& list = field(a, "do", w);
                if (!list.is_array()) fail(w + " actions: not a list");
                // Several records for the same frame add to one list, so their actions keep the
                // order of the file.
                for (const auto& x : list)
                    clip.actions[frame].push_back(readAction(x, w));
            }
        }
        if (s.contains("scenes")) {
            for (const auto& sc : s["scenes"]) {
                TimelineScene t;
                t.name = textOf(field(sc, "name", w), w + " scene");
                t.firstFrame = intIn(field(sc, "first", w), 1, frames, w + " scene " + t.name);
                t.numFrames = intIn(field(sc, "frames", w), 1, frames - t.firstFrame + 1,
                                    w + " scene " + t.name);
                clip.scenes.push_back(std::move(t));
            }
        }
        // Runs last, when layers, labels, actions and scenes are all in place. What it reports is
        // logged and does not stop the load.
        for (const auto& problem : clip.finalize()) {
            // Colour labels of item clips repeat by design: each names the colour of a variant.
            if (problem.starts_with("duplicate label #")) continue;
            Log::write("Art: " + clip.name() + ": " + problem);
        }
    }

    // Translates one frame action. For the two goto forms a label is taken before a frame number,
    // and the label is not looked up here. An unknown word ends the load.
    static FrameAction readAction(const Json& a, const std::string& w) {
        const std::string op = textOf(field(a, "op", w), w + " action");
        using K = FrameAction::Kind;
        if (op == "stop") return FrameAction::of(K::Stop);
        if (op == "play") return FrameAction::of(K::Play);
        if (op == "stopAll") return FrameAction::of(K::StopAll);
        if (op == "removeSelf") return FrameAction::of(K::RemoveSelf);
        if (op == "gotoAndStop" || op == "gotoAndPlay") {
            const K k = op == "gotoAndStop" ? K::GotoAndStop : K::GotoAndPlay;
            if (a.contains("label"))
                return FrameAction::gotoLabel(k, textOf(a["label"], w + " action"));
            return FrameAction::gotoFrame(
                k, intIn(field(a, "frame", w), 1, kMaxFrames, w + " action"));
        }
        fail(w + ": unknown action \"" + op + "\"");
    }

    // The list of sounds is optional. Names are checked and resolved here, while the files
    // themselves are looked for only at the end of ArtLibrary::load.
    void readSounds(const Json& root) {
        if (!root.contains("sounds")) return;
        const Json& s = root["sounds"];
        if (!s.is_object()) fail("library.sounds: not a record");
        for (const auto& [name, file] : s.items()) {
            const std::string f = textOf(file, "sound " + name);
            if (!safeRelative(f))
                fail("sound " + name + ": file name \"" + f + "\" is not a plain relative path");
            sounds.emplace_back(name, resolve(f));
        }
    }
};

// Reads the whole library or nothing: after any fault the reason is logged, nullptr is returned
// and `into` has not been touched. The page pictures are not decoded here; they are loaded when
// they are first drawn.
std::shared_ptr<ArtLibrary> ArtLibrary::load(const std::string& path, Library& into,
                                             const ArtLoadOptions& options) {
    std::shared_ptr<ArtLibrary> art(new ArtLibrary);
    Impl impl{path, "", options, *art, {}, {}, {}};
    const auto slash = path.find_last_of('/');
    // File names in the library are relative to its folder; a path without a slash leaves `dir`
    // empty, and the names are then used as they are.
    if (slash != std::string::npos) impl.dir = path.substr(0, slash);
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) fail("cannot be read");
        in.seekg(0, std::ios::end);
        const auto size = in.tellg();
        // Checked before the string below takes that much memory; tellg answers with a negative
        // value on failure.
        if (size < 0 || std::size_t(size) > kMaxFileBytes) fail("is too large for a library");
        in.seekg(0);
        std::string data(std::size_t(size), '\0');
        in.read(data.data(), size);
        if (!in) fail("cannot be read");
        // The nesting is checked before parsing, so the parser runs without a callback on
        // every value (a tenth of the start-up's time went to that parser).
        if (nestingDepth(data) > kMaxDepth) fail("is nested too deeply");
        Json root;
        try {
            root = Json::parse(data);
        } catch (const Json::exception& e) {
            // Turns the parser's exception into a LoadError, so that the log says the text is not
            // JSON and does not call it damaged.
            fail(std::string("is not valid JSON (") + e.what() + ")");
        }
        if (!root.is_object() || root.value("format", std::string()) != "zorvine-art")
            fail("is not a compiled art library");
        if (!root.contains("version") || !root["version"].is_number_integer() ||
            root["version"].get<int>() != 1)
            fail("has a library version this program does not read");
        // The order matters, since each reader uses what the ones before it have stored.
        impl.readPages(root);
        impl.readDrawings(root);
        impl.readSymbols(root);
        impl.readSounds(root);
    } catch (const LoadError& e) {
        Log::write("Art: " + path + " " + e.what);
        return nullptr;
    } catch (const std::exception& e) {
        Log::write("Art: " + path + " is damaged: " + e.what());
        return nullptr;
    }
    for (auto& [name, symbol] : impl.symbols)
        into.add(symbol);
    // A missing sound file costs only a log line. The name is registered all the same, so the art
    // stays usable without its sound.
    for (auto& [name, file] : impl.sounds) {
        // A sound still on its way is not missing.
        const bool arriving = options.arriving && options.arriving(file);
        if (!arriving && !std::ifstream(file, std::ios::binary))
            Log::write("Art: sound '" + name + "' has no file at " + file);
        into.addAsset(name, file);
    }
    return art;
}

// Counts a finer page separately from the coarser page it belongs to, as all_ lists both.
std::size_t ArtLibrary::loadedPages() const {
    return std::size_t(
        std::count_if(all_.begin(), all_.end(), [](auto& p) { return p->loaded(); }));
}

std::size_t ArtLibrary::loadedBytes() const {
    std::size_t bytes = 0;
    for (const auto& p : all_)
        bytes += p->loadedBytes();
    return bytes;
}

// The highest use tick of all pages stands for the latest drawing; 0 means that no page has been
// drawn yet.
std::uint64_t ArtLibrary::latestUse() const {
    std::uint64_t latest = 0;
    for (const auto& p : all_)
        latest = std::max(latest, p->lastUse());
    return latest;
}

// Age is measured from the latest drawing and not from a clock, so nothing grows older while
// nothing is drawn. With the latest tick at 100 and idleTicks 30, a page last used at 69 is
// released and one used at 70 stays. Pages that were loaded but never drawn go at once.
std::size_t ArtLibrary::releaseUnused(std::uint64_t idleTicks) {
    const std::uint64_t latest = latestUse();
    std::size_t released = 0;
    for (auto& p : all_) {
        if (!p->loaded()) continue;
        if (p->lastUse() == 0 || p->lastUse() + idleTicks < latest) {
            p->release();
            ++released;
        }
    }
    return released;
}

// Releases the pages unused for longest until the rest fits into `bytes`, and returns how many
// went. With 30 MB held, a budget of 20 MB and pages of 8 MB last used at ticks 5 and 7, both of
// these go and 14 MB remain.
std::size_t ArtLibrary::trimTo(std::size_t bytes) {
    // Called every frame: within the budget (the usual case) there is nothing to sort.
    std::size_t held = loadedBytes(), released = 0;
    if (held <= bytes) return 0;
    const std::uint64_t latest = latestUse();
    // Kept storage: the list of loaded pages allocates only the first time it grows.
    std::vector<ImageSource*>& loaded = trimOrder_;
    // The plain pointers are good for this call, since all_ keeps the pages alive; what is left of
    // them is cleared at the next one.
    loaded.clear();
    for (auto& p : all_)
        if (p->loaded()) loaded.push_back(p.get());
    std::sort(loaded.begin(), loaded.end(),
              [](auto* a, auto* b) { return a->lastUse() < b->lastUse(); });
    for (ImageSource* p : loaded) {
        if (held <= bytes) break;
        // Pages of the latest drawing stay even if the budget is exceeded, as the next frame would
        // probably load them again. In the sorted list all pages after the first such one are just
        // as recent, so the loop can end. With `latest` at 0 nothing has been drawn and the budget
        // alone decides.
        if (latest > 0 && p->lastUse() == latest) break;
        // Subtracted before the release, after which the page would no longer report these bytes.
        held -= p->loadedBytes();
        p->release();
        ++released;
    }
    return released;
}

// Releases pages by elapsed time. Pages know only use ticks, so this function notes for each one
// the tick it last saw and the time of the call that saw it. Idle time is therefore as exact as
// the calls are frequent.
std::size_t ArtLibrary::releaseIdle(std::int64_t nowMs, std::int64_t idleMs) {
    // seenTick_ and seenAtMs_ run parallel to all_. On the first call they are set up with the
    // current time, so no page counts as idle before idleMs has passed from then on.
    if (seenTick_.size() != all_.size()) {
        seenTick_.assign(all_.size(), 0);
        seenAtMs_.assign(all_.size(), nowMs);
    }
    const std::uint64_t latest = latestUse();
    std::size_t released = 0;
    for (std::size_t i = 0; i < all_.size(); ++i) {
        ImageSource& p = *all_[i];
        // Drawn since the previous call, or still drawn by the latest frame: in use now.
        if (p.lastUse() != seenTick_[i] || (p.loaded() && p.lastUse() == latest)) {
            seenTick_[i] = p.lastUse();
            seenAtMs_[i] = nowMs;
        }
        // With idleMs 5000, a page last seen in use at 10000 is still kept at 15000 and goes at
        // the first call after that. Pages of the latest drawing stay however long the picture
        // stands still.
        if (p.loaded() && p.lastUse() != latest && nowMs - seenAtMs_[i] > idleMs) {
            p.release();
            ++released;
        }
    }
    return released;
}

// The cast gives null both for an unknown name and for a symbol of another kind, so one log line
// covers the two cases.
std::shared_ptr<Bitmap> ArtLibrary::createBitmap(const Library& library, std::string_view name) {
    auto image = std::dynamic_pointer_cast<const ImageSymbol>(library.find(name));
    if (!image) {
        Log::write("Art: '" + std::string(name) + "' is not an image of the art library");
        return nullptr;
    }
    return image->createBitmap();
}

}  // namespace zr
