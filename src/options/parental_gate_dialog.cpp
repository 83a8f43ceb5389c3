/*
 * Shows a newly drawn three-digit task on nine shuffled keys and checks each tap against the digit
 * due next. A right tap advances typed_ and redraws the marks; the last right tap or the first
 * wrong one sets the response to "1" or "0" and then hides the dialog.
 */
#include "options/parental_gate_dialog.h"

#include "app/env.h"
#include "options/i18n.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "runtime/text_field.h"

namespace zv {
namespace {

std::shared_ptr<zr::TextField> fieldIn(const std::shared_ptr<zr::DisplayObject>& o,
                                       const std::string& name) {
    // The part may be the text field itself or a container holding it; the name matters only in
    // the second case. Anything else gives null, which setText() ignores.
    if (auto field = std::dynamic_pointer_cast<zr::TextField>(o)) return field;
    auto c = std::dynamic_pointer_cast<zr::Container>(o);
    return c ? std::dynamic_pointer_cast<zr::TextField>(c->childByName(name)) : nullptr;
}

// Texts set here rather than through the text table's fields still follow its font choice.
void setText(const std::shared_ptr<zr::TextField>& field, const std::string& text) {
    if (!field) return;
    field->setText(text);
    field->setEmbedFonts(!I18n::getInstance().usesDeviceFonts());
}

}  // namespace

std::shared_ptr<ParentalGateDialog> ParentalGateDialog::create() {
    return Dialog::make<ParentalGateDialog>("ParentalGateDialog");
}

ParentalGateDialog::ParentalGateDialog(std::shared_ptr<const zr::ClipSymbol> art)
    : Dialog(std::move(art)) {
    setDialogName("parental_gate");
}

void ParentalGateDialog::build(Response callback, double opacity) {
    Dialog::build(std::move(callback), opacity);
    setName("parental_gate_dlg__pos");
    // Must come before the keys, the sentence and the marks are filled in, since all three read
    // task_.
    task_ = ParentalGateTask::draw(Env::rng());
    wireButton("btn_close", [this] { close(); });
    for (int key = 0; key < static_cast<int>(task_.keypad.size()); ++key) {
        auto button = part("key_" + std::to_string(key));
        // The button captures the digit, not its position: with 7 at keypad[0], tapping key_0
        // calls press(7).
        const int digit = task_.keypad[static_cast<std::size_t>(key)];
        setText(fieldIn(button, "key_lbl"), std::to_string(digit));
        wireButton(button, [this, digit] { press(digit); });
    }
    localiseTexts();
    setText(fieldIn(part("task_lbl"), ""), task_.sentence(I18n::getInstance().curr_locale()));
    showTyped();
}

void ParentalGateDialog::press(int digit) {
    // typed_ counts the right taps so far, so it is also the index of the digit due. For 7, 2, 9
    // with typed_ at 1, only 2 is accepted; 9 ends the check although it belongs to the task.
    if (digit != task_.digits[static_cast<std::size_t>(typed_)]) {
        zr::Log::write("Parental gate: wrong answer; nothing opened");
        response = "0";
        hide();
        return;
    }
    ++typed_;
    showTyped();
    if (typed_ == static_cast<int>(task_.digits.size())) {
        zr::Log::write("Parental gate: passed");
        response = "1";
        hide();
    }
}

void ParentalGateDialog::showTyped() {
    // One mark per digit: filled for those tapped, open for those still to come.
    std::string marks;
    for (int i = 0; i < static_cast<int>(task_.digits.size()); ++i) {
        if (i) marks += ' ';
        marks += i < typed_ ? "\u2022" : "_";
    }
    setText(fieldIn(part("typed_lbl"), ""), marks);
}

}  // namespace zv
