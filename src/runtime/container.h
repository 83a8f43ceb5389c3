#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/display_object.h"

namespace zr {

// A display object with an ordered list of children, bottom first.
class Container : public DisplayObject {
  public:
    static std::shared_ptr<Container> create() { return std::shared_ptr<Container>(new Container); }

    ~Container() override;

    DisplayKind kind() const override { return DisplayKind::Container; }
    bool isInteractive() const override { return true; }

    // Adding a child that already has a parent moves it. Indexes out of range are clamped.
    DisplayObject* addChild(std::shared_ptr<DisplayObject> child);
    DisplayObject* addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Removing an object that is not a child is not an error: the result is nullptr.
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeAllChildren();

    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::shared_ptr<DisplayObject>& childAt(
        int index) const;  // empty pointer when out of range
    std::shared_ptr<DisplayObject> childByName(std::string_view name) const;
    int childIndex(const DisplayObject* child) const;  // -1 when not a child
    bool setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    // True for the object itself and every descendant.
    bool contains(const DisplayObject* o) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool on) { mouseChildren_ = on; }

    Rect contentBounds() const override;
    bool hitTestLocal(Point local) const override;

  protected:
    Container() = default;

  private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

}  // namespace zr
