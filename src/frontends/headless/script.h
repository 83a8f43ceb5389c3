#pragma once

#include <cstddef>
#include <fstream>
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
        Pinch,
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

// Bounds of a script. One wait or drag lasts at most an hour of virtual time (longer spans are
// several waits, so no line can stall a run), touches lie within a million pixels of the screen
// and a line holds at most 4096 bytes.
constexpr double kMaxScriptMs = 3'600'000;
constexpr double kMaxScriptCoordinate = 1'000'000;
constexpr std::size_t kMaxScriptLineBytes = 4096;
// A pinch spreads or closes two fingers by a factor within these.
constexpr double kMinPinchScale = 0.1;
constexpr double kMaxPinchScale = 10;

ParsedScript parseScript(std::string_view text);

// One line without its newline: "" with `out` set to the command (or left empty for a blank or
// comment line), else why it does not parse.
std::string parseScriptLine(std::string_view raw, int lineNo, std::optional<ScriptCommand>& out);

// A script file read one line at a time: a script of any length takes the memory of one line.
class ScriptFile {
  public:
    // "" when `path` can be read as a script (from its start, also when opened again), else
    // why not (missing, a folder, not a regular file).
    std::string open(const std::string& path);
    // The next command; false at the end of the file or at an error, which error() then names
    // ("line N: ...").
    bool next(ScriptCommand& cmd);
    const std::string& error() const { return error_; }

  private:
    std::ifstream in_;
    std::string line_;
    int lineNo_ = 0;
    std::string error_;
};

}  // namespace zf
