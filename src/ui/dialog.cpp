/*
 * Carries a pop-up from construction to release and keeps the list of open ones. build() stores
 * the callback, the current scene and the overlay; show() puts overlay and dialog on the document
 * and enters the dialog in open_; hide() takes it out, answers the opener and releases everything
 * registered under dialogName_. That name must be settled before build(), which starts the
 * resource list under it. The static list open_ holds weak pointers, so it does not keep a dialog
 * alive, and its users must expect expired entries.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app/env.h"
#include "app/global.h"
#include "app/kscene.h"
#include "app/linker.h"
#include "app/resets.h"
#include "options/i18n.h"
#include "runtime/log.h"
#include "runtime/shape.h"
#include "runtime/text_field.h"
#include "ui/garbage.h"
#include "ui/ui.h"

namespace zv {
namespace {

// The constant exists only so that its initialiser runs and registers Dialog::reset during static
// initialisation.
const bool registered = Resets::add(&Dialog::reset);

// The cover when the art has none: a translucent sheet of the design canvas, so touches outside
// the dialog are still taken.
std::shared_ptr<zr::DisplayObject> plainOverlay() {
    auto sheet = zr::Shape::create();
    sheet->editGraphics().fillRect(
        {0, 0, Linker::design_resolution_size.x, Linker::design_resolution_size.y},
        zr::Color::fromRgb(0x000000, 128));
    return sheet;
}

}  // namespace

Dialog::Dialog(std::shared_ptr<const zr::ClipSymbol> art) : zr::Clip(std::move(art)) {
    // The counter is raised before use, so the first dialog is "dialog_instance1" and no two
    // defaults are alike.
    dialogName_ = "dialog_instance" + std::to_string(++counter_);
}

Dialog::~Dialog() = default;

std::shared_ptr<const zr::ClipSymbol> Dialog::artOf(std::string_view artClass) {
    std::shared_ptr<const zr::ClipSymbol> art;
    if (Env::installed())
        art = std::dynamic_pointer_cast<const zr::ClipSymbol>(Env::library().find(artClass));
    if (!art) zr::Log::write("Dialog: the art has no dialog " + std::string(artClass));
    return art;
}

void Dialog::setDialogName(const std::string& name) {
    // The name is also the key that release() empties, so sharing one with the screen or another
    // open dialog would remove their objects when this one closes.
    if (name.empty() || name == Garbage::kAll) return;
    for (const auto& weak : open_)
        if (auto d = weak.lock(); d && d.get() != this && d->dialogName_ == name) return;
    dialogName_ = name;
}

void Dialog::build(Response callback, double opacity) {
    built_ = true;
    on_response_cb = std::move(callback);
    openerScene_ = Global::currentScene;
    // An expired weak pointer and one that was never set both lock to null; this flag tells them
    // apart, so a dialog built without a scene still answers.
    hadOpenerScene_ = Global::currentScene != nullptr;
    Garbage::initList(dialogName_);
    overlay = Env::installed() ? Env::library().create("overlay") : nullptr;
    if (!overlay) overlay = plainOverlay();
    overlay->setName("____overlay__scNB");
    overlay->setAlpha(opacity);
}

bool Dialog::show() {
    try {
        // Misuse takes the same way out as any other failure: a second show() on an open dialog
        // ends in the catch below, which closes it with "0".
        if (!built_ || shown_ || closed_)
            throw std::runtime_error("a dialog is built once and shown once");
        Linker* doc = Linker::getInstance();
        if (!doc) throw std::runtime_error("there is no document clip to show it on");
        // The overlay goes in first so that the dialog lies above it and keeps its own touches.
        doc->addChild(overlay);
        UI::setAutoPosition(overlay.get());
        doc->addChild(sharedFromThis());
        UI::setAutoPosition(this);
        setPosition(Linker::screenWidth / 2, Linker::screenHeight / 2);
        // Reached only once both are on the document, so a dialog that failed earlier never enters
        // open_.
        shown_ = true;
        open_.push_back(std::static_pointer_cast<Dialog>(sharedFromThis()));
        return true;
    } catch (const std::exception& e) {
        zr::Log::write(std::string("Dialog: ") + dialogName_ + " could not be shown: " + e.what());
        if (!closed_) {
            response = "0";
            hide();
        }
        return false;
    }
}

void Dialog::hide() {
    if (closed_) return;
    // Set before the callback runs, so a hide() called from inside the answer returns at once and
    // the opener is answered only once.
    closed_ = true;
    // Removing the dialog from the document may drop its last owner; this reference keeps the
    // object alive until the function returns.
    auto keep = sharedFromThis();
    // Done before answering, so a dialog opened by the callback does not find this one still
    // listed. Expired entries are swept out as well.
    std::erase_if(open_, [this](const std::weak_ptr<Dialog>& w) {
        auto d = w.lock();
        return !d || d.get() == this;
    });
    if (auto callback = std::move(on_response_cb)) {
        // A moved-from std::function has an unspecified value, so it is cleared explicitly.
        on_response_cb = nullptr;
        const bool openerGone = hadOpenerScene_ && openerScene_.lock() != Global::currentScene;
        if (openerGone)
            zr::Log::write("Dialog: " + dialogName_ + " answered after its screen was gone");
        else
            callback(response);
    }
    // Comes after the answer, so the callback still runs with the dialog's overlay and resources
    // in place.
    release();
}

void Dialog::release() {
    Garbage::removeAll(dialogName_);
    if (overlay) Garbage::removeDisplay(overlay);
    overlay.reset();
    Garbage::removeDisplay(this);
}

std::shared_ptr<zr::DisplayObject> Dialog::part(std::string_view base) const {
    // Looks at direct children only, and the first match wins.
    for (const auto& child : children())
        if (UI::baseName(child->name()) == base) return child;
    return nullptr;
}

std::shared_ptr<zr::DisplayObject> Dialog::wireButton(std::string_view base,
                                                      std::function<void()> action) {
    return wireButton(part(base), std::move(action));
}

std::shared_ptr<zr::DisplayObject> Dialog::wireButton(
    const std::shared_ptr<zr::DisplayObject>& button, std::function<void()> action) {
    if (!button) return nullptr;
    UI::setAnimDefaultForBtns(button, dialogName_);
    onTap(button, std::move(action));
    return button;
}

void Dialog::onTap(const std::shared_ptr<zr::DisplayObject>& target, std::function<void()> action) {
    if (!target) return;
    // The listener sits on something that usually belongs to the dialog, so a strong pointer could
    // form a cycle that keeps both alive. Locking it for the call also keeps the dialog alive
    // while the action uses its captured `this`.
    std::weak_ptr<Dialog> weak = weakSelf<Dialog>();
    Garbage::pushAndPrepareListener(dialogName_, target, zr::ev::kClick,
                                    [weak, action = std::move(action)](zr::Event&) {
                                        auto self = weak.lock();
                                        if (self && !self->closed_) action();
                                    });
}

namespace {

void collectTexts(const zr::DisplayObject& o, std::vector<std::shared_ptr<zr::TextField>>& out) {
    const auto* c = dynamic_cast<const zr::Container*>(&o);
    if (!c) return;
    for (const auto& child : c->children()) {
        if (auto field = std::dynamic_pointer_cast<zr::TextField>(child)) {
            if (field->name().starts_with("itxt_")) out.push_back(field);
        } else {
            collectTexts(*child, out);
        }
    }
}

}  // namespace

void Dialog::localiseTexts() {
    std::vector<std::shared_ptr<zr::TextField>> fields;
    collectTexts(*this, fields);
    for (const auto& f : fields)
        I18n::pushTextField(f);
    // One refresh after all the fields are registered, instead of one for each field.
    I18n::update();
}

bool Dialog::closeTopmost() {
    while (!open_.empty()) {
        auto top = open_.back().lock();
        if (!top || top->closed_) {
            open_.pop_back();
            continue;
        }
        // Goes through the virtual close(), so a subclass can react to Back as it does to its
        // close button.
        top->close();
        if (!top->closed_) top->hide();  // a close that kept it open must not trap Back
        return true;
    }
    return false;
}

void Dialog::closeAll() {
    // Each answer may open another dialog; a bounded number of rounds keeps that from looping.
    for (int round = 0; round < 64 && !open_.empty(); ++round) {
        auto top = open_.back().lock();
        if (!top) {
            open_.pop_back();
            continue;
        }
        // Overrides an answer already set, such as a "1" from a started video. hide() is called
        // directly, bypassing any close() that might keep the dialog open, and removes the entry
        // from open_, which moves the loop on.
        top->response = "0";
        top->hide();
    }
    open_.clear();
}

void Dialog::reset() {
    // At a shutdown the open dialogs go with the document, unanswered.
    open_.clear();
}

std::size_t Dialog::openCount() {
    // A dialog destroyed without hide() leaves its expired entry behind for a while, so the list's
    // size could be too high.
    return static_cast<std::size_t>(std::count_if(
        open_.begin(), open_.end(), [](const std::weak_ptr<Dialog>& w) { return !w.expired(); }));
}

}  // namespace zv
