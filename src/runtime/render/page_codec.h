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
// A page file: "ZPG1", then width, height and the block's size as 32-bit little-endian numbers,
// then the block, which expands to width * height * 4 bytes (little-endian words).
namespace zr::pagecodec {

constexpr std::size_t kHeaderBytes = 16;

struct Header {
    int width = 0, height = 0;
    std::size_t blockBytes = 0;
};

// The page file for these pixels (width * height words, rows without padding).
std::vector<std::uint8_t> encode(const std::uint32_t* pixels, int width, int height);

// Reads the header; false when the data is no page file or its sizes cannot hold.
bool readHeader(const std::uint8_t* data, std::size_t size, Header& out);

// Expands the page file's block into `words` pixels (the header's width * height). false when
// the block is damaged: it never reads or writes beyond either buffer.
bool decode(const std::uint8_t* data, std::size_t size, std::uint32_t* pixels, std::size_t words);

}  // namespace zr::pagecodec
