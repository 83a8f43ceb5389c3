/*
 * Looks up display objects by the part of their names before "__" and tells whether they show.
 * findByPath takes one path segment at a time and continues from whatever findBelow returns for
 * it.
 */
#include "frontends/headless/object_path.h"

#include "runtime/container.h"

namespace zf {
namespace {

zr::DisplayObject* findBelow(zr::DisplayObject& o, std::string_view name) {
    auto* c = dynamic_cast<zr::Container*>(&o);
    if (!c) return nullptr;
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        zr::DisplayObject& child = **it;
        // A child is tested before its own descendants, and its whole subtree before the sibling
        // beneath it.
        if (baseName(child.name()) == name) return &child;
        if (zr::DisplayObject* hit = findBelow(child, name)) return hit;
    }
    return nullptr;
}

}  // namespace

std::string_view baseName(std::string_view instanceName) {
    const auto cut = instanceName.find("__");
    return cut == std::string_view::npos ? instanceName : instanceName.substr(0, cut);
}

zr::DisplayObject* findByPath(zr::DisplayObject& root, std::string_view path) {
    zr::DisplayObject* at = &root;
    while (at && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // "/a" and "a//b" match nothing, but "a/" is the same as "a".
        if (segment.empty()) return nullptr;
        // The first match is final: if it lacks the next segment, another object of the same name
        // is not tried.
        at = findBelow(*at, segment);
    }
    // An empty path gives nullptr, not the root.
    return at == &root ? nullptr : at;
}

bool isShown(const zr::DisplayObject& o) {
    if (!o.isOnStage()) return false;
    for (const zr::DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible()) return false;
    return true;
}

}  // namespace zf
