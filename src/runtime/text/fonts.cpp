#include "runtime/text/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdio>
#include <unordered_set>

#include "runtime/log.h"

namespace zr::text {
namespace {

// A sorted fontconfig answer lists every installed font; the first few dozen cover every
// script the device has, and opening more would only cost memory.
constexpr int kMaxChainEntries = 48;

std::string deviceFamily(const std::string& name) {
    if (name.empty() || name == "_sans") return "sans-serif";
    if (name == "_serif") return "serif";
    if (name == "_typewriter") return "monospace";
    return name;
}

void logOnce(const std::string& line) {
    static std::unordered_set<std::string> seen;
    if (seen.insert(line).second) Log::write(line);
}

}  // namespace

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&ft_) != 0) {
        ft_ = nullptr;
        Log::write("Text: FreeType could not start; text is not drawn");
    }
    fontconfigReady_ = FcInit() == FcTrue;
    if (!fontconfigReady_) Log::write("Text: fontconfig could not start; no fonts are found");
}

FontLibrary::~FontLibrary() {
    for (auto& [key, chain] : chains_)
        for (auto& e : chain->entries_)
            if (e.charset) FcCharSetDestroy(static_cast<FcCharSet*>(e.charset));
    for (auto& [key, f] : faces_)
        if (f->face) FT_Done_Face(f->face);
    if (ft_) FT_Done_FreeType(ft_);
    // Gives fontconfig's caches back at exit, so leak checkers see a clean process.
    if (fontconfigReady_) FcFini();
}

FontFace* FontLibrary::openFace(const std::string& file, int index, const std::string& family) {
    const std::string key = file + "#" + std::to_string(index);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    if (!ft_) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(ft_, file.c_str(), index, &face) != 0 || !face) {
        logOnce("Text: cannot open font file " + file);
        faces_[key] = nullptr;
        return nullptr;
    }
    auto f = std::make_unique<FontFace>();
    f->family = family;
    f->file = file;
    f->index = index;
    f->face = face;
    f->unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    f->ascender = face->ascender;
    f->descender = face->descender;
    f->lineGap = std::max(0, face->height - (face->ascender - face->descender));
    FontFace* raw = f.get();
    faces_[key] = std::move(f);
    return raw;
}

namespace {

// Appends the scalable fonts of a sorted fontconfig answer for the pattern.
void appendSorted(FcPattern* pattern, std::vector<std::string>& files, std::vector<int>& indexes,
                  std::vector<std::string>& families, std::vector<FcCharSet*>& charsets,
                  int limit) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (!set) return;
    for (int i = 0; i < set->nfont && static_cast<int>(files.size()) < limit; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        FcCharSet* cs = nullptr;
        int index = 0;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
            continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        const std::string f = reinterpret_cast<const char*>(file);
        bool dup = false;
        for (std::size_t k = 0; k < files.size(); ++k)
            if (files[k] == f && indexes[k] == index) dup = true;
        if (dup) continue;
        files.push_back(f);
        indexes.push_back(index);
        families.push_back(family ? reinterpret_cast<const char*>(family) : "");
        charsets.push_back(FcCharSetCopy(cs));
    }
    FcFontSetDestroy(set);
}

FcPattern* familyPattern(const std::string& family, bool bold) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    return p;
}

}  // namespace

FontChain& FontLibrary::chain(const std::string& family, bool bold, bool embedded) {
    const std::string key =
        (embedded ? std::string("embedded") : "device:" + family) + (bold ? "|bold" : "|regular");
    if (auto it = chains_.find(key); it != chains_.end()) return *it->second;
    auto chain = std::make_unique<FontChain>();
    chain->library_ = this;
    std::vector<std::string> files, families;
    std::vector<int> indexes;
    std::vector<FcCharSet*> charsets;
    if (fontconfigReady_) {
        if (embedded) {
            // The game's font first, but only if it really is installed: fontconfig would
            // otherwise hand back its nearest substitute.
            FcPattern* p = familyPattern(kEmbeddedFamily, bold);
            std::vector<std::string> f, fam;
            std::vector<int> idx;
            std::vector<FcCharSet*> cs;
            appendSorted(p, f, idx, fam, cs, 1);
            FcPatternDestroy(p);
            if (!f.empty() && fam[0] == kEmbeddedFamily) {
                files.push_back(f[0]);
                indexes.push_back(idx[0]);
                families.push_back(fam[0]);
                charsets.push_back(cs[0]);
            } else {
                logOnce(std::string("Text: the game's font '") + kEmbeddedFamily +
                        "' is not installed; device fonts are used instead");
                for (auto* c : cs)
                    FcCharSetDestroy(c);
            }
        }
        FcPattern* p = familyPattern(deviceFamily(embedded ? "_sans" : family), bold);
        appendSorted(p, files, indexes, families, charsets, kMaxChainEntries);
        FcPatternDestroy(p);
    }
    if (files.empty()) logOnce("Text: no fonts are installed; text is not drawn");
    for (std::size_t i = 0; i < files.size(); ++i) {
        FontChain::Entry e;
        e.file = files[i];
        e.index = indexes[i];
        e.family = families[i];
        e.charset = charsets[i];
        chain->entries_.push_back(std::move(e));
    }
    FontChain& ref = *chain;
    chains_[key] = std::move(chain);
    return ref;
}

bool FontLibrary::hasEmbeddedFont() {
    const FontFace* f = chain(kEmbeddedFamily, false, true).primary();
    return f && f->family == kEmbeddedFamily;
}

FontFace* FontChain::open(Entry& e) {
    if (e.face || e.failed) return e.face;
    e.face = library_->openFace(e.file, e.index, e.family);
    e.failed = e.face == nullptr;
    return e.face;
}

const FontFace* FontChain::primary() {
    for (auto& e : entries_)
        if (FontFace* f = open(e)) return f;
    return nullptr;
}

GlyphRef FontChain::glyphFor(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    GlyphRef ref;
    for (auto& e : entries_) {
        if (!FcCharSetHasChar(static_cast<FcCharSet*>(e.charset), cp)) continue;
        FontFace* f = open(e);
        if (!f) continue;
        const FT_UInt g = FT_Get_Char_Index(f->face, cp);
        if (g == 0) continue;
        FT_Fixed adv = 0;
        FT_Get_Advance(f->face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv);
        ref = {f, g, static_cast<double>(adv)};
        break;
    }
    if (!ref.face) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        logOnce(std::string("Text: no installed font draws ") + code);
    }
    glyphs_[cp] = ref;
    return ref;
}

}  // namespace zr::text
