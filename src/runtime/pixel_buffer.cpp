/*
 * Stores premultiplied pixels and hands them out, either from a buffer or through a source that
 * loads on demand. The factories check the size, allocate and return null on failure; pixel
 * operations then test for disposal, clip to the buffer, convert the colour and bump the version.
 * An ImageSource holds a fixed buffer, a whole-picture loader or an area loader, and pixels()
 * picks the path. A load that fails for good sets failed_, which stops further attempts.
 */
#include "runtime/pixel_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define ZORVINE_MAPPED_PIXELS 1
#endif

#include "runtime/log.h"

namespace zr {

namespace {

// At the limit, 8192 x 8192 pixels of 4 bytes make 256 MiB, so the later byte count fits even a
// 32-bit size_t.
bool sizeRefused(int width, int height) {
    if (width > 0 && height > 0 && width <= PixelBuffer::kMaxSide &&
        height <= PixelBuffer::kMaxSide)
        return false;
    Log::write("PixelBuffer: refused size " + std::to_string(width) + "x" + std::to_string(height));
    return true;
}

}  // namespace

std::shared_ptr<PixelBuffer> PixelBuffer::create(int width, int height, bool transparent,
                                                 std::uint32_t fillArgb) {
    if (sizeRefused(width, height)) return nullptr;
    auto b = std::shared_ptr<PixelBuffer>(new PixelBuffer(width, height, transparent, true));
    if (!b->pixels_) {
        Log::write("PixelBuffer: no memory for " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    // Zeroed memory already is transparent black, so only that case skips the fill. An opaque
    // buffer is filled even for 0, because fillRect raises its alpha to 255.
    if (fillArgb != 0 || !transparent) b->fill(fillArgb);
    return b;
}

std::shared_ptr<PixelBuffer> PixelBuffer::createUncleared(int width, int height, bool transparent) {
    if (sizeRefused(width, height)) return nullptr;
    auto b = std::shared_ptr<PixelBuffer>(new PixelBuffer(width, height, transparent, false));
    if (!b->pixels_) {
        Log::write("PixelBuffer: no memory for " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    return b;
}

// Members are initialised in declaration order: count_ must stay declared before pixels_, since
// allocate() reads it.
PixelBuffer::PixelBuffer(int w, int h, bool transparent, bool clear)
    : width_(w),
      height_(h),
      transparent_(transparent),
      count_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)),
      pixels_(allocate(count_, clear)) {
    if (!pixels_) count_ = 0;
}

#ifdef ZORVINE_MAPPED_PIXELS
namespace {
// Buffers from 1 MiB up get their own mapping; 512 x 512 pixels reach it exactly.
constexpr std::size_t kMappedBytes = std::size_t(1) << 20;
}
#endif

std::unique_ptr<std::uint32_t[], PixelBuffer::Storage> PixelBuffer::allocate(std::size_t count,
                                                                             bool clear) {
    const std::size_t bytes = count * sizeof(std::uint32_t);
#ifdef ZORVINE_MAPPED_PIXELS
    if (bytes >= kMappedBytes) {
        // Anonymous pages arrive zeroed, so `clear` makes no difference on this path.
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return {nullptr, Storage{}};
        return {static_cast<std::uint32_t*>(p), Storage{bytes, true}};
    }
#endif
    // malloc(0) may return null, which the factories would take for lack of memory.
    const std::size_t words = std::max<std::size_t>(count, 1);
    void* p = clear ? std::calloc(words, 4) : std::malloc(words * 4);
    return {static_cast<std::uint32_t*>(p), Storage{bytes, false}};
}

void PixelBuffer::Storage::operator()(std::uint32_t* p) const {
#ifdef ZORVINE_MAPPED_PIXELS
    if (mapped) {
        munmap(p, bytes);
        return;
    }
#endif
    std::free(p);
}

bool PixelBuffer::usable(const char* operation) const {
    if (!disposed_) return true;
    Log::write(std::string("PixelBuffer: ") + operation + " refused, the buffer was disposed");
    return false;
}

// Adding 127 rounds to the nearest value: 0x80ff0000 has alpha 128, red becomes (255 * 128 + 127)
// / 255 = 128, and the result is 0x80800000.
std::uint32_t PixelBuffer::premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto ch = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (ch((argb >> 16) & 255) << 16) | (ch((argb >> 8) & 255) << 8) |
           ch(argb & 255);
}

// Undoes premultiply() up to rounding; low alpha loses colour for good (red 100 at alpha 1 is
// stored as 0). Alpha 0 returns early to avoid dividing by zero, and the cap at 255 handles a
// channel larger than its alpha.
std::uint32_t PixelBuffer::unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto ch = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 255) << 16) | (ch((p >> 8) & 255) << 8) | ch(p & 255);
}

