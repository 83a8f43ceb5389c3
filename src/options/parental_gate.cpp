#include "options/parental_gate.h"

#include <memory>
#include <string_view>
#include <utility>

#include "app/build_config.h"
#include "app/env.h"
#include "app/resets.h"
#include "options/i18n_texts.h"
#include "options/parental_gate_dialog.h"
#include "runtime/log.h"

namespace zv {
namespace {

std::weak_ptr<ParentalGateDialog> openGate;

const bool registered = Resets::add(&ParentalGate::reset);

// A whole number below n from the top 53 bits of the generator, so every standard library draws
// the same task from the same seed.
std::size_t below(std::mt19937_64& rng, std::size_t n) {
    const double unit = static_cast<double>(rng() >> 11) * 0x1.0p-53;
    return static_cast<std::size_t>(unit * static_cast<double>(n));
}

constexpr std::string_view kNumberKeys[] = {"_one", "_two",   "_three", "_four", "_five",
                                            "_six", "_seven", "_eight", "_nine"};

std::string textOf(const std::string& locale, std::string_view key) {
    const std::string* t = i18nText(locale, key);
    if (!t) t = i18nText("en", key);
    return t ? *t : std::string();
}

}  // namespace

ParentalGateTask ParentalGateTask::draw(std::mt19937_64& rng) {
    ParentalGateTask task;
    // Three different digits from 1 to 9, each drawn in its own statement so the order of the
    // draws is fixed.
    std::array<int, 9> pool{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::size_t left = pool.size();
    for (int& digit : task.digits) {
        const std::size_t i = below(rng, left);
        digit = pool[i];
        pool[i] = pool[--left];
    }
    // The keypad in shuffled order (Fisher-Yates), so the answer is never the same spots.
    for (std::size_t i = 0; i < task.keypad.size(); ++i)
        task.keypad[i] = static_cast<int>(i) + 1;
    for (std::size_t i = task.keypad.size(); i-- > 1;) {
        const std::size_t j = below(rng, i + 1);
        std::swap(task.keypad[i], task.keypad[j]);
    }
    return task;
}

std::string ParentalGateTask::sentence(const std::string& locale) const {
    const bool cjk = locale == "ja" || locale == "zh";
    std::string lead = textOf(locale, "_tap_the_numbers");
    // Chinese and Japanese end the lead with a full-width colon and need no space after it.
    std::string out = lead + (cjk ? "" : " ");
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i) out += cjk ? "\u3001" : ", ";
        out += textOf(locale, kNumberKeys[static_cast<std::size_t>(digits[i] - 1)]);
    }
    return out;
}

bool ParentalGate::enabled() {
    if (Env::installed() && Env::ports().parentalGate) return *Env::ports().parentalGate;
    return ZORVINE_PARENTAL_GATE != 0;
}

bool ParentalGate::isOpen() {
    auto gate = openGate.lock();
    return gate && !gate->isClosed();
}

void ParentalGate::reset() {
    openGate.reset();
}

void ParentalGate::request(std::function<void()> onPassed) {
    if (!onPassed) return;
    if (!enabled()) {
        onPassed();
        return;
    }
    if (isOpen()) {
        zr::Log::write("Parental gate: already asking; this way out stays shut");
        return;
    }
    auto gate = ParentalGateDialog::create();
    if (!gate) {
        // Failing shut: without its check, no way out may open.
        zr::Log::write("Parental gate: cannot be shown; nothing opened");
        return;
    }
    openGate = gate;
    zr::Log::write("Parental gate: shown");
    gate->build([onPassed = std::move(onPassed)](const std::string& answer) {
        if (answer == "1") onPassed();
    });
    gate->show();
}

void ParentalGate::openLink(const std::string& url, const std::string& who) {
    request([url, who] {
        auto* links = Env::installed() ? Env::ports().links : nullptr;
        if (!links) {
            zr::Log::write(who + ": nothing here opens links; " + url + " not opened");
            return;
        }
        links->open(url);
    });
}

}  // namespace zv
