#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "runtime/event.h"
#include "runtime/geometry.h"

namespace zr {

class Container;
class Stage;

enum class BlendMode {
    Normal,
    Layer,  // the subtree is composed on its own, then composited as one picture
    Erase,  // inside a layer: where this object is opaque, the pixels beneath are cleared
};

enum class DisplayKind { Shape, Bitmap, Text, Container, Clip, Stage };

// Every object of the display tree. Parents own their children (shared_ptr); an object knows its
// parent by a plain pointer that the parent clears when it lets the child go.
//
// Transform: x, y, scaleX, scaleY and the rotation of each axis are the stored truth; the matrix
// is derived and cached. Keeping two axis angles (rather than one rotation) represents every
// affine matrix exactly, mirrors and skews included.
class DisplayObject : public EventDispatcher {
  public:
    ~DisplayObject() override;

    virtual DisplayKind kind() const = 0;

    std::shared_ptr<DisplayObject> sharedFromThis() {
        return std::static_pointer_cast<DisplayObject>(shared_from_this());
    }

    // ---- identity and tree
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The library class this object was made from ("" for objects made in code).
    const std::string& className() const { return className_; }
    void setClassName(std::string name) { className_ = std::move(name); }
    Container* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    bool isOnStage() const { return stage_ != nullptr; }
    // Removes this object from its parent; nothing happens when it has none.
    void removeFromParent();
    bool isDescendantOf(const DisplayObject* ancestor) const;

