#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "svg_values.h"

namespace artc {

// A picture to rasterise: a small standalone SVG document holding one run of drawing elements,
// and, once measured and packed, where it lies on which atlas page.
struct Drawing {
    std::string svg;           // the standalone document, its root without size or view box
    std::string baseFile;      // for relative references (embedded images)
    std::uint64_t hash = 0;    // of svg and baseFile; equal drawings are kept once
    bool image = false;        // a whole picture meant as a bitmap: no margin
    std::string family;        // atlas pages are shared only within a family (the source file)
    std::string group;         // drawings of one group are packed together (the owning symbol)
    std::string file, symbol;  // for messages
    int frame = 0;

    // Measured: the box in design units (1x pixels) that holds the picture; empty when nothing
    // is visible.
    bool measured = false;
    bool empty = true;
    int x = 0, y = 0, width = 0, height = 0;
    // Packed: page and the box's top-left corner on it, in 1x pixels.
    int page = -1, px = 0, py = 0;
};

struct TextSpec {
    std::string text;
    std::string font;  // family name; empty for the game's default
    double size = 12;
    std::uint32_t color = 0x000000;
    double alpha = 1;
    bool bold = false;
    std::string align = "left";     // left, center, right
    std::string autosize = "none";  // none, left, center, right
    bool embedded = true;
    bool wrap = false;
    bool multiline = false;
    double x = 0, y = 0, width = 100, height = 20;  // the box
};

using ColorTransform8 = std::array<double, 8>;  // rm gm bm am ro go bo ao
inline constexpr ColorTransform8 kIdentityColor = {1, 1, 1, 1, 0, 0, 0, 0};

// One object on a keyframe.
struct Object {
    enum class Kind { Instance, Drawing, Text };
    Kind kind = Kind::Instance;
    std::string symbol;  // Instance: the symbol's name
    int drawing = -1;    // Drawing: index into Library::drawings
    TextSpec text;       // Text
    std::string name;    // instance name
    std::string idKey;   // identity on the layer, before numbering
    std::uint32_t id = 0;
    Affine matrix;
    ColorTransform8 color = kIdentityColor;
    std::string blend = "normal";
    bool visible = true;
    bool cache = false;
    std::string mask;
    int line = 0;  // source line, for messages
};

struct Action {
    std::string op;  // stop, play, stopAll, removeSelf, gotoAndStop, gotoAndPlay
    int frame = 0;   // goto by number (counted within the scene)
    std::string label;
};

struct Keyframe {
    int frame = 1;     // absolute first frame
    int duration = 0;  // 0 until resolved when not given
    bool explicitDuration = false;
    std::string label;
    std::string actionsText;
    std::vector<Action> actions;
    std::string motion;  // easing name; empty = no motion
    int sameAs = 0;      // frame within the scene; 0 = none
    bool hasMultiply = false;
    std::uint32_t multiply = 0xffffff;
    std::vector<Object> objects;
    int line = 0;
    int sceneFirst = 1;  // first frame of the scene the keyframe belongs to
};

struct Layer {
    std::string name;
    std::vector<Keyframe> keyframes;
};

struct Scene {
    std::string name;
    int first = 1;
    int frames = 1;
};

enum class SymbolKind { Graphic, Clip, Image };

struct Symbol {
    std::string name;
    std::string file;
    int line = 0;
    SymbolKind kind = SymbolKind::Clip;
    int drawing = -1;  // Graphic and Image: the picture (-1 when empty)
    std::vector<Layer> layers;
    std::vector<Scene> scenes;
    std::vector<std::pair<int, std::string>> labels;  // absolute frame, name; by frame
    std::map<int, std::vector<Action>> actions;       // absolute frame
    int frames = 1;
    int framesAttr = 0;   // zv:frames when given
    std::string placeIn;  // zv:place-in: placed as a child of that clip, named after itself
    int placeOrder = 0;

    const Scene* scene(const std::string& n) const {
        for (const auto& s : scenes)
            if (s.name == n) return &s;
        return nullptr;
    }
};

struct Library {
    std::vector<Symbol> symbols;
    std::map<std::string, std::size_t> byName;
    std::vector<Drawing> drawings;
    std::map<std::string, std::string> sounds;  // name -> file, relative to the output folder

    const Symbol* find(const std::string& name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : &symbols[it->second];
    }
    Symbol* find(const std::string& name) {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : &symbols[it->second];
    }
};

// The objects a clip shows on an absolute frame, over all layers, bottom first.
std::vector<const Object*> objectsAt(const Symbol& symbol, int frame);

}  // namespace artc
