/*
 * Turns script text into checked commands, one line at a time. parseScriptLine strips comments,
 * finds the first word in kGrammar and lets parseArguments fill in and check the rest; parseScript
 * applies it to text in memory, ScriptFile to a file. Errors travel as strings, "" meaning none,
 * and reading stops at the first one. A blank or comment line is no error but gives no command
 * either, so callers look at both the error and the optional.
 */
#include "frontends/headless/script.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zf {
namespace {

// Taking off '\r' lets files with Windows line ends parse like the others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; the remainder keeps its inner spaces.
std::string_view nextWord(std::string_view& rest) {
    // With nothing left, both the word and the remainder come back empty, which callers use to
    // notice a missing argument.
    rest = trim(rest);
    const auto end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return word;
}

// The whole word must be a number, so "12px" is refused. from_chars also accepts "inf" and "nan",
// which the last test keeps out.
bool parseNumber(std::string_view w, double& out) {
    if (w.empty()) return false;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size() && std::isfinite(out);
}

// One row of the command table: args selects the branch of parseArguments, and numberCount matters
// for Numbers rows alone.
struct Grammar {
    const char* name;
    ScriptCommand::Kind kind;
    enum Args { None, Numbers, Path, PathText, Text, Setting } args;
    int numberCount;
    const char* usage;
};

// The range checks in parseArguments know some arguments by position (the time of drag is number
// 4, the scale of pinch number 2), so a change of order here has to be made there too.
const Grammar kGrammar[] = {
    {"wait", ScriptCommand::Kind::Wait, Grammar::Numbers, 1, "wait MS"},
    {"tap", ScriptCommand::Kind::Tap, Grammar::Path, 0, "tap PATH"},
    {"tapxy", ScriptCommand::Kind::TapXY, Grammar::Numbers, 2, "tapxy X Y"},
    {"drag", ScriptCommand::Kind::Drag, Grammar::Numbers, 5, "drag X1 Y1 X2 Y2 MS"},
    {"pinch", ScriptCommand::Kind::Pinch, Grammar::Numbers, 4, "pinch X Y SCALE MS"},
    {"back", ScriptCommand::Kind::Back, Grammar::None, 0, "back"},
    {"deactivate", ScriptCommand::Kind::Deactivate, Grammar::None, 0, "deactivate"},
    {"activate", ScriptCommand::Kind::Activate, Grammar::None, 0, "activate"},
    {"shot", ScriptCommand::Kind::Shot, Grammar::Path, 0, "shot FILE.png"},
    {"frame", ScriptCommand::Kind::Frame, Grammar::None, 0, "frame"},
    {"expect-scene", ScriptCommand::Kind::ExpectScene, Grammar::Path, 0, "expect-scene NAME"},
    {"expect-log", ScriptCommand::Kind::ExpectLog, Grammar::Text, 0, "expect-log TEXT"},
    {"expect-visible", ScriptCommand::Kind::ExpectVisible, Grammar::Path, 0, "expect-visible PATH"},
    {"expect-hidden", ScriptCommand::Kind::ExpectHidden, Grammar::Path, 0, "expect-hidden PATH"},
    {"expect-text", ScriptCommand::Kind::ExpectText, Grammar::PathText, 0, "expect-text PATH TEXT"},
    {"expect-setting", ScriptCommand::Kind::ExpectSetting, Grammar::Setting, 0,
     "expect-setting GROUP KEY VALUE"},
};

// Fills in the command's arguments; returns why they are wrong, or "".
std::string parseArguments(const Grammar& g, std::string_view rest, ScriptCommand& cmd) {
    const std::string usage = std::string("usage: ") + g.usage;
    switch (g.args) {
        case Grammar::None:
            return rest.empty() ? "" : usage;
        case Grammar::Numbers:
            // The first pass checks form and count, the second the ranges, so a line with a
            // missing number gets the usage text and not a complaint about a range.
            for (int i = 0; i < g.numberCount; ++i) {
                double v;
                // When numbers run out, nextWord gives an empty word, which parseNumber refuses.
                if (!parseNumber(nextWord(rest), v)) return usage;
                cmd.numbers.push_back(v);
            }
            if (!rest.empty()) return usage;
            for (int i = 0; i < g.numberCount; ++i) {
                const double v = cmd.numbers[static_cast<std::size_t>(i)];
                const bool isPinch = g.kind == ScriptCommand::Kind::Pinch;
                // In "drag 10 20 30 40 500" the 500 at index 4 is held to the time limit and the
                // four before it to the coordinate limit.
                const bool isTime = g.kind == ScriptCommand::Kind::Wait ||
                                    (g.kind == ScriptCommand::Kind::Drag && i == 4) ||
                                    (isPinch && i == 3);
                if (isPinch && i == 2) {
                    if (!(v >= kMinPinchScale && v <= kMaxPinchScale))
                        return "pinch needs a scale from 0.1 to 10";
                    // A scale is neither a time nor a coordinate, so the checks below must not see
                    // it.
                    continue;
                }
                if (isTime && !(v >= 0 && v <= kMaxScriptMs))
                    return std::string(g.name) + " needs a time from 0 to " +
                           std::to_string(static_cast<long long>(kMaxScriptMs)) + " ms";
                if (!isTime && !(std::abs(v) <= kMaxScriptCoordinate))
                    return std::string(g.name) + " needs coordinates within " +
                           std::to_string(static_cast<long long>(kMaxScriptCoordinate)) + " pixels";
            }
            return "";
        case Grammar::Path:
            // A path is a single word and cannot contain spaces; anything after it is an error.
            cmd.path = std::string(nextWord(rest));
            return cmd.path.empty() || !rest.empty() ? usage : "";
        case Grammar::PathText:
            cmd.path = std::string(nextWord(rest));
            // The text may be empty, so "expect-text PATH" alone checks for an empty field.
            cmd.text = std::string(rest);
            return cmd.path.empty() ? usage : "";
        case Grammar::Text:
            cmd.text = std::string(rest);
            return cmd.text.empty() ? usage : "";
        case Grammar::Setting:
            // "expect-setting sound volume 0.5" puts "sound" in path, "volume" in text and "0.5"
            // in value. The value is the rest of the line and may contain spaces.
            cmd.path = std::string(nextWord(rest));
            cmd.text = std::string(nextWord(rest));
            cmd.value = std::string(rest);
            return cmd.path.empty() || cmd.text.empty() || cmd.value.empty() ? usage : "";
    }
    return usage;
}

}  // namespace

