/*
 * Connects libFuzzer to the settings entry and its mutator: oversized inputs are skipped, and
 * mutations go through LLVMFuzzerMutate with the trailer rebuilt around them.
 */
#include "platform/fuzz/fuzz_entries.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size <= kMaxFuzzInput) fuzzSettingsFile(data, size);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned /*seed*/) {
    return mutateSettingsFile(data, size, maxSize, LLVMFuzzerMutate);
}