std::uint32_t PixelBuffer::getPixel32(int x, int y) const {
    if (!usable("getPixel32")) return 0;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return unpremultiply(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

void PixelBuffer::setPixel32(int x, int y, std::uint32_t argb) {
    if (!usable("setPixel32")) return;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Alpha is forced before premultiplying, so the colour is stored at full strength instead of
    // being darkened by the alpha passed in.
    if (!transparent_) argb |= 0xff000000u;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = premultiply(argb);
    touch();
}

void PixelBuffer::fillRect(IntRect r, std::uint32_t argb) {
    if (!usable("fillRect")) return;
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(width_, r.x + r.width), y1 = std::min(height_, r.y + r.height);
    if (x0 >= x1 || y0 >= y1) return;
    if (!transparent_) argb |= 0xff000000u;
    const std::uint32_t p = premultiply(argb);
    for (int y = y0; y < y1; ++y) {
        auto row = pixels_.get() + static_cast<std::ptrdiff_t>(y) * width_;
        std::fill(row + x0, row + x1, p);
    }
    touch();
}

// Width and height keep their values. The version moves on too, so caches drawn from this buffer
// notice that it is gone.
void PixelBuffer::dispose() {
    if (disposed_) return;
    disposed_ = true;
    pixels_.reset();
    count_ = 0;
    touch();
}

ImageSource::ImageSource(std::shared_ptr<PixelBuffer> pixels)
    : width_(pixels ? pixels->width() : 0),
      height_(pixels ? pixels->height() : 0),
      pixels_(std::move(pixels)) {}

ImageSource::ImageSource(int width, int height, Loader loader)
    : width_(width), height_(height), loader_(std::move(loader)) {}

ImageSource::ImageSource(int width, int height, std::unique_ptr<AreaLoader> loader)
    : width_(width), height_(height), areaLoader_(std::move(loader)) {}

const std::shared_ptr<PixelBuffer>& ImageSource::pixels() {
    return pixels(IntRect{0, 0, width_, height_});
}

// An area loader is asked on each call that overlaps the source, even when a buffer is held, since
// only it knows which parts are loaded. An area wholly outside returns whatever is held, possibly
// null.
const std::shared_ptr<PixelBuffer>& ImageSource::pixels(const IntRect& area) {
    if (areaLoader_ && !failed_) {
        const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
        const int x1 = std::min(width_, area.x + area.width);
        const int y1 = std::min(height_, area.y + area.height);
        if (x0 < x1 && y0 < y1 && !areaLoader_->load(pixels_, {x0, y0, x1 - x0, y1 - y0})) {
            // Areas loaded earlier are dropped as well; forget() keeps the loader's record in step
            // with the missing buffer.
            pixels_.reset();
            areaLoader_->forget();
            if (arriving_ && arriving_()) return pixels_;
            failed_ = true;  // one log line, not one per frame
            Log::write("ImageSource: the picture could not be loaded");
        }
        return pixels_;
    }
    if (!pixels_ && loader_ && !failed_) {
        pixels_ = loader_();
        if (!pixels_ && !(arriving_ && arriving_())) {
            failed_ = true;  // one log line, not one per frame
            Log::write("ImageSource: the picture could not be loaded");
        }
    }
    return pixels_;
}

// A refused call leaves the earlier finer source in place, while null removes it and resets the
// factor to 1.
void ImageSource::setFiner(std::shared_ptr<ImageSource> finer, int factor) {
    // Only a source that really holds more pixels, and never a cycle back to this one.
    if (finer && (factor < 2 || finer.get() == this)) return;
    finer_ = std::move(finer);
    finerFactor_ = finer_ ? factor : 1;
}

// A source built around a buffer has neither loader and keeps its pixels, as nothing could bring
// them back. failed_ is left as it is.
void ImageSource::release() {
    if (loader_) pixels_.reset();
    if (areaLoader_) {
        pixels_.reset();
        areaLoader_->forget();
    }
}

std::size_t ImageSource::loadedBytes() const {
    // The buffer spans the whole source, so its byteSize() would also count areas not loaded yet.
    if (areaLoader_) return areaLoader_->loadedBytes();
    return pixels_ ? pixels_->byteSize() : 0;
}

}  // namespace zr
