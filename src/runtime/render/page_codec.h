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
// The page is cut into bands of rows and each band into tiles of columns, one block each, so
// that a screen that shows a few pictures of a page decodes only the tiles they lie in (a
// picture a tenth of the page wide no longer pays for whole rows of it).
//
// A page file: "ZPG2", then width, height, rows per band, columns per tile and each tile's block
// size (band by band, tiles left to right) as 32-bit little-endian numbers, then the blocks in
// that order; a tile's block expands to its rows' pixels, the tile's width * 4 bytes a row
// (little-endian words). Files of the first version ("ZPG1": no tile width, one tile a band)
// read too.
namespace zr::pagecodec {

constexpr int kBandRows = 32;
constexpr int kTileColumns = 256;

struct Header {
    int width = 0, height = 0, bandRows = 0, tileColumns = 0;
    std::vector<std::size_t> start, bytes;  // each block: offset in the file, size
    int bands() const { return bandRows > 0 ? (height + bandRows - 1) / bandRows : 0; }
    int tilesPerBand() const {
        return tileColumns > 0 ? (width + tileColumns - 1) / tileColumns : 0;
    }
    std::size_t block(int band, int tile) const {
        return std::size_t(band) * std::size_t(tilesPerBand()) + std::size_t(tile);
    }
};

// The page file for these pixels (width * height words, rows without padding).
std::vector<std::uint8_t> encode(const std::uint32_t* pixels, int width, int height,
                                 int bandRows = kBandRows, int tileColumns = kTileColumns);

// Reads the header; false when the data is no page file or its sizes cannot hold.
bool readHeader(const std::uint8_t* data, std::size_t size, Header& out);

// Expands tile `tile` of band `band` from its block alone (h.bytes[h.block(band, tile)] bytes,
// read from the file by itself) into its place in `pixels`, which holds the whole page. false
// when the block is damaged: it never reads or writes beyond the block or the tile's pixels.
bool decodeTile(const std::uint8_t* block, const Header& h, int band, int tile,
                std::uint32_t* pixels);

// Every tile of band `band` of the file (`data` as read, with its header `h`).
bool decodeBand(const std::uint8_t* data, const Header& h, int band, std::uint32_t* pixels);

// Expands every band into `words` pixels (the header's width * height).
bool decode(const std::uint8_t* data, std::size_t size, std::uint32_t* pixels, std::size_t words);

}  // namespace zr::pagecodec
