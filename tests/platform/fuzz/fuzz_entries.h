#pragma once

#include <cstddef>
#include <cstdint>

// One input through a parser of outside data. Shared by the libFuzzer targets and by the
// ordinary test that replays their committed corpus. Returns whether the input was accepted.
bool fuzzPicture(const std::uint8_t* data, std::size_t size);
bool fuzzSettingsFile(const std::uint8_t* data, std::size_t size);

// The largest input the targets take (the fuzzers run with -max_len=65536).
constexpr std::size_t kMaxFuzzInput = 64 * 1024;

// Mutators that keep the files' checksums valid, so a mutation reaches the parser instead of
// being refused at the checksum. `mutate` is libFuzzer's own byte mutator (LLVMFuzzerMutate);
// both return the new size, at most maxSize.
using ByteMutator = std::size_t (*)(std::uint8_t* data, std::size_t size, std::size_t maxSize);
// PNG: mostly the body of one chunk is mutated (for the image data, its inflated form, which
// is deflated again), then every chunk's length and CRC are made right.
std::size_t mutatePng(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                      ByteMutator mutate);
// Settings files: the text is mutated and its trailer line written afresh.
std::size_t mutateSettingsFile(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                               ByteMutator mutate);
// Makes the CRC of every whole chunk of a PNG right.
void fixPngChecksums(std::uint8_t* data, std::size_t size);
