#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/bitmap.h"
#include "runtime/library.h"
#include "runtime/pixel_buffer.h"
#include "runtime/timeline.h"

namespace zr {

// An image of the art (a background): drawn as a sprite of its atlas page where the timeline
// places it, and copied into a bitmap of its own where code wants one.
class ImageSymbol : public ShapeSymbol {
  public:
    ImageSymbol(std::string name, Graphics graphics, std::shared_ptr<ImageSource> page,
                IntRect source, double pixelSize);

    // A bitmap holding its own copy of the picture (so code may dispose it), its top-left
    // corner at the bitmap's origin, at design size. nullptr and a log line when the page
    // cannot be loaded.
    std::shared_ptr<Bitmap> createBitmap() const;

    const IntRect& source() const { return source_; }

  private:
    std::shared_ptr<ImageSource> page_;
    IntRect source_;
    double pixelSize_;
};

struct ArtLoadOptions {
    // The factor from design units to device pixels; from 1.5 up the 2x atlas is used.
    double contentScale = 1;
    // Decodes an atlas page; the PNG reader when empty (tests put failures here).
    std::function<std::shared_ptr<PixelBuffer>(const std::string& path)> decode;
    // Reads the pages' packed files where the library names them (faster than PNG); PNG only
    // when false.
    bool packedPages = true;
    // Runs job(0) .. job(count - 1), perhaps at once on other threads, returning when all are
    // done: the tiles of a page decode side by side. Empty: one after another.
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)> parallel =
        {};
    // True for a file of the library that is not there yet but on its way (the browser fetches
    // the art in two parts): a page drawn before its file is in draws nothing, with no log
    // line, and is read at its next drawing; a sound's file is not reported missing. Empty:
    // every file is there.
    std::function<bool(const std::string& path)> arriving = {};
};

// The compiled art library (library.json written by tools/artc, with its atlas pages): reads
// it, registers every symbol with a Library under its art name (clips, graphics, images, text),
// the document clip with its timeline scenes, and the sounds as assets (name -> file path).
//
// Atlas pages are decoded on first use and may be released again: the compositor stamps every
// page it draws with its render tick, so pages that no screen has shown for a while can go.
class ArtLibrary {
  public:
    // Reads the library at `path` (library.json). nullptr, one log line "Art: ..." and nothing
    // registered when the file is missing, damaged or of an unknown format.
    static std::shared_ptr<ArtLibrary> load(const std::string& path, Library& into,
                                            const ArtLoadOptions& options = {});

    // The atlas scale in use (1 or 2): every drawing is on a page of that scale.
    int scale() const { return scale_; }
    std::size_t pageCount() const { return pages_.size(); }
    const std::shared_ptr<ImageSource>& page(std::size_t i) const { return pages_[i]; }
    // Each page at the library's finer scales hangs on it (ImageSource::finer), for sprites
    // drawn much larger than the scale in use (a zoomed face); those pages decode only when
    // drawn, and the counts and releases below cover them as well.
    std::size_t loadedPages() const;
    // Bytes held by decoded pages.
    std::size_t loadedBytes() const;
    // The latest render tick any page was drawn at.
    std::uint64_t latestUse() const;

    // Releases the pixels of every decoded page last drawn more than `idleTicks` render ticks
    // before the latest drawing of any page (a page decoded but never drawn counts as idle).
    // Returns how many pages were released; they decode again when next drawn.
    std::size_t releaseUnused(std::uint64_t idleTicks = 60);
    // Releases the least recently drawn pages until at most `bytes` stay decoded, sparing pages
    // drawn at the latest tick (releasing those would only decode them again next frame).
    std::size_t trimTo(std::size_t bytes);
    // Releases the decoded pages the latest frame did not draw that have not been drawn for
    // more than `idleMs` of the caller's clock (`nowMs`): a screen's pages go a little after
    // the screen, however often frames are drawn. Call it regularly (every frame is fine).
    std::size_t releaseIdle(std::int64_t nowMs, std::int64_t idleMs);

    // The bitmap of image symbol `name` (see ImageSymbol::createBitmap); nullptr and a log line
    // for a name that is not an image of the art.
    static std::shared_ptr<Bitmap> createBitmap(const Library& library, std::string_view name);

    struct Impl;

  private:
    ArtLibrary() = default;
    int scale_ = 1;
    std::vector<std::shared_ptr<ImageSource>> pages_;
    // pages_ and their finer versions.
    std::vector<std::shared_ptr<ImageSource>> all_;
    // Per page, for releaseIdle: the render tick it was last seen drawn at, and when.
    std::vector<std::uint64_t> seenTick_;
    std::vector<std::int64_t> seenAtMs_;
    // trimTo's list of loaded pages, kept between calls.
    std::vector<ImageSource*> trimOrder_;
};

}  // namespace zr
