#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/json_reader.h"

namespace zp {

// The on-disk form of the settings document: the JSON text, then one trailer line that records
// the text's length and CRC-32,
//
//     { ...the document... }
//     zorvine-settings v1 length=1234 crc32=89abcdef
//
// A file cut short anywhere loses or breaks its trailer, and a changed byte breaks the CRC, so a
// damaged file is told apart from a good one before any of it is trusted.
struct SettingsFile {
    static constexpr std::size_t kMaxBytes = 8u << 20;
    static constexpr int kMaxDepth = 64;

    // The file's bytes for a document (a JSON object of groups).
    static std::string encode(const Json& document);

    struct Decoded {
        Json document;      // the groups, when ok
        std::string error;  // what is wrong with the file otherwise
        bool ok() const { return error.empty(); }
    };
    static Decoded decode(std::string_view bytes);

    // What is wrong with the shape of a document ("" when it is a non-empty record whose every
    // member is a group, itself a record). A well-formed file of another shape is damage: the
    // game never writes one, and loading it would push the good backup out.
    static std::string shapeError(const Json& document);
};

}  // namespace zp