    // ---- transform
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotationX_; }  // degrees, -180..180
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v) { setScaleXY(v, v); }
    void setScaleXY(double sx, double sy);
    void setRotation(double degrees);
    const Matrix& matrix() const;
    void setMatrix(const Matrix& m);
    // The transform from this object's space to the stage (or the root of a detached tree).
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
    Point globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

    // ---- appearance
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    const ColorTransform& colorTransform() const { return colorTransform_; }
    // The colour transform of the object itself; alpha() is applied on top of it.
    void setColorTransform(const ColorTransform& ct);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);
    // An object whose coverage multiplies this object's pixels. The mask is not drawn itself
    // and may sit anywhere in the tree (usually a sibling); its own transform places it.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    bool isMask() const { return maskUsers_ > 0; }
    // A rectangle in the object's own space outside which neither the object nor anything
    // below it shows or takes touches. It costs nothing beyond drawing what it lets through:
    // drawing is cut to it, no mask layer is composed. Only when the object is drawn turned or
    // skewed does the rectangle become a mask (clipMask()), since no pixel box matches it then.
    const std::optional<Rect>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rect> r);
    // The clip rectangle as a drawing in the object's space, for the turned case (nullptr
    // without a clip). It is not part of the tree.
    const std::shared_ptr<DisplayObject>& clipMask() const { return clipMask_; }
    // Asks the compositor to keep this subtree rasterised while nothing in it changes.
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool on);
    // Asks the compositor to keep this subtree as a layer drawn as one transformed picture:
    // moving, scaling, turning or recolouring this object reuses the layer (resampled with
    // the stage's filtering), and a change inside redraws only the changed part of it. For
    // content that mostly moves as a whole (a figure that breathes). The layer's pixels are
    // those of the subtree placed by its parent with this object's own transform at identity,
    // so they do not depend on when the layer was made; it is drawn anew when an ancestor's
    // transform changes, while this object is grown or shrunk by more than a fifth (its scale
    // and turn then go into the layer as they change), and not used while something inside is
    // clipped.
    bool cacheAsLayer() const { return cacheAsLayer_; }
    void setCacheAsLayer(bool on);

    // ---- input
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool on) { mouseEnabled_ = on; }
    // Whether this object can be the target of pointer events (containers and text can, drawn
    // content makes its nearest interactive ancestor the target instead).
    virtual bool isInteractive() const { return false; }

    // ---- bounds
    // Bounds of the content in the object's own space.
    virtual Rect contentBounds() const = 0;
    // Bounds (of what can show) in the space of targetSpace (nullptr: the stage / root space).
    Rect getBounds(const DisplayObject* targetSpace) const;
    // The content bounds cut to the clip rectangle, if any: what can show.
    Rect visibleBounds() const {
        return clipRect_ ? contentBounds().intersected(*clipRect_) : contentBounds();
    }
    // Bounds in the parent's space (of what can show).
    Rect boundsInParent() const { return matrix().apply(visibleBounds()); }
    double width() const { return boundsInParent().width; }
    double height() const { return boundsInParent().height; }
    // Rescales horizontally (vertically) so that the width (height) in the parent becomes v.
    void setWidth(double v);
    void setHeight(double v);

    // ---- hit testing (stage coordinates)
    // shapeFlag false: the point lies inside the bounds. True: the content itself covers it.
    // Neither looks at visibility, masks or pointer settings; the stage's routing does. Both
    // respect the object's own clip rectangle.
    bool hitTestPoint(Point stagePoint, bool shapeFlag = false) const;
    // Shape-accurate test in local coordinates. Drawn content overrides it.
    virtual bool hitTestLocal(Point local) const { return contentBounds().contains(local); }

    // ---- events: travels stage → target (capture), target, target → stage (bubble)
    bool dispatchEvent(Event& event) override;

    // ---- change tracking
    // Stamp of the last visual change in this object or anything below it. A cache holding an
    // older stamp is out of date.
    std::uint64_t changeStamp() const { return changeStamp_; }
    // Records a visual change of this object (and so of every ancestor).
    void markChanged();
    // Whether the timeline may still move this object: false once code has set its transform.
    bool timelineControlsTransform() const { return !scriptedTransform_; }
    bool timelineControlsColor() const { return !scriptedColor_; }

    // ---- typed attachments: per-object data hung on an object by the game
    template <class T>
    T& attachment() {
        for (auto& [type, ptr] : attachments_)
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(ptr.get());
        auto p = std::make_shared<T>();
        T& ref = *p;
        attachments_.emplace_back(std::type_index(typeid(T)), std::move(p));
        return ref;
    }
    template <class T>
    T* findAttachment() const {
        for (auto& [type, ptr] : attachments_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(ptr.get());
        return nullptr;
    }
    template <class T>
    void removeAttachment() {
        std::erase_if(attachments_,
                      [](const auto& a) { return a.first == std::type_index(typeid(T)); });
    }

    // Used by the timeline: sets the transform or colour without taking it over from the art.
    void applyTimelineMatrix(const Matrix& m);
    void applyTimelineColor(const ColorTransform& ct);

  protected:
    DisplayObject() = default;

  private:
    friend class Container;
    friend class Stage;
    void setParentInternal(Container* p) { parent_ = p; }
    void setStageInternal(Stage* s);
    void setMatrixInternal(const Matrix& m);
    void setComponents(double x, double y, double sx, double sy, double rx, double ry);

    std::string name_;
    std::string className_;
    Container* parent_ = nullptr;
    Stage* stage_ = nullptr;

    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1;
    double rotationX_ = 0, rotationY_ = 0;  // angles of the x and y axes, degrees
    mutable Matrix matrix_;
    mutable bool matrixDirty_ = false;

    double alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool cacheAsBitmap_ = false;
    bool cacheAsLayer_ = false;
    bool scriptedTransform_ = false;
    bool scriptedColor_ = false;
    BlendMode blendMode_ = BlendMode::Normal;
    ColorTransform colorTransform_;
    std::shared_ptr<DisplayObject> mask_;
    int maskUsers_ = 0;
    std::optional<Rect> clipRect_;
    std::shared_ptr<DisplayObject> clipMask_;
    std::uint64_t changeStamp_ = 0;

    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> attachments_;
};

// Narrowing helpers for walking the tree.
template <class T>
std::shared_ptr<T> as(const std::shared_ptr<DisplayObject>& o) {
    return std::dynamic_pointer_cast<T>(o);
}

}  // namespace zr
