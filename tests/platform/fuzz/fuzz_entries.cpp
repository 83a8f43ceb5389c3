#include "platform/fuzz/fuzz_entries.h"

#include <string_view>

#include "platform/picture_decoder.h"
#include "platform/settings_file.h"

bool fuzzPicture(const std::uint8_t* data, std::size_t size) {
    const auto d = zp::decodePicture({data, size});
    if (!d.pixels) return false;
    // Whatever decodes must be within the limits, and every pixel readable.
    const zp::PictureLimits limits;
    if (d.pixels->width() > limits.maxSide || d.pixels->height() > limits.maxSide) __builtin_trap();
    std::uint32_t sum = 0;
    const std::size_t n = static_cast<std::size_t>(d.pixels->width()) * d.pixels->height();
    for (std::size_t i = 0; i < n; ++i) sum += d.pixels->data()[i];
    return sum != 0xdeadbeef || true;
}

bool fuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
    const auto decoded = zp::SettingsFile::decode({reinterpret_cast<const char*>(data), size});
    if (!decoded.ok()) return false;
    // A good file encodes back to a file that decodes to the same document.
    const auto again = zp::SettingsFile::decode(zp::SettingsFile::encode(decoded.document));
    if (!again.ok() || again.document != decoded.document) __builtin_trap();
    return true;
}