// Returns "" or the error with its line number. out is set just when the line held a valid
// command, and is empty after an error.
std::string parseScriptLine(std::string_view raw, int lineNo, std::optional<ScriptCommand>& out) {
    out.reset();
    std::string_view line = trim(raw);
    // At the start of a line the '#' needs no space after it.
    if (!line.empty() && line.front() == '#') line = {};
    // Later on a line, " # " starts a comment; a '#' inside a word (a colour such as
    // "#ff00aa" in an expected text) does not.
    for (std::size_t i = 1; i < line.size(); ++i) {
        const bool spaceBefore = line[i - 1] == ' ' || line[i - 1] == '\t';
        const bool spaceAfter = i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t';
        // This holds inside expected texts too: "expect-text score No # 5" is cut to "expect-text
        // score No".
        if (line[i] == '#' && spaceBefore && spaceAfter) {
            line = line.substr(0, i);
            break;
        }
    }
    line = trim(line);
    if (line.empty()) return "";
    auto fail = [&](const std::string& why) {
        return "line " + std::to_string(lineNo) + ": " + why;
    };
    std::string_view rest = line;
    const std::string_view word = nextWord(rest);
    const Grammar* g = nullptr;
    for (const auto& candidate : kGrammar)
        if (word == candidate.name) g = &candidate;
    if (!g) return fail("unknown command '" + std::string(word) + "'");
    // The source keeps the whole trimmed line, comment included, for failure messages. The
    // arguments are copied into strings, so the command does not depend on the buffer behind raw.
    ScriptCommand cmd{g->kind, lineNo, std::string(trim(raw)), {}, {}, {}, {}};
    if (std::string why = parseArguments(*g, rest, cmd); !why.empty()) return fail(why);
    out = std::move(cmd);
    return "";
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    int lineNo = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        // A newline at the very end leaves no text, so it does not count as one more line.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        std::optional<ScriptCommand> cmd;
        // Blank and comment lines are counted as well, so the numbers match the file.
        out.error = parseScriptLine(raw, ++lineNo, cmd);
        // The commands before the bad line stay in the result, so a caller has to test the error
        // first.
        if (!out.error.empty()) return out;
        if (cmd) out.commands.push_back(std::move(*cmd));
    }
    return out;
}

// May be called again on the same object to start over, as the check before a run does.
std::string ScriptFile::open(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::string("cannot read the script: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a folder, not a script";
    // Read twice (checked whole before anything runs), so it must be a file that reads again.
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    in_.close();
    // Reading to the end leaves the stream's end and fail flags set, and closing a stream that was
    // not open sets the fail flag; both are cleared before opening.
    in_.clear();
    in_.open(path, std::ios::binary);
    if (!in_) return "cannot read the script";
    lineNo_ = 0;
    error_.clear();
    return "";
}

// Skips lines without a command. On false cmd is left as it was, and error() tells a failure from
// the end of the file.
bool ScriptFile::next(ScriptCommand& cmd) {
    while (error_.empty() && in_) {
        line_.clear();
        bool tooLong = false;
        for (int c = in_.get(); c != std::char_traits<char>::eof() && c != '\n'; c = in_.get()) {
            // Tested before the byte is added, so a line of exactly the limit passes and the next
            // byte refuses it. This bounds the memory one line can take.
            if (line_.size() == kMaxScriptLineBytes) {
                tooLong = true;
                break;
            }
            line_.push_back(static_cast<char>(c));
        }
        ++lineNo_;
        // A read error would otherwise look like the end of the file and cut the script short
        // unnoticed.
        if (in_.bad()) {
            error_ = "line " + std::to_string(lineNo_) + ": the script cannot be read";
            return false;
        }
        if (tooLong) {
            error_ = "line " + std::to_string(lineNo_) + ": longer than " +
                     std::to_string(kMaxScriptLineBytes) + " bytes";
            return false;
        }
        std::optional<ScriptCommand> parsed;
        // A last line without a newline is still parsed here although the stream has already
        // reached its end; the following call then returns false.
        error_ = parseScriptLine(line_, lineNo_, parsed);
        if (parsed) {
            cmd = std::move(*parsed);
            return true;
        }
    }
    return false;
}

}  // namespace zf
