#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Atlas pages stored the way the runtime holds them in memory: premultiplied ARGB words,
// compressed as one LZ4 block. Inflating and unfiltering a PNG page and premultiplying it costs
// several times more than this decoder's plain copies, and start-up waits for the first
// screen's pages. Plain C++ without dependencies, so the art compiler writes what the runtime
// reads and every build (the browser's included) decodes the same way.
//
// The page is cut into bands of rows, one block each, so that a screen that shows a few
// pictures of a page decodes only the bands they lie in.
//
// A page file: "ZPG1", then width, height, rows per band and each band's block size as 32-bit
// little-endian numbers, then the blocks in order; a band's block expands to its rows' pixels
// (width * 4 bytes a row, little-endian words).
namespace zr::pagecodec {

constexpr int kBandRows = 32;

struct Header {
    int width = 0, height = 0, bandRows = 0;
    std::vector<std::size_t> start, bytes;  // each band's block: offset in the file, size
    int bands() const { return static_cast<int>(start.size()); }
};

// The page file for these pixels (width * height words, rows without padding).
std::vector<std::uint8_t> encode(const std::uint32_t* pixels, int width, int height,
                                 int bandRows = kBandRows);

// Reads the header; false when the data is no page file or its sizes cannot hold.
bool readHeader(const std::uint8_t* data, std::size_t size, Header& out);

// Expands band `band` of the file (`data` as read, with its header `h`) into its rows of
// `pixels`, which holds the whole page. false when the block is damaged: it never reads or
// writes beyond the file or the band's rows.
bool decodeBand(const std::uint8_t* data, const Header& h, int band, std::uint32_t* pixels);

// The same from the band's block alone (h.bytes[band] bytes, read from the file by itself).
bool decodeBandBlock(const std::uint8_t* block, const Header& h, int band, std::uint32_t* pixels);

// Expands every band into `words` pixels (the header's width * height).
bool decode(const std::uint8_t* data, std::size_t size, std::uint32_t* pixels, std::size_t words);

}  // namespace zr::pagecodec
