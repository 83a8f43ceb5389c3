#pragma once

#include <string>

namespace zv {

// The game's notice pill: one short line over the current screen ("Look kept", a look link
// that could not be opened). A newer notice takes the place of an older one; all go with the
// screen.
class Notice {
  public:
    enum class Edge { Top, Bottom };
    // Shows `text` at the given edge of the screen; after `durationMs` it goes (0: it stays
    // until the screen goes). Art without the pill shows nothing and logs it once a call.
    static void show(const std::string& text, Edge edge, double durationMs);
};

}  // namespace zv
