#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display_object.h"
#include "runtime/stage_services.h"
#include "runtime/timeline.h"

namespace zr {

// The classes of the art library, found by name. Code may bind a class of its own to a name
// (with or without art behind it); creating that name then runs the code's factory.
class Library {
  public:
    using Factory =
        std::function<std::shared_ptr<DisplayObject>(const std::shared_ptr<const Symbol>& art)>;

    // Registers a symbol under its name, replacing one of the same name.
    void add(std::shared_ptr<const Symbol> symbol);
    void bindClass(std::string name, Factory factory);
    // A non-display asset (a sound, for example): its name and where its data lives.
    void addAsset(std::string name, std::string path);

    std::shared_ptr<const Symbol> find(std::string_view name) const;
    bool has(std::string_view name) const;
    const std::string* assetPath(std::string_view name) const;

    // A new instance of the class; nullptr and a log line for an unknown name.
    std::shared_ptr<DisplayObject> create(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> createAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(create(name));
    }

    std::vector<std::string> names() const;
    void clear();

    // What create() makes is marked as made for a stage with these services (useServices), so
    // it measures its text as that stage does before it is shown.
    void madeFor(std::weak_ptr<const StageServices> services) { services_ = std::move(services); }

  private:
    std::map<std::string, std::shared_ptr<const Symbol>, std::less<>> symbols_;
    std::map<std::string, Factory, std::less<>> classes_;
    std::map<std::string, std::string, std::less<>> assets_;
    std::weak_ptr<const StageServices> services_;
};

}  // namespace zr
