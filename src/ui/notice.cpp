/*
 * Puts a one-line notice from the art library on the current screen and removes the one found
 * there before it. The new clip ignores the mouse, is registered with Garbage under the default
 * list and, for a positive duration, gets a delayed removal. Without a Linker instance or an
 * installed Env nothing happens.
 */
#include "ui/notice.h"

#include <memory>

#include "app/env.h"
#include "app/linker.h"
#include "options/i18n.h"
#include "runtime/clip.h"
#include "runtime/log.h"
#include "runtime/text_field.h"
#include "ui/garbage.h"
#include "ui/ui.h"
#include "ui/util.h"

namespace zv {

void Notice::show(const std::string& text, Edge edge, double durationMs) {
    Linker* doc = Linker::getInstance();
    if (!doc || !Env::installed()) return;
    auto note = Env::library().createAs<zr::Clip>("ui_notice");
    if (!note) {
        zr::Log::write("Notice: the art has no ui_notice to show \"" + text + "\" in");
        return;
    }
    if (auto label = std::dynamic_pointer_cast<zr::TextField>(note->childByName("lbl_notice"))) {
        label->setText(text);
        // Like every translated text: the shipped fonts unless the language uses the device's.
        label->setEmbedFonts(!I18n::getInstance().usesDeviceFonts());
    }
    if (auto old = UI::getObjByName("look_notice")) Garbage::removeDisplay(old);
    const bool top = edge == Edge::Top;
    note->setName(top ? "look_notice__posT" : "look_notice__posB");
    note->setMouseEnabled(false);
    note->setMouseChildren(false);
    note->setPosition(320, top ? 160 : 700);
    doc->addChild(note);
    UI::setAutoPosition(note.get());
    Garbage::pushDisplay(note);
    if (durationMs <= 0) return;
    // Garbage may still own a notice that was already replaced, so the pointer alone proves
    // little; the parent check skips one that is off the screen.
    std::weak_ptr<zr::Clip> weak = note;
    Util::delayedFunctionCall(durationMs, [weak] {
        if (auto n = weak.lock(); n && n->parent()) Garbage::removeDisplay(n);
    });
}

}  // namespace zv
