/*
 * Finds the font file that draws each character and keeps opened faces and lookups for reuse.
 * FontLibrary::chain only lists files in order of preference; FontChain::glyphFor walks that list,
 * opens faces through openFace when first needed and remembers the answer for each character. The
 * library owns the chains, faces and glyph cache, so pointers to them are good only while it
 * lives.
 */
#include "runtime/text/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdio>
#include <cstdlib>

#include "runtime/log.h"
#include "runtime/text/glyph_cache.h"

namespace zr::text {

void FontLibrary::logOnce(const std::string& line) {
    if (logged_.insert(line).second) Log::write(line);
}

FontLibrary::FontLibrary() : folder_(ZR_DEFAULT_FONT_DIR), glyphs_(std::make_unique<GlyphCache>()) {
    // ZORVINE_FONTS points elsewhere (benchmarks and tools run from other folders).
    if (const char* env = std::getenv("ZORVINE_FONTS"); env && *env) folder_ = env;
    if (FT_Init_FreeType(&ft_) != 0) {
        ft_ = nullptr;
        Log::write("Text: FreeType could not start; text is not drawn");
    }
}

FontLibrary::~FontLibrary() {
    glyphs_.reset();  // its glyphs point into the faces
    // Faces close before FreeType itself, whose shutdown would free them and leave these handles
    // dangling. Files that failed to open are null entries.
    for (auto& [key, f] : faces_)
        if (f && f->face) FT_Done_Face(f->face);
    if (ft_) FT_Done_FreeType(ft_);
}

void FontLibrary::setFolder(const std::string& folder) {
    if (folder == folder_) return;
    folder_ = folder;
    // Chains handed out earlier may still be held by a caller; keep them, unused from now on.
    for (auto& [key, chain] : chains_)
        retired_.push_back(std::move(chain));
    // The moved-from entries are null and chain() dereferences whatever it finds, so they cannot
    // stay.
    chains_.clear();
}

FontFace* FontLibrary::openFace(const std::string& file, int index) {
    const std::string key = file + "#" + std::to_string(index);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    if (!ft_) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(ft_, file.c_str(), index, &face) != 0 || !face) {
        logOnce("Text: cannot open font file " + file);
        // The null entry remembers the failure, so later calls return at the lookup without
        // touching the file.
        faces_[key] = nullptr;
        return nullptr;
    }
    auto f = std::make_unique<FontFace>();
    f->family = face->family_name ? face->family_name : "";
    f->file = file;
    f->index = index;
    f->face = face;
    f->unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    f->ascender = face->ascender;
    f->descender = face->descender;
    // The descender is negative, so subtracting it adds: height 1200, ascender 900 and descender
    // -200 leave a gap of 100.
    f->lineGap = std::max(0, face->height - (face->ascender - face->descender));
    FontFace* raw = f.get();
    faces_[key] = std::move(f);
    return raw;
}

FontChain& FontLibrary::chain(const std::string& family, bool bold, bool embedded) {
    (void)family;  // every device family draws with the one shipped sans font
    const std::string key = std::string(embedded ? "embedded" : "device") + (bold ? "|bold" : "");
    if (auto it = chains_.find(key); it != chains_.end()) return *it->second;
    auto chain = std::make_unique<FontChain>();
    chain->library_ = this;
    const int weight = bold ? 1 : 0;
    // Slots are rows of kFontFiles: embedded text tries 0, 1, 2, while device text tries 1, 2 and
    // then 0, added below.
    for (int slot = embedded ? 0 : 1; slot < 3; ++slot) {
        FontChain::Entry e;
        e.file = folder_ + "/" + kFontFiles[slot][weight];
        chain->entries_.push_back(std::move(e));
    }
    // The game's font last for device text: a letter only it has still shows.
    if (!embedded) {
        FontChain::Entry e;
        e.file = folder_ + "/" + kFontFiles[0][weight];
        chain->entries_.push_back(std::move(e));
    }
    FontChain& ref = *chain;
    chains_[key] = std::move(chain);
    return ref;
}

bool FontLibrary::hasEmbeddedFont() {
    const FontFace* f = chain(kEmbeddedFamily, false, true).primary();
    // With the game's file missing, primary() returns the first fallback that opens, so the family
    // name has to be compared too.
    return f && f->family == kEmbeddedFamily;
}

FontFace* FontChain::open(Entry& e) {
    if (e.face || e.failed) return e.face;
    e.face = library_->openFace(e.file, 0);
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
        FontFace* f = open(e);
        if (!f) continue;
        const FT_UInt g = FT_Get_Char_Index(f->face, cp);
        // Glyph index 0 means the face lacks the character, so the next font is tried.
        if (g == 0) continue;
        FT_Fixed adv = 0;
        FT_Get_Advance(f->face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv);
        ref = {f, g, static_cast<double>(adv)};
        break;
    }
    if (!ref.face) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        library_->logOnce(std::string("Text: no font of the game draws ") + code);
    }
    // Misses are stored as well, so an undrawable character walks the chain once.
    glyphs_[cp] = ref;
    return ref;
}

}  // namespace zr::text
