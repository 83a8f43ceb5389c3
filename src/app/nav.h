#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zv {

// Moves the player between screens, one change at a time, behind the curtain or an
// interstitial.
class Nav {
  public:
    static inline bool _going = false;
    static inline std::optional<std::string> _go_param_s;
    static inline std::int32_t _go_param_i = 0;
    static inline bool show_interstitial = false;

    // Starts a navigation unless one is under way; -1 builds the target at once, uncovered.
    static void go(const std::string& target, double number = 0);
    // Builds the target of the navigation under way.
    static void go_process();
    static void next();
    static void back();

    // The current timeline scene of the document, with every name containing "show_" read as
    // "show".
    static std::string currentSceneForWalking();

    static void reset();
};

}  // namespace zv
