#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zv {

class KScene;

// Screen classes by name ("Sc_" + the timeline scene's name).
class SceneRegistry {
  public:
    using Factory = std::function<std::shared_ptr<KScene>()>;
    static void add(const std::string& className, Factory factory);
    // nullptr for a name nobody registered.
    static std::shared_ptr<KScene> create(const std::string& className);
    static bool has(const std::string& className);
    static void clear();

  private:
    static inline std::map<std::string, Factory> factories_;
};

}  // namespace zv
