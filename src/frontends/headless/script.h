#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

// One line of a headless script.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        TapXY,
        Drag,
        Back,
        Deactivate,
        Activate,
        Shot,
        Frame,
        ExpectScene,
        ExpectLog,
        ExpectVisible,
        ExpectHidden,
        ExpectText,
        ExpectSetting,
    };
    Kind kind;
    int line = 0;        // 1-based line in the script
    std::string source;  // the line as written, for messages
    std::vector<double> numbers;
    std::string path;   // object path, file, scene name, group
    std::string text;   // the rest of the line (log text, expected text, key)
    std::string value;  // expect-setting's value
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..." when the script does not parse
    bool ok() const { return error.empty(); }
};

ParsedScript parseScript(std::string_view text);

}  // namespace zf
