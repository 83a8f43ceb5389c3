/*
 * Parses JSON text behind two cheap checks. readJson refuses by byte size first, then by the depth
 * that jsonNestingDepth counts in one scan, and only then lets the parser build a value. A refusal
 * leaves value empty and fills error.
 */
#include "platform/json_reader.h"

namespace zp {

int jsonNestingDepth(std::string_view text, int stopAbove) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escape covers one character: in "a\"[" the escaped quote does not end the string,
            // so the bracket stays uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                // With stopAbove 2, "[[" passes and "[[[" gives -1 at its third bracket.
                if (deepest > stopAbove) return -1;
                break;
            case ']':
            case '}':
                // A stray closer must not take the depth below zero, or later openers would be
                // undercounted.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

JsonReadResult readJson(std::string_view text, const JsonLimits& limits) {
    JsonReadResult r;
    if (text.size() > limits.maxBytes) {
        r.error = "JSON text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                  std::to_string(limits.maxBytes);
        return r;
    }
    // Checked before parsing: the parser itself would build the whole deep value first.
    if (jsonNestingDepth(text, limits.maxDepth) < 0) {
        r.error = "JSON nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return r;
    }
    try {
        r.value = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        r.error = e.what();
    }
    return r;
}

}  // namespace zp
