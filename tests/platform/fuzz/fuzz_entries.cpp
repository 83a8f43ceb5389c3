/*
 * Feeds raw bytes to the picture and settings parsers and mutates such inputs without leaving
 * their checksums stale. The entry functions return false for refused input and trap when an
 * accepted result breaks a promise, so a fuzzer sees a crash instead of a quiet wrong answer. The
 * mutators work in place in the caller's buffer: they take out the part worth changing, pass it to
 * the supplied byte mutator, then rebuild the lengths and CRCs around it.
 */
#include "platform/fuzz/fuzz_entries.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_reader.h"
#include "platform/picture_decoder.h"
#include "platform/settings_file.h"

bool fuzzPicture(const std::uint8_t* data, std::size_t size) {
    const auto d = zp::decodePicture({data, size});
    if (!d.pixels) return false;
    // Whatever decodes is within the limits, and every pixel is premultiplied (no colour
    // channel above its alpha), which reading all of them also checks for memory errors.
    const zp::PictureLimits limits;
    if (d.pixels->width() > limits.maxSide || d.pixels->height() > limits.maxSide) __builtin_trap();
    const std::size_t n = static_cast<std::size_t>(d.pixels->width()) * d.pixels->height();
    for (std::size_t i = 0; i < n; ++i) {
        // Alpha is the top byte. 0x80800000 passes with a channel of 128 under alpha 128, while
        // 0x80ff0000 traps because 255 is above 128.
        const std::uint32_t p = d.pixels->data()[i], a = p >> 24;
        if (((p >> 16) & 0xff) > a || ((p >> 8) & 0xff) > a || (p & 0xff) > a) __builtin_trap();
    }
    return true;
}

bool fuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The JSON reader on its own (the checksum below keeps most inputs away from it).
    if (auto json = zp::readJson(text); json.ok()) {
        // Whatever the reader accepts must stay within 64 levels of nesting when written out
        // again.
        if (zp::jsonNestingDepth(json.value->dump(), 1000) > 64) __builtin_trap();
    }
    const auto decoded = zp::SettingsFile::decode(text);
    if (!decoded.ok()) return false;
    // A good file encodes back to a file that decodes to the same document.
    const auto again = zp::SettingsFile::decode(zp::SettingsFile::encode(decoded.document));
    if (!again.ok() || again.document != decoded.document) __builtin_trap();
    return true;
}

