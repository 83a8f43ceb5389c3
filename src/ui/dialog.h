#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip.h"

namespace zv {

class KScene;

// The base of every pop-up. A dialog is an art clip made for one showing: constructed, built
// with the opener's callback, shown, hidden. Shown, it lies over a full-screen overlay that
// takes every touch outside it, centred on the screen at the content scale. What it creates is
// registered under its own resource list (`dialogName`), released when it closes. It answers
// its opener once, "1" when it achieved its purpose and "0" otherwise.
//
// Open dialogs are kept top first: the Back key closes the topmost one as its close button
// would, and a screen change closes them all with "0" so none outlives its screen.
class Dialog : public zr::Clip {
  public:
    using Response = std::function<void(const std::string&)>;

    // A dialog of the library's art class `artClass`; nothing, with a log line, when the art
    // has no such class (a dialog without its buttons could not be closed). Build it, then show
    // it.
    template <class T, class... Args>
    static std::shared_ptr<T> make(std::string_view artClass, Args&&... args) {
        auto art = artOf(artClass);
        if (!art) return nullptr;
        return zr::Clip::createAs<T>(std::move(art), std::forward<Args>(args)...);
    }

    ~Dialog() override;

    Response on_response_cb;
    std::shared_ptr<zr::DisplayObject> overlay;
    std::string response = "0";
    const std::string& dialogName() const { return dialogName_; }

    // Keeps the callback and makes the overlay; nothing is shown yet. Subclasses extend it.
    virtual void build(Response callback = {}, double opacity = 1);
    // Overlay and dialog on top of the document, the dialog centred. A failure is logged, and
    // the dialog closes again at once answering "0", so no overlay is left eating touches.
    bool show();
    // Answers the opener, then releases the dialog's list, the overlay and the dialog.
    virtual void hide();
    // What the dialog's close button does (the Back key does the same).
    virtual void close() { hide(); }

    bool isOpen() const { return shown_ && !closed_; }
    bool isClosed() const { return closed_; }

    // The Back key: closes the topmost open dialog; false when none is open.
    static bool closeTopmost();
    // A screen change: closes every open dialog, topmost first, each answering "0".
    static void closeAll();
    static std::size_t openCount();
    // Forgets the open dialogs without answering them (shutdown, tests).
    static void reset();

  protected:
    explicit Dialog(std::shared_ptr<const zr::ClipSymbol> art);
    // A child placed in the dialog's art, by base name (nullptr when the art has none).
    std::shared_ptr<zr::DisplayObject> part(std::string_view base) const;
    // Gives a button of the art its press feedback and a tap action, both released with the
    // dialog's list. The action never runs once the dialog has closed.
    std::shared_ptr<zr::DisplayObject> wireButton(std::string_view base,
                                                  std::function<void()> action);
    std::shared_ptr<zr::DisplayObject> wireButton(const std::shared_ptr<zr::DisplayObject>& button,
                                                  std::function<void()> action);
    // Only the tap action, for things that are no buttons (a grid's cells, a strip's icons).
    void onTap(const std::shared_ptr<zr::DisplayObject>& target, std::function<void()> action);
    // Registers the dialog's "itxt_" text fields, at any depth, with the localisation and
    // refreshes them.
    void localiseTexts();
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return std::static_pointer_cast<T>(sharedFromThis());
    }
    // A subclass names its resource list right after construction. "all" (the screen's list),
    // an empty name and the name of another open dialog keep the unique default instead.
    void setDialogName(const std::string& name);

  private:
    static std::shared_ptr<const zr::ClipSymbol> artOf(std::string_view artClass);
    void release();

    std::string dialogName_;
    bool built_ = false, shown_ = false, closed_ = false;
    // The screen that was current at build; an answer reaches the opener only while that
    // screen is still the current one.
    std::weak_ptr<KScene> openerScene_;
    bool hadOpenerScene_ = false;

    static inline std::vector<std::weak_ptr<Dialog>> open_;  // bottom first
    static inline unsigned counter_ = 0;
};

}  // namespace zv
