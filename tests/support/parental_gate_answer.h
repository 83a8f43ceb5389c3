#pragma once

// Answers the adult check as a grown-up does: reads the task sentence, finds the keys that show
// its digits and taps them.

#include <string>
#include <vector>

#include "options/i18n_texts.h"
#include "runtime/text_field.h"
#include "support/game_fixture.h"

namespace zv::testing {

// The digits the open check asks for, read from its sentence in `locale` (empty when no check
// is open or the sentence names no digit).
inline std::vector<int> parentalGateDigits(GameFixture& game, const std::string& locale = "en") {
    auto* task = dynamic_cast<zr::TextField*>(game.find("parental_gate_dlg/task_lbl"));
    if (!task) return {};
    static const char* const keys[] = {"_one", "_two",   "_three", "_four", "_five",
                                       "_six", "_seven", "_eight", "_nine"};
    // The number words follow the lead, in the order they are to be tapped, between commas.
    const std::string& sentence = task->text();
    const std::string* lead = i18nText(locale, "_tap_the_numbers");
    if (!lead || !sentence.starts_with(*lead)) return {};
    std::vector<std::string> words(1);
    for (std::size_t i = lead->size(); i < sentence.size();) {
        if (sentence.compare(i, 2, ", ") == 0 || sentence.compare(i, 3, "\u3001") == 0) {
            i += sentence[i] == ',' ? 2 : 3;
            words.emplace_back();
        } else if (words.size() == 1 && words[0].empty() && sentence[i] == ' ') {
            ++i;  // the space after the lead
        } else {
            words.back() += sentence[i++];
        }
    }
    std::vector<int> digits;
    for (const std::string& w : words)
        for (int d = 1; d <= 9; ++d)
            if (const std::string* word = i18nText(locale, keys[d - 1]); word && *word == w)
                digits.push_back(d);
    return digits;
}

// The key of the open check that shows `digit`, as a tap path ("" when there is none).
inline std::string parentalGateKey(GameFixture& game, int digit) {
    for (int key = 0; key < 9; ++key) {
        const std::string path = "parental_gate_dlg/key_" + std::to_string(key);
        auto* label = dynamic_cast<zr::TextField*>(game.find(path + "/key_lbl"));
        if (label && label->text() == std::to_string(digit)) return path;
    }
    return "";
}

// Taps the right keys; false when the check is not open or a key could not be tapped.
inline bool passParentalGate(GameFixture& game, const std::string& locale = "en") {
    const std::vector<int> digits = parentalGateDigits(game, locale);
    if (digits.size() != 3) return false;
    for (int d : digits)
        if (!game.tap(parentalGateKey(game, d))) return false;
    return true;
}

}  // namespace zv::testing