namespace {

// Reads a big-endian number, as PNG stores them: bytes 00 00 01 02 give 258. Each byte is widened
// before the shift so that a high first byte cannot overflow an int.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

void putBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The offset is that of the length field; the type follows at +4, the data at +8 and the CRC at +8
// plus the length.
struct ChunkAt {
    std::size_t at;
    std::uint32_t length;
};

// Lists the chunks that fit completely, starting after the 8-byte signature, and stops at the
// first that does not. The 12 bytes are length, type and CRC. Testing size >= 12 first keeps the
// unsigned subtraction from wrapping. With size 33 and a chunk at 8, up to 33 - 8 - 12 = 13 data
// bytes fit.
std::vector<ChunkAt> wholeChunks(const std::uint8_t* data, std::size_t size) {
    std::vector<ChunkAt> out;
    for (std::size_t at = 8; size >= 12 && at <= size - 12;) {
        const std::uint32_t length = be32(data + at);
        if (length > size - at - 12) break;
        out.push_back({at, length});
        at += 12 + std::size_t{length};
    }
    return out;
}

bool isPng(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

// Gives an empty result for a broken stream and also for output larger than cap; the caller then
// mutates the packed bytes as they are.
std::vector<std::uint8_t> inflated(const std::uint8_t* data, std::size_t size, std::size_t cap) {
    std::vector<std::uint8_t> out(cap);
    uLongf length = static_cast<uLongf>(cap);
    if (uncompress(out.data(), &length, data, static_cast<uLong>(size)) != Z_OK) return {};
    out.resize(length);
    return out;
}

}  // namespace

void fixPngChecksums(std::uint8_t* data, std::size_t size) {
    // The CRC covers the type and the data but not the length, hence the start at +4 and the 4
    // extra bytes.
    for (const auto& c : wholeChunks(data, size))
        putBe32(data + c.at + 8 + c.length,
                static_cast<std::uint32_t>(crc32(0, data + c.at + 4, c.length + 4)));
}

std::size_t mutatePng(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                      ByteMutator mutate) {
    maxSize = std::min(maxSize, kMaxFuzzInput);
    std::minstd_rand random(seed);
    const auto chunks = isPng(data, size) ? wholeChunks(data, size) : std::vector<ChunkAt>{};
    // About a quarter of the calls mutate the whole file, as do inputs without a usable chunk, so
    // signature, lengths and chunk order get changed too.
    if (chunks.empty() || random() % 4 == 0) {
        size = mutate(data, size, maxSize);
    } else {
        const ChunkAt c = chunks[random() % chunks.size()];
        const std::uint8_t* body = data + c.at + 8;
        const bool imageData = std::memcmp(data + c.at + 4, "IDAT", 4) == 0;
        std::vector<std::uint8_t> part;
        if (imageData) part = inflated(body, c.length, maxSize * 4);
        const bool raw = imageData && !part.empty();
        if (!raw) part.assign(body, body + c.length);
        const std::size_t used = part.size();
        // Gives the mutator room to grow: 10 bytes get a buffer of 74, 100 bytes get 200. The next
        // line cuts it to the size actually used.
        part.resize(std::max<std::size_t>(used * 2, used + 64));
        part.resize(mutate(part.data(), used, part.size()));
        if (raw) {
            // compressBound is the worst case for this input, so compress2 cannot run out of room;
            // it then sets length to the real size.
            std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(part.size())));
            uLongf length = static_cast<uLongf>(packed.size());
            compress2(packed.data(), &length, part.data(), static_cast<uLong>(part.size()),
                      static_cast<int>(random() % 10));
            packed.resize(length);
            part = std::move(packed);
        }
        const std::size_t tail = c.at + 12 + c.length;
        const std::size_t grown = size - c.length + part.size();
        // A chunk that would push the file past maxSize is dropped and the old bytes stay.
        if (grown <= maxSize) {
            // The tail must move before the new body is copied, or a longer body would overwrite
            // it. The 4 bytes skipped between them are the CRC, filled in at the end.
            std::memmove(data + c.at + 12 + part.size(), data + tail, size - tail);
            std::memcpy(data + c.at + 8, part.data(), part.size());
            putBe32(data + c.at, static_cast<std::uint32_t>(part.size()));
            size = grown;
        }
    }
    fixPngChecksums(data, size);
    return size;
}

std::size_t mutateSettingsFile(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                               ByteMutator mutate) {
    maxSize = std::min(maxSize, kMaxFuzzInput);
    std::string_view file(reinterpret_cast<const char*>(data), size);
    // The text without its trailer line, mutated, then encoded as a save writes it.
    const std::size_t cut = file.size() > 1 ? file.rfind('\n', file.size() - 2) : file.npos;
    std::string text(cut == file.npos ? file : file.substr(0, cut + 1));
    text.resize(std::max<std::size_t>(text.size() * 2, text.size() + 64));
    text.resize(mutate(reinterpret_cast<std::uint8_t*>(text.data()),
                       cut == file.npos ? size : cut + 1, text.size()));
    if (text.empty() || text.back() != '\n') text += '\n';
    char trailer[80];
    std::snprintf(
        trailer, sizeof trailer, "zorvine-settings v1 length=%zu crc32=%08lx\n", text.size(),
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    text += trailer;
    // The rebuilt file does not fit. The buffer is still unchanged, so it is mutated directly, and
    // in this case the checksum is not renewed.
    if (text.size() > maxSize) return mutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
