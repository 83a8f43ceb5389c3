#pragma once

namespace zv {

// The daily update check against the update server. Until the check is wired to the server
// (its own change), a check does nothing and changes no setting.
class KUpdater {
  public:
    static void check() {}
};

}  // namespace zv
