#include "platform/fuzz/fuzz_entries.h"

#include <string_view>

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
        const std::uint32_t p = d.pixels->data()[i], a = p >> 24;
        if (((p >> 16) & 0xff) > a || ((p >> 8) & 0xff) > a || (p & 0xff) > a) __builtin_trap();
    }
    return true;
}

bool fuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The JSON reader on its own (the checksum below keeps most inputs away from it).
    if (auto json = zp::readJson(text); json.ok()) {
        if (zp::jsonNestingDepth(json.value->dump(), 1000) > 64) __builtin_trap();
    }
    const auto decoded = zp::SettingsFile::decode(text);
    if (!decoded.ok()) return false;
    // A good file encodes back to a file that decodes to the same document.
    const auto again = zp::SettingsFile::decode(zp::SettingsFile::encode(decoded.document));
    if (!again.ok() || again.document != decoded.document) __builtin_trap();
    return true;
}
