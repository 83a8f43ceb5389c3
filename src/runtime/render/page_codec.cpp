#include "runtime/render/page_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zr::pagecodec {
namespace {

static_assert(std::endian::native == std::endian::little,
              "page files hold little-endian words, copied straight into pixels");

constexpr char kMagic[4] = {'Z', 'P', 'G', '1'};
// The LZ4 block rules: a match is at least 4 bytes, the last 5 bytes are literals and no match
// starts within the last 12, so that any LZ4 decoder reads the blocks.
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kLastLiterals = 5;
constexpr std::size_t kMatchStartLimit = 12;
constexpr std::size_t kMaxOffset = 65535;
constexpr int kHashBits = 16;

std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void putLength(std::vector<std::uint8_t>& out, std::size_t n) {
    for (; n >= 255; n -= 255)
        out.push_back(255);
    out.push_back(std::uint8_t(n));
}

void putSequence(std::vector<std::uint8_t>& out, const std::uint8_t* literals, std::size_t count,
                 std::size_t offset, std::size_t matchLength) {
    const std::size_t extra = matchLength ? matchLength - kMinMatch : 0;
    out.push_back(std::uint8_t((std::min<std::size_t>(count, 15) << 4) |
                               (matchLength ? std::min<std::size_t>(extra, 15) : 0)));
    if (count >= 15) putLength(out, count - 15);
    out.insert(out.end(), literals, literals + count);
    if (!matchLength) return;
    out.push_back(std::uint8_t(offset));
    out.push_back(std::uint8_t(offset >> 8));
    if (extra >= 15) putLength(out, extra - 15);
}

// Greedy LZ4 with one hash table of positions: atlas pages are mostly long transparent runs and
// repeated rows, which it finds; the art compiler pays for the search, not the game.
void compressBlock(const std::uint8_t* src, std::size_t n, std::vector<std::uint8_t>& out) {
    std::vector<std::uint32_t> table(std::size_t(1) << kHashBits, 0);  // position + 1
    std::size_t anchor = 0, ip = 0;
    while (n > kMatchStartLimit && ip + kMatchStartLimit <= n) {
        const std::uint32_t seq = load32(src + ip);
        const std::uint32_t h = (seq * 2654435761u) >> (32 - kHashBits);
        const std::size_t candidate = table[h];
        table[h] = std::uint32_t(ip + 1);
        if (candidate == 0 || ip - (candidate - 1) > kMaxOffset ||
            load32(src + candidate - 1) != seq) {
            ++ip;
            continue;
        }
        const std::size_t from = candidate - 1, limit = n - kLastLiterals;
        std::size_t length = kMinMatch;
        while (ip + length < limit && src[from + length] == src[ip + length])
            ++length;
        putSequence(out, src + anchor, ip - anchor, ip - from, length);
        ip += length;
        anchor = ip;
    }
    putSequence(out, src + anchor, n - anchor, 0, 0);
}

bool readLength(const std::uint8_t*& ip, const std::uint8_t* end, std::size_t& n) {
    std::uint8_t b;
    do {
        if (ip >= end) return false;
        b = *ip++;
        n += b;
    } while (b == 255);
    return true;
}

bool expandBlock(const std::uint8_t* ip, const std::uint8_t* end, std::uint8_t* dst,
                 std::size_t capacity) {
    std::uint8_t* op = dst;
    std::uint8_t* const oend = dst + capacity;
    while (ip < end) {
        const unsigned token = *ip++;
        std::size_t literals = token >> 4;
        if (literals == 15 && !readLength(ip, end, literals)) return false;
        if (literals > std::size_t(end - ip) || literals > std::size_t(oend - op)) return false;
        std::memcpy(op, ip, literals);
        op += literals;
        ip += literals;
        if (ip == end) break;  // the last sequence has literals only
        if (end - ip < 2) return false;
        const std::size_t offset = std::size_t(ip[0]) | std::size_t(ip[1]) << 8;
        ip += 2;
        std::size_t length = token & 15;
        if (length == 15 && !readLength(ip, end, length)) return false;
        length += kMinMatch;
        if (offset == 0 || offset > std::size_t(op - dst) || length > std::size_t(oend - op))
            return false;
        if (offset >= length) {
            std::memcpy(op, op - offset, length);
        } else {
            // A run repeating the last `offset` bytes (a transparent or flat stretch): lay down
            // one period, then double what is written, keeping the phase.
            std::memcpy(op, op - offset, offset);
            std::size_t done = offset;
            while (done < length) {
                const std::size_t chunk = std::min(done - done % offset, length - done);
                std::memcpy(op + done, op, chunk);
                done += chunk;
            }
        }
        op += length;
    }
    return op == oend;
}

}  // namespace

