#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The debug log. Every layer writes its diagnostic lines here; tests and the headless driver read
// them back. It is the one process-wide facility of the runtime: the lines a player's session
// writes belong to that session, wherever they come from.
class Log {
  public:
    using Sink = std::function<void(std::string_view)>;

    static void write(std::string_view line);

    // The most recent lines, oldest first (bounded so a long session cannot grow without limit).
    static std::vector<std::string> lines();
    static bool contains(std::string_view text);
    static std::size_t count();
    static void clear();

    // Where lines also go as they are written (stderr by default; nothing while echo is off).
    static void setEcho(bool on);
    static void setSink(Sink sink);

    static constexpr std::size_t kMaxLines = 20000;
};

}  // namespace zr
