// Every text field the compiled art places, on every screen, dialog and template, in each of
// the 20 languages on each device profile: the text fits its box (shrunk and wrapped as the
// runtime's fit rule allows, no glyph left out, no word broken) and the drawn pixels stay
// inside the box. A failure names the field, the language, the profile and by how much.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "app/linker.h"
#include "options/i18n.h"
#include "options/i18n_texts.h"
#include "options/parental_gate.h"
#include "platform/device_profile.h"
#include "runtime/art/art_library.h"
#include "runtime/clock.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/stage.h"
#include "runtime/stage_services.h"
#include "runtime/text/text_layout.h"

namespace zv {
namespace {

// One text field as the art places it: its path from a symbol nothing else places (a screen of
// the document, a dialog, a template) and its placement within that symbol.
struct FieldSite {
    std::string path;
    std::shared_ptr<const zr::TextSymbol> text;
    zr::Matrix matrix;
};

std::string baseName(const std::string& name) {
    return name.substr(0, name.find("__"));
}

void collectFields(const zr::ClipSymbol& clip, const std::string& path, const zr::Matrix& m,
                   int depth, std::set<std::string>& seen, std::vector<FieldSite>& out) {
    if (depth > 32) return;  // art that places itself must not hang the walk
    for (const zr::Layer& layer : clip.layers) {
        for (const zr::Keyframe& k : layer.keyframes) {
            std::string at = path;
            if (!clip.scenes.empty()) at += "/" + clip.sceneOfFrame(k.frame).name;
            for (const zr::PlacedObject& o : k.objects) {
                if (!o.symbol) continue;
                const std::string name = o.name.empty() ? o.symbol->name() : baseName(o.name);
                const std::string where = at + "/" + name;
                const zr::Matrix placed = m * o.matrix;
                if (auto text = std::dynamic_pointer_cast<const zr::TextSymbol>(o.symbol)) {
                    if (seen.insert(where + "#" + text->name()).second)
                        out.push_back({where, text, placed});
                } else if (auto inner = std::dynamic_pointer_cast<const zr::ClipSymbol>(o.symbol)) {
                    collectFields(*inner, where, placed, depth + 1, seen, out);
                }
            }
        }
    }
}

// Every field of the art, each under the outermost symbol that shows it.
std::vector<FieldSite> allFields(const zr::Library& library) {
    std::vector<std::shared_ptr<const zr::ClipSymbol>> clips;
    std::set<std::string> placed;
    for (const std::string& name : library.names()) {
        auto clip = std::dynamic_pointer_cast<const zr::ClipSymbol>(library.find(name));
        if (!clip) continue;
        clips.push_back(clip);
        for (const zr::Layer& layer : clip->layers)
            for (const zr::Keyframe& k : layer.keyframes)
                for (const zr::PlacedObject& o : k.objects)
                    if (o.symbol && o.symbol != clip) placed.insert(o.symbol->name());
    }
    std::vector<FieldSite> out;
    std::set<std::string> seen;
    for (const auto& clip : clips)
        if (!placed.contains(clip->name())) collectFields(*clip, clip->name(), {}, 0, seen, out);
    return out;
}

struct Profile {
    std::string name;
    double contentScale;
};

// The content scale the game itself derives for each profile.
std::vector<Profile> profiles() {
    std::vector<Profile> out;
    for (const zp::DeviceProfile& p : zp::DeviceProfile::all()) {
        const zp::DeviceInfo info = zp::DeviceInfo::make(p, std::nullopt, {p.language});
        const Linker::Metrics m =
            Linker::measure(info.capabilities(), info.fullScreenWidth(), info.fullScreenHeight());
        out.push_back({p.name, m.contentScale});
    }
    return out;
}

std::string fixed(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

// Why the laid-out text does not fit its box, or "" when it does.
std::string layoutProblem(const zr::text::TextLayout& l) {
    std::string why;
    if (l.cut) {
        why = "does not fit even at " + std::to_string(int(zr::text::kMinFitScale * 100)) + " %: ";
        if (l.overflow.x > 0) why += fixed(l.overflow.x) + " units too wide";
        if (l.overflow.x > 0 && l.overflow.y > 0) why += ", ";
        if (l.overflow.y > 0) why += fixed(l.overflow.y) + " units too tall";
    } else if (l.brokeWord) {
        why = "fits only with a word broken between letters";
    }
    return why;
}

// How many device pixels the drawn text reaches past the box, 0 when it stays inside.
int pixelsOutside(const zr::TextField& field, const zr::Matrix& toDevice) {
    const zr::Rect box = toDevice.apply(field.contentBounds());
    const double reach = field.format().size * std::abs(toDevice.a) + 4;  // room for stray ink
    const int margin = static_cast<int>(std::ceil(reach));
    const int x0 = static_cast<int>(std::floor(box.x)), y0 = static_cast<int>(std::floor(box.y));
    const int w = static_cast<int>(std::ceil(box.x + box.width)) - x0;
    const int h = static_cast<int>(std::ceil(box.y + box.height)) - y0;
    auto px = zr::PixelBuffer::create(w + 2 * margin, h + 2 * margin);
    zr::draw(*px, field, zr::Matrix::translation(margin - x0, margin - y0) * toDevice);
    int worst = 0;
    const std::uint32_t* p = px->data();
    for (int y = 0; y < px->height(); ++y) {
        for (int x = 0; x < px->width(); ++x) {
            if ((p[y * px->width() + x] >> 24) == 0) continue;
            const int dx = std::max({0, margin - x, x - (margin + w - 1)});
            const int dy = std::max({0, margin - y, y - (margin + h - 1)});
            worst = std::max({worst, dx, dy});
        }
    }
    return worst;
}

struct Finding {
    std::string where, language, profile, why;
};

// A text to try in a field: what it says, in which language and font, and whether its pixels
// are checked too (only the longest of many similar ones, to keep the test quick).
struct Candidate {
    std::string language, text;
    std::optional<bool> embedFonts;  // the art's choice when not set
    bool drawn = true;
};

bool embeddedFor(const std::string& lang) {
    return I18n::exclude_locales.find(lang) == std::string::npos;
}

// Fields the code fills itself, with every text it may put there: the walk finds the fields but
// not these texts, so whoever fills a field from code adds what it says here.
std::optional<std::vector<Candidate>> codeTexts(const std::string& field) {
    std::vector<Candidate> out;
    if (field == "task_lbl") {
        // The parental gate's task, for every three different digits; its font follows the
        // language, as the dialog sets it.
        for (const std::string& lang : i18nLocales()) {
            std::size_t longest = out.size();
            for (int a = 1; a <= 9; ++a)
                for (int b = a + 1; b <= 9; ++b)
                    for (int c = b + 1; c <= 9; ++c) {
                        ParentalGateTask task;
                        task.digits = {a, b, c};
                        out.push_back({lang, task.sentence(lang), embeddedFor(lang), false});
                        if (out.back().text.size() > out[longest].text.size())
                            longest = out.size() - 1;
                    }
            out[longest].drawn = true;
        }
        return out;
    }
    if (field == "lbl_notice") {
        // The notice pill says a look was kept, how many items of a saved look were left off
        // (more than a look can hold, so the count is never narrower on screen), or that a look
        // link could not be opened.
        for (const std::string& lang : i18nLocales())
            for (const char* key : {"_look_kept", "_left_off", "_look_not_opened"})
                if (const std::string* t = i18nText(lang, key)) {
                    std::string text = *t;
                    if (const auto at = text.find("{n}"); at != std::string::npos)
                        text.replace(at, 3, "99");
                    out.push_back({lang, text, embeddedFor(lang), true});
                }
        return out;
    }
    return std::nullopt;
}

// What to try in a field: a translated field's text in every language, a field the code
// fills with what it may say, any other field (a counter, a code) with the art's own text.
std::vector<Candidate> candidatesFor(const std::string& name, const std::string& where,
                                     std::vector<Finding>& findings) {
    if (name.starts_with("itxt_")) {
        std::vector<Candidate> out;
        for (const std::string& lang : i18nLocales()) {
            if (const std::string* t = i18nText(lang, I18n::getKey(name)))
                out.push_back({lang, *t, embeddedFor(lang), true});
            else
                findings.push_back({where, lang, "every profile", "no text in the table"});
        }
        return out;
    }
    if (auto code = codeTexts(name)) return *code;
    return {{"-", "", std::nullopt, true}};
}

TEST(TextFit, EveryTextOfTheArtFitsItsBoxInEveryLanguageOnEveryProfile) {
    zr::Log::setEcho(false);
    // The fields are laid out and drawn with the fonts and measurer of a stage, as on screen.
    zr::VirtualClock clock;
    auto stage = zr::Stage::create(640, 960, clock);
    zr::installRenderer(*stage);
    zr::Library library;
    const auto art = zr::ArtLibrary::load(ZORVINE_ART_LIBRARY, library, {1, {}});
    ASSERT_TRUE(art);
    const std::vector<FieldSite> sites = allFields(library);
    // A walk that found nothing would pass without looking.
    std::size_t translatedFields = 0;
    for (const FieldSite& s : sites)
        translatedFields += s.path.substr(s.path.rfind('/') + 1).starts_with("itxt_");
    ASSERT_GE(translatedFields, 10u);

    std::vector<Finding> findings;
    const std::vector<Profile> devices = profiles();
    for (const FieldSite& site : sites) {
        const std::string name = site.path.substr(site.path.rfind('/') + 1);
        for (const Candidate& c : candidatesFor(name, site.path, findings)) {
            auto field = std::dynamic_pointer_cast<zr::TextField>(site.text->instantiate());
            ASSERT_TRUE(field) << site.path;
            zr::useServices(*field, stage->sharedServices());
            if (c.language != "-") field->setText(c.text);
            if (c.embedFonts) field->setEmbedFonts(*c.embedFonts);
            const std::string lang = c.language;
            const zr::text::TextLayout layout =
                zr::text::layoutText(*field, field->contentBounds(), *stage->services().fonts);
            std::string why = layoutProblem(layout);
            if (!why.empty() && !c.drawn) why += " (\"" + c.text + "\")";
            for (const Profile& device : devices) {
                if (!why.empty()) {
                    findings.push_back({site.path, lang, device.name, why});
                    continue;
                }
                if (!c.drawn) continue;
                const zr::Matrix toDevice =
                    zr::Matrix::scaling(device.contentScale, device.contentScale) * site.matrix;
                if (int out = pixelsOutside(*field, toDevice); out > 0)
                    findings.push_back({site.path, lang, device.name,
                                        "drawn " + std::to_string(out) + " px outside its box"});
            }
        }
    }
    std::string report;
    for (const Finding& f : findings)
        report += "\n  " + f.where + " [" + f.language + ", " + f.profile + "]: " + f.why;
    EXPECT_TRUE(findings.empty()) << findings.size() << " texts do not fit:" << report;
}

}  // namespace
}  // namespace zv
