#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// FreeType's face handle, without pulling FreeType's headers into every user.
struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace zr::text {

// The game's own ("embedded") font: cheerful, round and readable, and it covers every letter of
// the Latin-script languages the game is translated into.
inline constexpr const char* kEmbeddedFamily = "Lato";

// The fonts ship with the game as files in one folder, so every build (desktop, headless and
// the browser, which has no font service) draws the same glyphs:
//   game-regular.ttf, game-bold.ttf   the game's font
//   sans-regular.ttf, sans-bold.ttf   the device font: languages drawn in it and any letter the
//                                     game's font lacks
//   cjk-regular.otf, cjk-bold.otf     Chinese, Japanese and Korean
// A missing file is logged once and skipped.
inline constexpr const char* kFontFiles[3][2] = {
    {"game-regular.ttf", "game-bold.ttf"},
    {"sans-regular.ttf", "sans-bold.ttf"},
    {"cjk-regular.otf", "cjk-bold.otf"},
};

// One font file opened with FreeType.
struct FontFace {
    std::string family;
    std::string file;
    int index = 0;
    FT_FaceRec_* face = nullptr;
    double unitsPerEm = 1000;
    double ascender = 800;    // font units, positive up
    double descender = -200;  // font units, negative below the baseline
    double lineGap = 0;
};

// Where one character of a text is drawn from.
struct GlyphRef {
    const FontFace* face = nullptr;  // nullptr: no installed font has it
    std::uint32_t glyph = 0;
    double advance = 0;  // font units of that face
};

// An ordered list of fonts to try for each character: the wanted font first, then the
// fallbacks (so Chinese, Japanese, Korean and Cyrillic show even inside Latin text).
class FontChain {
  public:
    // The font the text asked for (its metrics set the line height); nullptr when none at all.
    const FontFace* primary();
    GlyphRef glyphFor(char32_t codePoint);

  private:
    friend class FontLibrary;
    struct Entry {
        std::string file;
        FontFace* face = nullptr;  // opened on first use
        bool failed = false;
    };
    FontFace* open(Entry& e);
    class FontLibrary* library_ = nullptr;
    std::vector<Entry> entries_;
    std::unordered_map<char32_t, GlyphRef> glyphs_;
};

class GlyphCache;

// The fonts of a stage (its services hold one): one FreeType library, faces opened once and
// shared by layout, measuring and drawing, and the glyphs rasterised from them.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The folder of the font files (kFontFiles). Until set, $ZORVINE_FONTS or else the folder
    // the build wrote them to; a frontend points it at the fonts beside the art it loaded. Changing
    // it forgets the chains built so far (faces already open stay open for layouts that hold them).
    void setFolder(const std::string& folder);
    const std::string& folder() const { return folder_; }

    // Fonts for a text format. embedded: the game's font (kEmbeddedFamily, bold or regular)
    // with the device font and CJK behind it; otherwise the device font ("_sans", "_serif",
    // "_typewriter" or a family name all draw with the shipped sans font) with CJK behind it.
    FontChain& chain(const std::string& family, bool bold, bool embedded);

    // Whether the game's font was found (false: embedded text falls back to device fonts).
    bool hasEmbeddedFont();

    FT_LibraryRec_* freetype() const { return ft_; }
    FontFace* openFace(const std::string& file, int index);
    // Glyphs of these faces rasterised for drawing.
    GlyphCache& glyphs() { return *glyphs_; }
    // Writes a log line the first time this library meets it (a missing file, a missing letter).
    void logOnce(const std::string& line);

  private:
    FT_LibraryRec_* ft_ = nullptr;
    std::string folder_;
    std::unordered_map<std::string, std::unique_ptr<FontChain>> chains_;
    std::vector<std::unique_ptr<FontChain>> retired_;
    std::unordered_map<std::string, std::unique_ptr<FontFace>> faces_;
    std::unique_ptr<GlyphCache> glyphs_;
    std::unordered_set<std::string> logged_;
};

}  // namespace zr::text