std::vector<std::uint8_t> encode(const std::uint32_t* pixels, int width, int height, int bandRows) {
    bandRows = std::clamp(bandRows, 1, std::max(1, height));
    const int bands = (height + bandRows - 1) / bandRows;
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put32(out, std::uint32_t(bandRows));
    const std::size_t table = out.size();
    out.resize(table + 4 * std::size_t(bands));  // the blocks' sizes, known once written
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (int b = 0; b < bands; ++b) {
        const int rows = std::min(bandRows, height - b * bandRows);
        const std::size_t before = out.size();
        compressBlock(bytes + std::size_t(b) * std::size_t(bandRows) * rowBytes,
                      std::size_t(rows) * rowBytes, out);
        const std::uint32_t size = std::uint32_t(out.size() - before);
        for (int k = 0; k < 4; ++k)
            out[table + 4 * std::size_t(b) + std::size_t(k)] = std::uint8_t(size >> (8 * k));
    }
    return out;
}

bool readHeader(const std::uint8_t* data, std::size_t size, Header& out) {
    if (!data || size < 16 || std::memcmp(data, kMagic, 4) != 0) return false;
    const std::uint32_t w = load32(data + 4), h = load32(data + 8), rows = load32(data + 12);
    if (w == 0 || h == 0 || w > 65535 || h > 65535 || rows == 0 || rows > h) return false;
    const std::size_t bands = (h + rows - 1) / rows;
    if (size < 16 + 4 * bands) return false;
    Header hd;
    hd.width = int(w);
    hd.height = int(h);
    hd.bandRows = int(rows);
    std::size_t at = 16 + 4 * bands;
    for (std::size_t b = 0; b < bands; ++b) {
        const std::size_t n = load32(data + 16 + 4 * b);
        if (n > size - at) return false;
        hd.start.push_back(at);
        hd.bytes.push_back(n);
        at += n;
    }
    if (at != size) return false;
    out = std::move(hd);
    return true;
}

bool decodeBand(const std::uint8_t* data, const Header& h, int band, std::uint32_t* pixels) {
    if (band < 0 || band >= h.bands()) return false;
    return decodeBandBlock(data + h.start[std::size_t(band)], h, band, pixels);
}

bool decodeBandBlock(const std::uint8_t* block, const Header& h, int band, std::uint32_t* pixels) {
    if (band < 0 || band >= h.bands()) return false;
    const int top = band * h.bandRows, rows = std::min(h.bandRows, h.height - top);
    const std::size_t rowWords = std::size_t(h.width);
    return expandBlock(block, block + h.bytes[std::size_t(band)],
                       reinterpret_cast<std::uint8_t*>(pixels + std::size_t(top) * rowWords),
                       std::size_t(rows) * rowWords * 4);
}

bool decode(const std::uint8_t* data, std::size_t size, std::uint32_t* pixels, std::size_t words) {
    Header h;
    if (!readHeader(data, size, h) || std::size_t(h.width) * std::size_t(h.height) != words)
        return false;
    for (int b = 0; b < h.bands(); ++b)
        if (!decodeBand(data, h, b, pixels)) return false;
    return true;
}

}  // namespace zr::pagecodec
