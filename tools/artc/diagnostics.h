#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace artc {

// Where a problem lies, as the artist needs it to find it: the source file, the symbol and the
// frame ("frame 5", "scene menu, frame 1"); empty parts print as "-".
struct Where {
    std::string file;
    std::string symbol;
    std::string frame;

    static std::string frameText(int frame) { return "frame " + std::to_string(frame); }
};

struct Diagnostic {
    bool error = true;
    Where where;
    std::string message;

    // "file: symbol: frame: message", with "warning: " in front of the message of a warning.
    std::string text() const;
};

// Collects what the compiler finds. Errors stop the build; warnings are printed and let it go on.
class Diagnostics {
  public:
    void error(Where where, std::string message);
    void warning(Where where, std::string message);

    bool hasErrors() const { return errors_ > 0; }
    std::size_t errorCount() const { return errors_; }
    const std::vector<Diagnostic>& all() const { return items_; }
    // Whether any diagnostic's text contains the fragment (for tests).
    bool contains(const std::string& fragment) const;
    void print(std::ostream& out) const;

  private:
    std::vector<Diagnostic> items_;
    std::size_t errors_ = 0;
};

}  // namespace artc
