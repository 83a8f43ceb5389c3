#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zp {

using Json = nlohmann::json;

// Bounds for JSON that comes from outside (the settings file, the update server). The depth
// bound keeps hostile nesting from exhausting the stack of whoever walks the value later.
struct JsonLimits {
    std::size_t maxBytes = 8u << 20;
    int maxDepth = 64;
};

struct JsonReadResult {
    std::optional<Json> value;
    std::string error;  // why it was refused, when value is empty
    bool ok() const { return value.has_value(); }
};

// Parses one JSON text (objects keep their keys sorted; duplicate keys keep the last value).
JsonReadResult readJson(std::string_view text, const JsonLimits& limits = {});

// The deepest nesting of arrays and objects in the text, or -1 once it passes `stopAbove`.
// Strings are skipped, so brackets inside them do not count.
int jsonNestingDepth(std::string_view text, int stopAbove);

}  // namespace zp
