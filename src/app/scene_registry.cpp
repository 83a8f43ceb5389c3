/*
 * Keeps one factory per class name in a static map: adding a name again replaces its factory, and
 * create throws if the stored function is empty.
 */
#include "app/scene_registry.h"

#include "app/kscene.h"

namespace zv {

void SceneRegistry::add(const std::string& className, Factory factory) {
    factories_[className] = std::move(factory);
}

std::shared_ptr<KScene> SceneRegistry::create(const std::string& className) {
    auto it = factories_.find(className);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

bool SceneRegistry::has(const std::string& className) {
    return factories_.count(className) > 0;
}

void SceneRegistry::clear() {
    factories_.clear();
}

}  // namespace zv
