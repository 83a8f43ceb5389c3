#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zr {

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

// A picture in memory: premultiplied ARGB, one 32-bit word per pixel in native byte order
// (0xAARRGGBB as a number), rows top to bottom without padding. The same layout Cairo calls
// ARGB32, so a test peer can draw into it directly.
//
// The colour arguments and results of the pixel operations are plain (not premultiplied) ARGB.
// A disposed buffer holds no pixels; any further use is refused with a log line.
class PixelBuffer {
  public:
    static constexpr int kMaxSide = 8192;

    // nullptr (and a log line) for sizes that are not positive or beyond kMaxSide.
    static std::shared_ptr<PixelBuffer> create(int width, int height, bool transparent = true,
                                               std::uint32_t fillArgb = 0);
    // A buffer whose pixels are whatever its memory held, for a writer that sets every pixel
    // before anything reads it (an atlas page decoded tile by tile as it is drawn): in the
    // browser, where memory comes from one growing heap, the parts never written then cost
    // neither the time of clearing them nor memory the system has to hand out.
    static std::shared_ptr<PixelBuffer> createUncleared(int width, int height,
                                                        bool transparent = true);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    bool disposed() const { return disposed_; }
    IntRect rect() const { return {0, 0, width_, height_}; }

    // Direct access for drawing code; nullptr once disposed. Call touch() after writing.
    std::uint32_t* data() { return disposed_ ? nullptr : pixels_.get(); }
    const std::uint32_t* data() const { return disposed_ ? nullptr : pixels_.get(); }
    std::size_t byteSize() const { return count_ * sizeof(std::uint32_t); }

    // 0 outside the buffer or after dispose.
    std::uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(IntRect r, std::uint32_t argb);
    void fill(std::uint32_t argb) { fillRect(rect(), argb); }
    void dispose();

    // Bumped by every change of the pixels, so that caches of pictures drawn from this buffer
    // know they are out of date.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // Writes the refusal line and returns false when the buffer is disposed.
    bool usable(const char* operation) const;

    static std::uint32_t premultiply(std::uint32_t argb);
    static std::uint32_t unpremultiply(std::uint32_t premultiplied);

    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

  private:
    PixelBuffer(int w, int h, bool transparent, bool clear);
    // Zeroed memory (or left as it is where `clear` is false), in pages of its own for large
    // buffers where the system maps them: rows never written (the parts of an atlas page no
    // screen has drawn) then take no memory, and a released buffer's memory goes back to the
    // system at once.
    struct Storage {
        std::size_t bytes = 0;
        bool mapped = false;
        void operator()(std::uint32_t* p) const;
    };
    static std::unique_ptr<std::uint32_t[], Storage> allocate(std::size_t count, bool clear);
    int width_, height_;
    bool transparent_;
    bool disposed_ = false;
    std::uint64_t version_ = 1;
    std::size_t count_ = 0;
    std::unique_ptr<std::uint32_t[], Storage> pixels_;
};

// Pixels that may be decoded on first use and released again when unused (art atlas pages), or
// simply held (a buffer made in code).
class ImageSource {
  public:
    using Loader = std::function<std::shared_ptr<PixelBuffer>()>;

    // Loads a source area by area into one buffer of the source's size, so that only what is
    // drawn is decoded (an atlas page of which a screen shows a few pictures).
    class AreaLoader {
      public:
        virtual ~AreaLoader() = default;
        // Makes sure `area` (inside the source) is loaded into `pixels`, creating the buffer
        // when it is null; false when it cannot be loaded.
        virtual bool load(std::shared_ptr<PixelBuffer>& pixels, const IntRect& area) = 0;
        // The buffer was released: nothing is loaded any more.
        virtual void forget() = 0;
        // Bytes the loaded parts hold.
        virtual std::size_t loadedBytes() const = 0;
    };

    explicit ImageSource(std::shared_ptr<PixelBuffer> pixels);
    ImageSource(int width, int height, Loader loader);
    ImageSource(int width, int height, std::unique_ptr<AreaLoader> loader);

    int width() const { return width_; }
    int height() const { return height_; }
    // Loads on first use; nullptr (after one log line) when the loader fails.
    const std::shared_ptr<PixelBuffer>& pixels();
    // The same, with at least `area` loaded (all of it, for a source without an area loader).
    const std::shared_ptr<PixelBuffer>& pixels(const IntRect& area);
    // What is loaded now, loading nothing.
    const std::shared_ptr<PixelBuffer>& held() const { return pixels_; }
    bool loaded() const { return pixels_ != nullptr; }
    // Its loader failed (once logged): it stays empty.
    bool failed() const { return failed_; }
    // Bytes held by what is loaded.
    std::size_t loadedBytes() const;
    // Drops the decoded pixels when they can be loaded again.
    void release();
    // A source whose file is not there yet but on its way (the browser fetches the art in two
    // parts): while `arriving` says so, a load that fails is no failure (no log line, nothing
    // drawn) and is tried again at the next use.
    void setArriving(std::function<bool()> arriving) { arriving_ = std::move(arriving); }
    std::uint64_t lastUse() const { return lastUse_; }
    void setLastUse(std::uint64_t t) { lastUse_ = t; }

    // The same picture at a higher resolution, `factor` times as many pixels across (an atlas
    // page rasterised at a finer scale, decoded only once something draws from it). A sprite
    // drawn much larger than this source's 1:1 draws from it instead (DrawSprite::pick), so a
    // closer look stays sharp where the art has the pixels. Null: there is none.
    void setFiner(std::shared_ptr<ImageSource> finer, int factor);
    const std::shared_ptr<ImageSource>& finer() const { return finer_; }
    int finerFactor() const { return finerFactor_; }

  private:
    int width_, height_;
    Loader loader_;
    std::unique_ptr<AreaLoader> areaLoader_;
    std::shared_ptr<PixelBuffer> pixels_;
    std::function<bool()> arriving_;
    bool failed_ = false;
    std::uint64_t lastUse_ = 0;
    std::shared_ptr<ImageSource> finer_;
    int finerFactor_ = 1;
};

}  // namespace zr
