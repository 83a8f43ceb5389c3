/*
 * Wraps the settings document's JSON text in a checksummed trailer when saving, and unwraps it
 * when loading. Decoding works from the outside in: size and final newline first, then the
 * trailer, then length and CRC, and only then the JSON parse and the shape check. The first check
 * that fails fills the error and ends the decoding, so a document is handed out only after all of
 * them pass. Both directions build the trailer with the same helper, so a change to its format
 * makes files saved earlier unreadable.
 */
#include "platform/settings_file.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include <zlib.h>

namespace zp {
namespace {

// The closing space belongs to the marker: "v10 " does not match, and what remains starts right at
// "length=".
constexpr std::string_view kMagic = "zorvine-settings v1 ";

std::uint32_t crcOf(std::string_view text) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as uInt; the file is far below that bound (8 MiB).
    crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    // uLong may be 64 bits wide, but a CRC-32 fits in 32, so the cast loses nothing.
    return static_cast<std::uint32_t>(crc);
}

// Reads "name=<digits>" at the front of `s` in the given base and moves past it.
bool readField(std::string_view& s, std::string_view name, int base, std::uint64_t& out) {
    // substr clamps to what is left, so a short `s` simply compares unequal.
    if (s.substr(0, name.size()) != name) return false;
    s.remove_prefix(name.size());
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out, base);
    // Covers no digits at all and a number too large for 64 bits.
    if (ec != std::errc() || p == s.data()) return false;
    s.remove_prefix(static_cast<std::size_t>(p - s.data()));
    return true;
}

// Returned without a newline: encode adds it, and decode compares against a line already stripped
// of it.
std::string trailerFor(std::string_view text) {
    char fields[80];
    std::snprintf(fields, sizeof fields, "length=%zu crc32=%08x", text.size(),
                  static_cast<unsigned>(crcOf(text)));
    return std::string(kMagic) + fields;
}

}  // namespace

std::string SettingsFile::encode(const Json& document) {
    // Text that is not valid UTF-8 (it can arrive from the update server) is written with
    // replacement characters rather than failing the save.
    std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    // This newline counts in both length and CRC: the text "{}" is recorded as length=3.
    text += '\n';
    return text + trailerFor(text) + '\n';
}

std::string SettingsFile::shapeError(const Json& document) {
    if (!document.is_object()) return "the document is not a record of groups";
    if (document.empty()) return "the document holds no groups";
    for (const auto& [name, group] : document.items())
        if (!group.is_object()) return "the group '" + name + "' is not a record of keys";
    return "";
}

SettingsFile::Decoded SettingsFile::decode(std::string_view bytes) {
    Decoded d;
    if (bytes.empty()) {
        d.error = "the file is empty";
        return d;
    }
    if (bytes.size() > kMaxBytes) {
        d.error = "the file is " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                  std::to_string(kMaxBytes);
        return d;
    }
    if (bytes.back() != '\n') {
        d.error = "the file does not end with its trailer line (cut short?)";
        return d;
    }
    // Without this step rfind would find the file's last byte instead of the newline that ends the
    // document.
    const std::string_view withoutLastNewline = bytes.substr(0, bytes.size() - 1);
    const std::size_t cut = withoutLastNewline.rfind('\n');
    if (cut == std::string_view::npos) {
        d.error = "the file has no trailer line";
        return d;
    }
    const std::string_view text = bytes.substr(0, cut + 1);
    std::string_view trailer = withoutLastNewline.substr(cut + 1);
    std::uint64_t length = 0, crc = 0;
    if (trailer.substr(0, kMagic.size()) != kMagic) {
        d.error = "the trailer line is missing or damaged";
        return d;
    }
    trailer.remove_prefix(kMagic.size());
    if (!readField(trailer, "length=", 10, length) || trailer.substr(0, 1) != " ") {
        d.error = "the trailer line is damaged";
        return d;
    }
    trailer.remove_prefix(1);
    // Anything after the checksum, even a carriage return, is refused.
    if (!readField(trailer, "crc32=", 16, crc) || !trailer.empty()) {
        d.error = "the trailer line is damaged";
        return d;
    }
    if (length != text.size()) {
        d.error = "the document is " + std::to_string(text.size()) +
                  " bytes but the trailer says " + std::to_string(length);
        return d;
    }
    if (crc != crcOf(text)) {
        d.error = "the checksum does not match (the file was changed or damaged)";
        return d;
    }
    // Only the exact form this code writes (no upper-case hex, no leading zeros dropped).
    if (withoutLastNewline.substr(cut + 1) != trailerFor(text)) {
        // Reached by a trailer such as "length=012", whose number matches but whose spelling does
        // not.
        d.error = "the trailer line is damaged";
        return d;
    }
    auto parsed = readJson(text, JsonLimits{kMaxBytes, kMaxDepth});
    if (!parsed.ok()) {
        d.error = "the document does not parse: " + parsed.error;
        return d;
    }
    if (std::string wrong = shapeError(*parsed.value); !wrong.empty()) {
        d.error = std::move(wrong);
        return d;
    }
    d.document = std::move(*parsed.value);
    return d;
}

}  // namespace zp
