/*
 * Keeps symbols, class factories and asset paths in separate tables keyed by name, and builds
 * display objects from the first two. Registering a name again replaces its earlier entry in that
 * table.
 */
#include "runtime/library.h"

#include "runtime/log.h"

namespace zr {

void Library::add(std::shared_ptr<const Symbol> symbol) {
    if (!symbol) return;
    const std::string name = symbol->name();
    symbols_[name] = std::move(symbol);
}

void Library::bindClass(std::string name, Factory factory) {
    classes_[std::move(name)] = std::move(factory);
}

void Library::addAsset(std::string name, std::string path) {
    assets_[std::move(name)] = std::move(path);
}

std::shared_ptr<const Symbol> Library::find(std::string_view name) const {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second;
}

bool Library::has(std::string_view name) const {
    return symbols_.count(name) > 0 || classes_.count(name) > 0;
}

// The pointer refers to the stored string, so it must not be used after clear().
const std::string* Library::assetPath(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &it->second;
}

std::shared_ptr<DisplayObject> Library::create(std::string_view name) const {
    auto symbol = find(name);
    std::shared_ptr<DisplayObject> o;
    // A bound factory wins over the symbol of the same name and receives that symbol, or null when
    // there is none. A null result from it is returned without a log entry.
    if (auto cls = classes_.find(name); cls != classes_.end()) {
        o = cls->second(symbol);
        if (o && o->className().empty()) o->setClassName(std::string(name));
    } else if (symbol) {
        o = symbol->instantiate();
    } else {
        Log::write("Library: unknown class '" + std::string(name) + "'");
        return nullptr;
    }
    if (o) useServices(*o, services_.lock());
    return o;
}

std::vector<std::string> Library::names() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : symbols_)
        out.push_back(n);
    // A name in both tables is listed once, among the symbols.
    for (const auto& [n, f] : classes_)
        if (!symbols_.count(n)) out.push_back(n);
    return out;
}

// The services reference is kept, so objects created after refilling still use it.
void Library::clear() {
    symbols_.clear();
    classes_.clear();
    assets_.clear();
}

}  // namespace zr
