#pragma once

#include <cstddef>
#include <cstdint>

// One input through a parser of outside data. Shared by the libFuzzer targets and by the
// ordinary test that replays their committed corpus. Returns whether the input was accepted.
bool fuzzPicture(const std::uint8_t* data, std::size_t size);
bool fuzzSettingsFile(const std::uint8_t* data, std::size_t size);
