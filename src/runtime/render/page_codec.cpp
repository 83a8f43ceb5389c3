/*
 * Packs a page of 32-bit pixels into bytes and unpacks it again. encode() cuts the page into bands
 * of rows and each band into tiles, and compresses each tile as an LZ4 block of its own, so one
 * tile can be expanded without the others. A header comes first, then a table of block sizes, then
 * the blocks. readHeader() checks the sizes and turns them into offsets, which decodeBand() uses
 * to find each block for decodeTile(). When decoding returns false, pixels may already be partly
 * written.
 */
#include "runtime/render/page_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/per_thread.h"

namespace zr::pagecodec {
namespace {

static_assert(std::endian::native == std::endian::little,
              "page files hold little-endian words, copied straight into pixels");

constexpr char kMagic[4] = {'Z', 'P', 'G', '2'};
// Data with this mark has a 16-byte header without the tile width; readHeader() then takes each
// tile to be as wide as the page.
constexpr char kMagicBands[4] = {'Z', 'P', 'G', '1'};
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

// Writes n as bytes that add up to it, ended by one below 255: 300 becomes 255, 45, and 255
// becomes 255, 0. Without that last 0 readLength() would read on.
void putLength(std::vector<std::uint8_t>& out, std::size_t n) {
    for (; n >= 255; n -= 255)
        out.push_back(255);
    out.push_back(std::uint8_t(n));
}

// A matchLength of 0 marks the closing sequence, which has literals only. Otherwise the token
// holds the literal count and the match length less 4, and a half that reaches 15 carries on in
// extra bytes: 20 literals and a match of 10 give token 0xF6, a length byte 5, the literals, then
// the two-byte offset.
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
        // Different words can share a hash, so the bytes themselves are compared; the offset must
        // also fit in two bytes.
        if (candidate == 0 || ip - (candidate - 1) > kMaxOffset ||
            load32(src + candidate - 1) != seq) {
            ++ip;
            continue;
        }
        // from + length may run past ip, so a match can overlap its own output. In 64 zero bytes,
        // position 1 matches position 0 with offset 1 and grows to 58, stopping at limit 59 to
        // leave 5 literals.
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

// Adds to n, so the caller passes in the 15 already read from the token.
bool readLength(const std::uint8_t*& ip, const std::uint8_t* end, std::size_t& n) {
    std::uint8_t b;
    do {
        if (ip >= end) return false;
        b = *ip++;
        n += b;
    } while (b == 255);
    return true;
}

// Succeeds only when the block fills exactly capacity bytes. Lengths come from the data, so each
// is checked against the room left before copying.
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
        // The source must lie within what this block has already produced, so an offset of 0 or
        // one reaching before dst is refused.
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
                // done stays a multiple of offset until the last chunk, so copying from op keeps
                // the phase, and chunk never exceeds done, so the two ranges do not overlap.
                // Offset 3 and length 20 give done 3, 6, 12, 20.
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

// pixels holds width * height words, row after row without gaps. A 100 x 70 page with 32-row bands
// and 64-column tiles makes 3 bands of 2 tiles; those at the right are 36 wide and those at the
// bottom 6 high.
std::vector<std::uint8_t> encode(const std::uint32_t* pixels, int width, int height, int bandRows,
                                 int tileColumns) {
    bandRows = std::clamp(bandRows, 1, std::max(1, height));
    tileColumns = std::clamp(tileColumns, 1, std::max(1, width));
    const int bands = (height + bandRows - 1) / bandRows;
    const int tiles = (width + tileColumns - 1) / tileColumns;
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put32(out, std::uint32_t(bandRows));
    put32(out, std::uint32_t(tileColumns));
    const std::size_t table = out.size();
    const std::size_t blocks = std::size_t(bands) * std::size_t(tiles);
    out.resize(table + 4 * blocks);  // the blocks' sizes, known once written
    std::vector<std::uint32_t> tile;
    for (int b = 0; b < bands; ++b) {
        const int top = b * bandRows, rows = std::min(bandRows, height - top);
        for (int t = 0; t < tiles; ++t) {
            const int left = t * tileColumns, cols = std::min(tileColumns, width - left);
            tile.resize(std::size_t(rows) * std::size_t(cols));
            for (int y = 0; y < rows; ++y)
                std::memcpy(tile.data() + std::size_t(y) * std::size_t(cols),
                            pixels + std::size_t(top + y) * std::size_t(width) + std::size_t(left),
                            std::size_t(cols) * 4);
            const std::size_t before = out.size();
            compressBlock(reinterpret_cast<const std::uint8_t*>(tile.data()), tile.size() * 4, out);
            const std::uint32_t size = std::uint32_t(out.size() - before);
            const std::size_t at =
                table + 4 * (std::size_t(b) * std::size_t(tiles) + std::size_t(t));
            for (int k = 0; k < 4; ++k)
                out[at + std::size_t(k)] = std::uint8_t(size >> (8 * k));
        }
    }
    return out;
}

// Leaves out untouched unless the whole header and table check out.
bool readHeader(const std::uint8_t* data, std::size_t size, Header& out) {
    if (!data || size < 16) return false;
    const bool tiled = std::memcmp(data, kMagic, 4) == 0;
    if (!tiled && std::memcmp(data, kMagicBands, 4) != 0) return false;
    const std::size_t fixed = tiled ? 20 : 16;
    if (size < fixed) return false;
    const std::uint32_t w = load32(data + 4), h = load32(data + 8), rows = load32(data + 12);
    const std::uint32_t cols = tiled ? load32(data + 16) : w;
    if (w == 0 || h == 0 || w > 65535 || h > 65535 || rows == 0 || rows > h || cols == 0 ||
        cols > w)
        return false;
    Header hd;
    hd.width = int(w);
    hd.height = int(h);
    hd.bandRows = int(rows);
    hd.tileColumns = int(cols);
    const std::size_t blocks = std::size_t(hd.bands()) * std::size_t(hd.tilesPerBand());
    // Dividing what is left makes sure the table lies inside the data before it is read, and
    // bounds the two reserves below.
    if ((size - fixed) / 4 < blocks) return false;
    std::size_t at = fixed + 4 * blocks;
    hd.start.reserve(blocks);
    hd.bytes.reserve(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t n = load32(data + fixed + 4 * b);
        // at never passes size, so the subtraction cannot wrap.
        if (n > size - at) return false;
        hd.start.push_back(at);
        hd.bytes.push_back(n);
        at += n;
    }
    if (at != size) return false;
    out = std::move(hd);
    return true;
}

// block points at this tile's compressed bytes, while pixels is the start of the whole page. h
// must come from readHeader() on the same data, as its block sizes are taken as they are.
bool decodeTile(const std::uint8_t* block, const Header& h, int band, int tile,
                std::uint32_t* pixels) {
    if (band < 0 || band >= h.bands() || tile < 0 || tile >= h.tilesPerBand()) return false;
    const int top = band * h.bandRows, rows = std::min(h.bandRows, h.height - top);
    const int left = tile * h.tileColumns, cols = std::min(h.tileColumns, h.width - left);
    const std::size_t n = h.bytes[h.block(band, tile)];
    const std::size_t rowWords = std::size_t(h.width);
    std::uint32_t* at = pixels + std::size_t(top) * rowWords + std::size_t(left);
    // A tile as wide as the page is its rows as they lie in memory.
    if (cols == h.width)
        return expandBlock(block, block + n, reinterpret_cast<std::uint8_t*>(at),
                           std::size_t(rows) * rowWords * 4);
    // Otherwise it expands next to the decoder (a few dozen KB, kept warm in the cache) and its
    // rows go to their places.
    ZR_PER_THREAD std::vector<std::uint32_t> scratch;
    // Sized to this tile, since expandBlock() wants an exact fill and edge tiles can be smaller. A
    // block that fails here leaves the page untouched.
    scratch.resize(std::size_t(rows) * std::size_t(cols));
    if (!expandBlock(block, block + n, reinterpret_cast<std::uint8_t*>(scratch.data()),
                     scratch.size() * 4))
        return false;
    for (int y = 0; y < rows; ++y)
        std::memcpy(at + std::size_t(y) * rowWords,
                    scratch.data() + std::size_t(y) * std::size_t(cols), std::size_t(cols) * 4);
    return true;
}

bool decodeBand(const std::uint8_t* data, const Header& h, int band, std::uint32_t* pixels) {
    if (band < 0 || band >= h.bands()) return false;
    for (int t = 0; t < h.tilesPerBand(); ++t)
        if (!decodeTile(data + h.start[h.block(band, t)], h, band, t, pixels)) return false;
    return true;
}

// words is the size of pixels in 32-bit words and must equal the page's width times height
// exactly.
bool decode(const std::uint8_t* data, std::size_t size, std::uint32_t* pixels, std::size_t words) {
    Header h;
    if (!readHeader(data, size, h) || std::size_t(h.width) * std::size_t(h.height) != words)
        return false;
    for (int b = 0; b < h.bands(); ++b)
        if (!decodeBand(data, h, b, pixels)) return false;
    return true;
}

}  // namespace zr::pagecodec
