/*
 * Keeps errors and warnings in the order they were reported and formats each as one line, used for
 * both printing and searching.
 */
#include "diagnostics.h"

namespace artc {

namespace {
// Returns a reference, so the dash is static to outlive the call.
const std::string& orDash(const std::string& s) {
    static const std::string dash = "-";
    return s.empty() ? dash : s;
}
}  // namespace

std::string Diagnostic::text() const {
    return orDash(where.file) + ": " + orDash(where.symbol) + ": " + orDash(where.frame) + ": " +
           (error ? "" : "warning: ") + message;
}

void Diagnostics::error(Where where, std::string message) {
    items_.push_back({true, std::move(where), std::move(message)});
    ++errors_;
}

void Diagnostics::warning(Where where, std::string message) {
    // Leaves errors_ alone, so warnings do not affect hasErrors.
    items_.push_back({false, std::move(where), std::move(message)});
}

bool Diagnostics::contains(const std::string& fragment) const {
    // Searches the formatted line, so a fragment may span several fields.
    for (const auto& d : items_)
        if (d.text().find(fragment) != std::string::npos) return true;
    return false;
}

void Diagnostics::print(std::ostream& out) const {
    for (const auto& d : items_)
        out << d.text() << '\n';
}

}  // namespace artc
