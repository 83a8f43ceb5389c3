/*
 * Walks the chunks of a PNG before a decoder sees them, checking that the file's structure and its
 * inflated image data stay within what the header declares. checkPngLayout validates the header,
 * derives the expected data size from it, then visits each chunk up to IEND, feeding IDAT data
 * through a BoundedInflate that discards its output. Chunks that do not affect the pixels, and
 * unsound colour profiles, are left out of a rebuilt copy, which is made only when something was
 * dropped.
 */
#include "platform/png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace zp {
namespace {

constexpr std::size_t kMaxIccBytes = 1u << 20;

std::uint32_t be32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80 or
    // more would overflow at << 24.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

bool isType(const std::uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// Ancillary chunks that take part in the decoded pixels; the rest are never read by the game.
bool changesPixels(const std::uint8_t* type) {
    for (const char* name : {"tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "sBIT", "bKGD"})
        if (isType(type, name)) return true;
    return false;
}

// The filtered image data the header declares: a filter byte and the packed samples of every
// row, of each of the seven interlace passes when interlaced.
std::uint64_t imageDataBytes(std::uint64_t width, std::uint64_t height, unsigned bitsPerPixel,
                             bool interlaced) {
    auto rows = [bitsPerPixel](std::uint64_t w, std::uint64_t h) -> std::uint64_t {
        // Samples are packed and each row is rounded up to whole bytes: 10 pixels of 1 bit take
        // (10 + 7) / 8 = 2 bytes, plus the filter byte makes 3. An empty pass has no rows and so
        // no filter bytes either.
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    struct Pass {
        unsigned x0, y0, dx, dy;
    };
    static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kAdam7) {
        // Counts the columns x0, x0 + dx, ... that lie inside the picture, rounding up. For width
        // 5 the second pass (x0 = 4, dx = 8) has (5 - 4 + 7) / 8 = 1 column; for width 4 it has
        // none, and the guard keeps the unsigned subtraction from wrapping.
        const std::uint64_t w = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
        const std::uint64_t h = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
        total += rows(w, h);
    }
    return total;
}

// A zlib stream inflated piece by piece that never produces more than `limit` bytes (one past
// it, to tell that there is more).
class BoundedInflate {
  public:
    // More is the only state in which feed does any work; the other three are final, and later
    // input is ignored.
    enum class State { More, Ended, TooMuch, Broken };

    explicit BoundedInflate(std::uint64_t limit) : limit_(limit) {
        if (inflateInit(&z_) != Z_OK) state_ = State::Broken;
    }
    ~BoundedInflate() { inflateEnd(&z_); }
    BoundedInflate(const BoundedInflate&) = delete;
    BoundedInflate& operator=(const BoundedInflate&) = delete;

    // May be called repeatedly with consecutive pieces of one stream; the inflater, the count and
    // the first bytes carry over between calls.
    State feed(const std::uint8_t* data, std::size_t size) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        while (state_ == State::More && z_.avail_in > 0) {
            std::uint8_t out[16384];
            // The loop runs only while produced_ <= limit_, so the subtraction cannot wrap. At the
            // limit there is still room for one byte: a stream that is really finished can reach
            // its end, and one that is not gives itself away by filling it.
            const auto room =
                static_cast<uInt>(std::min<std::uint64_t>(sizeof out, limit_ - produced_ + 1));
            z_.next_out = out;
            z_.avail_out = room;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            const std::size_t got = room - z_.avail_out;
            // The first four bytes may arrive over several rounds, so they are placed by their
            // position in the whole output.
            for (std::size_t i = 0; i < got && produced_ + i < sizeof head_; ++i)
                head_[produced_ + i] = out[i];
            produced_ += got;
            // Tested before the return code, so a stream that ends on the byte past the limit
            // still counts as too much.
            if (produced_ > limit_)
                state_ = State::TooMuch;
            else if (rc == Z_STREAM_END)
                state_ = State::Ended;
            else if (rc != Z_OK)
                state_ = State::Broken;
        }
        return state_;
    }
    State state() const { return state_; }
    std::uint64_t produced() const { return produced_; }
    // The first four bytes produced, big-endian.
    std::uint32_t head() const { return be32(head_); }

  private:
    z_stream z_{};
    std::uint64_t limit_;
    std::uint64_t produced_ = 0;
    std::uint8_t head_[4] = {};
    State state_ = State::More;
};

// An ICC profile is kept only when it inflates, within the bound, to the length it declares:
// libpng allocates the declared length.
bool iccProfileIsSound(const std::uint8_t* data, std::size_t size) {
    // The profile name ends with a zero byte, searched for in the first 80 bytes at most; without
    // one, or without the method byte after it, the chunk is refused.
    const auto* nul =
        static_cast<const std::uint8_t*>(std::memchr(data, 0, std::min<std::size_t>(size, 80)));
    if (!nul || nul + 2 > data + size) return false;
    const std::uint8_t* stream = nul + 2;  // after the name and the compression method
    BoundedInflate profile(kMaxIccBytes);
    // The stream must end inside this chunk. At least four bytes are needed for head() to be a
    // full length field, which must then equal the count: a profile that declares 3000 bytes has
    // to inflate to 3000.
    return profile.feed(stream, static_cast<std::size_t>(data + size - stream)) ==
               BoundedInflate::State::Ended &&
           profile.produced() >= 4 && profile.head() == profile.produced();
}

// Samples per pixel; a palette picture has one, the index. 0 marks an unknown colour type, which
// the caller must refuse.
unsigned channelsOf(unsigned colourType) {
    switch (colourType) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

bool depthFits(unsigned colourType, unsigned depth) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        // Unknown colour types also land here, so the caller tests channelsOf as well.
        default:
            return depth == 8 || depth == 16;
    }
}

}  // namespace

PngLayout checkPngLayout(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    PngLayout out;
    auto refuse = [&out](const std::string& why) {
        out.error = "damaged PNG: " + why;
        out.kept.clear();
        return std::move(out);
    };
    const std::size_t size = bytes.size();
    // After the 8-byte signature the header chunk takes 25 bytes: length 4, type 4, data 13,
    // checksum 4. This check makes the fixed offsets below readable.
    if (size < 8 + 25 || be32(&bytes[8]) != 13 || !isType(&bytes[12], "IHDR"))
        return refuse("the header chunk is missing");
    const std::uint8_t* ihdr = &bytes[16];
    const std::uint32_t width = be32(ihdr), height = be32(ihdr + 4);
    const unsigned depth = ihdr[8], colourType = ihdr[9], interlace = ihdr[12];
    // Done before the data size is computed, so the sides are already bounded there. This error
    // goes out without the "damaged PNG" prefix, since the file may be intact and merely too
    // large.
    if (std::string why = pictureSizeRefusal(width, height, limits); !why.empty()) {
        out.error = std::move(why);
        return out;
    }
    if (channelsOf(colourType) == 0 || !depthFits(colourType, depth) || interlace > 1)
        return refuse("the header's bit depth, colour type or interlace method is unknown");
    // For example, 2 x 2 pixels of 8-bit RGBA without interlacing give 2 * (1 + 8) = 18 bytes.
    const std::uint64_t expected =
        imageDataBytes(width, height, channelsOf(colourType) * depth, interlace == 1);

    BoundedInflate image(expected);
    std::vector<std::pair<std::size_t, std::size_t>> keptRanges;  // [from, to) of the file
    bool leftOut = false, ended = false;
    // Starts at the header chunk again, so that it enters the kept ranges like the others.
    std::size_t at = 8;
    while (!ended) {
        // 12 bytes is the smallest chunk: length, type and checksum with no data. A file without
        // IEND also ends here, since only IEND stops the loop.
        if (size - at < 12) return refuse("the file is cut short");
        const std::uint32_t length = be32(&bytes[at]);
        const std::uint8_t* type = &bytes[at + 4];
        // The declared length is checked against the bytes there are before anything else.
        if (length > 0x7fffffffu || length > size - at - 12)
            return refuse("a chunk is longer than the rest of the file (cut short?)");
        const std::uint8_t* data = &bytes[at + 8];
        const std::size_t whole = 12 + std::size_t{length};
        // Bit 0x20 is what makes an ASCII letter lower case; a capital first letter, as in IDAT,
        // marks a chunk the decoder cannot do without.
        const bool critical = (type[0] & 0x20) == 0;
        bool keep = critical || changesPixels(type);
        if (isType(type, "IDAT")) {
            // The image data is one zlib stream that may be split over several IDAT chunks, so all
            // of them go through the same inflater.
            image.feed(data, length);
            if (image.state() == BoundedInflate::State::TooMuch)
                return refuse("there is more image data than its size of " + std::to_string(width) +
                              " x " + std::to_string(height) + " holds");
        } else if (isType(type, "iCCP")) {
            // An unsound profile costs the picture only its profile, not its acceptance.
            keep = iccProfileIsSound(data, length);
        } else if (isType(type, "IEND")) {
            ended = true;
        }
        if (keep) {
            // Neighbouring kept chunks grow one range, so the copy below is made in a few large
            // pieces.
            if (!keptRanges.empty() && keptRanges.back().second == at)
                keptRanges.back().second = at + whole;
            else
                keptRanges.emplace_back(at, at + whole);
        } else {
            leftOut = true;
        }
        at += whole;
    }
    out.inflatedBytes = image.produced();
    if (leftOut) {
        // Ranges cover whole chunks with their checksums, so these stay valid after the copy. When
        // nothing was left out, kept stays empty.
        out.kept.assign(bytes.begin(), bytes.begin() + 8);
        for (const auto& [from, to] : keptRanges)
            out.kept.insert(out.kept.end(), bytes.begin() + static_cast<long>(from),
                            bytes.begin() + static_cast<long>(to));
    }
    return out;
}

}  // namespace zp
