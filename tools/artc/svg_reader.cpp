/*
 * Turns hand-drawn SVG files into the symbols, timelines and pictures of a Library. Loading parses
 * each file, indexes its ids and style sheets, and registers symbol definitions in one table
 * shared by the files; building then reads each definition, cutting its content into instances,
 * text fields and standalone drawings. Loading has to be finished before building starts, because
 * whether a reference is an instance depends on the complete table. Clips are held back as parsed
 * scenes, so that symbols placed from elsewhere can join them before their timelines are resolved.
 * Problems go to Diagnostics and reading carries on, so one pass can report many of them.
 */
#include "svg_reader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <pugixml.hpp>

#include "timeline_resolver.h"

namespace artc {

namespace {

// The namespace is recognised by this URI, not by a prefix; loadFile looks up which prefix a file
// binds to it.
constexpr const char* kZvNamespace = "urn:zorvine:art";

// Elements that never draw by themselves where they stand; they are copied into a drawing's
// document when it refers to them.
bool isNonRendering(std::string_view name) {
    // The set holds views of string literals, which live as long as the program, so nothing
    // dangles and a lookup allocates nothing.
    static const std::set<std::string_view> names = {
        "defs",           "title",          "desc",     "metadata",  "style",         "script",
        "linearGradient", "radialGradient", "clipPath", "mask",      "pattern",       "filter",
        "marker",         "symbol",         "font",     "font-face", "color-profile", "cursor"};
    // A prefixed name such as "sodipodi:namedview" is not in the set and is caught by its colon
    // below; only the "svg:" prefix is let through as drawing.
    if (names.count(name)) return true;
    // Elements of other vocabularies (sodipodi:namedview, inkscape:...) carry editor state.
    return name.find(':') != std::string_view::npos && !name.starts_with("svg:");
}

// Cuts at the first colon, so "svg:use" and "use" both give "use"; a name without a colon comes
// back whole. pugixml does not resolve namespaces, so element names are compared this way.
std::string localName(std::string_view name) {
    const auto colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// Frame numbers and counts: 1 up to the longest timeline the runtime loads.
constexpr int kMaxFrameNumber = 100000;

// Accepts plain digits between optional surrounding blanks: "12" gives 12, while "", "-3", "1.5"
// and "0" fail. `out` is written only on success, so callers can rely on their default surviving a
// bad value.
bool parsePositiveInt(std::string_view text, int& out) {
    text = trim(text);
    // Seven digits at most keep the sum below within 9999999, so the int cannot overflow before
    // the range test.
    if (text.empty() || text.size() > 7) return false;
    int v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    if (v < 1 || v > kMaxFrameNumber) return false;
    out = v;
    return true;
}

}  // namespace

// One parsed source file with its lookup tables. Definitions and contexts point at File objects
// and hold node handles into `doc`, so a File has to stay alive and unmoved for as long as the
// reader works.
struct SvgReader::File {
    std::string path, display;
    std::string buffer;
    // Byte offset of the start of each line, ascending and beginning with 0, so that a binary
    // search turns an offset into a line number.
    std::vector<std::size_t> lineStarts;
    pugi::xml_document doc;
    std::string zv = "zv";  // the prefix bound to the zv namespace
    // The first element wins when an id is repeated. Both `<use>` lookups and the copying of
    // gradients, clip paths and the like into drawings go through this table.
    std::unordered_map<std::string, pugi::xml_node> ids;
    // Style elements from anywhere in the file. Each drawing gets copies of them, since a rule may
    // match what it contains.
    std::vector<pugi::xml_node> styles;
    // Answers of holdsObjects by node address. They depend on the table of definitions, so they
    // must not be asked for until every file is loaded, or an early answer would stick.
    std::unordered_map<const void*, bool> holdsObjectsMemo;

    int lineOf(pugi::xml_node n) const {
        const auto off = n.offset_debug();
        if (off < 0) return 0;
        auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), std::size_t(off));
        return int(it - lineStarts.begin());
    }
    std::string zvName(const char* local) const { return zv + ":" + local; }
    // Gives a null attribute when it is missing. Reading the value of a null attribute yields "",
    // so zvValue cannot tell missing from empty; hasZv can, and is what decides the role of an
    // element.
    pugi::xml_attribute zvAttr(pugi::xml_node n, const char* local) const {
        return n.attribute(zvName(local).c_str());
    }
    bool hasZv(pugi::xml_node n, const char* local) const { return bool(zvAttr(n, local)); }
    std::string zvValue(pugi::xml_node n, const char* local) const {
        return zvAttr(n, local).value();
    }
};

// The working state of a reader. It keeps references to the library and the diagnostics, so both
// must outlive it.
struct SvgReader::Impl {
    Library& lib;
    Diagnostics& diags;
    // Held by pointer so that growing the vector moves only the pointers, and the File addresses
    // stored in `definitions` stay valid.
    std::vector<std::unique_ptr<File>> files;
    struct Definition {
        File* file;
        pugi::xml_node node;
    };
    // Shared by the files, which lets a `<use>` in one file name a symbol of another. Being an
    // ordered map, it makes build visit symbols by name, whatever order the files came in.
    std::map<std::string, Definition> definitions;  // symbol name -> where it is defined
    // Scenes of clips only; images and graphics have no entry. buildSymbol fills it, placeSymbols
    // adds to it, and build hands it to resolveTimeline and empties it.
    std::map<std::string, std::vector<ParsedScene>> parsed;
    // Maps a drawing's hash to its index in lib.drawings, so existing drawings must keep their
    // positions while reading goes on.
    std::map<std::uint64_t, int> drawingByHash;
    int placeCounter = 0;

    // The context of the symbol being read, for messages and drawing ownership.
    struct Context {
        File* file = nullptr;
        Symbol* symbol = nullptr;
        // 0 means that no frame is known, and messages then give the source line instead.
        int frame = 0;
        std::string sceneName;
    };

    Impl(Library& l, Diagnostics& d) : lib(l), diags(d) {}

    Where where(const Context& c, pugi::xml_node n) const {
        std::string frame;
        if (!c.sceneName.empty()) frame = "scene " + c.sceneName + ", ";
        if (c.frame > 0)
            frame += Where::frameText(c.frame);
        else if (n)
            frame += "line " + std::to_string(c.file->lineOf(n));
        return {c.file->display, c.symbol ? c.symbol->name : "", frame};
    }

    // ------------------------------------------------------------------ loading
    void loadFile(const SourceFile& src) {
        // The File joins `files` only after parsing and the root check succeed. Each early return
        // drops it before collect runs, so no definition can point into a discarded document.
        auto f = std::make_unique<File>();
        f->path = src.path;
        f->display = src.display;
        // Binary mode keeps the bytes as they are on disk, so the offsets pugixml reports match
        // the line starts computed from the buffer.
        std::ifstream in(src.path, std::ios::binary);
        if (!in) {
            diags.error({src.display, "", ""}, "cannot read the file");
            return;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        f->buffer = ss.str();
        f->lineStarts.push_back(0);
        for (std::size_t i = 0; i < f->buffer.size(); ++i)
            if (f->buffer[i] == '\n') f->lineStarts.push_back(i + 1);
        // Naming the encoding keeps pugixml from guessing it and converting the text, which would
        // shift offsets away from `buffer`.
        auto res = f->doc.load_buffer(f->buffer.data(), f->buffer.size(), pugi::parse_default,
                                      pugi::encoding_utf8);
        if (!res) {
            auto it = std::upper_bound(f->lineStarts.begin(), f->lineStarts.end(),
                                       std::size_t(std::max<std::ptrdiff_t>(res.offset, 0)));
            diags.error({src.display, "", "line " + std::to_string(it - f->lineStarts.begin())},
                        std::string("not well-formed XML: ") + res.description());
            return;
        }
        pugi::xml_node root = f->doc.document_element();
        if (localName(root.name()) != "svg") {
            diags.error({src.display, "", ""}, "the root element is not <svg>");
            return;
        }
        // Finds the prefix bound to the art namespace: xmlns:art="urn:zorvine:art" sets it to
        // "art". Only the root element's declarations are looked at; without one, the default "zv"
        // stands. It has to run before collect, which already looks for prefixed attributes.
        for (auto a : root.attributes()) {
            std::string_view n = a.name();
            if (n.starts_with("xmlns:") && std::string_view(a.value()) == kZvNamespace)
                f->zv = std::string(n.substr(6));
        }
        File* file = f.get();
        collect(*file, root);
        files.push_back(std::move(f));
    }

    // Walks the whole tree below `n`, including groups, defs and the inside of other symbols, so a
    // nested symbol is registered just like one at the top. The root element itself is not
    // examined.
    void collect(File& f, pugi::xml_node n) {
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (auto id = c.attribute("id")) {
                // emplace leaves an existing entry alone, so references keep meaning the first
                // element with that id.
                if (!f.ids.emplace(id.value(), c).second)
                    diags.warning(
                        {f.display, "", "line " + std::to_string(f.lineOf(c))},
                        "id \"" + std::string(id.value()) + "\" is used twice in the file");
            }
            if (localName(c.name()) == "style") f.styles.push_back(c);
            if (f.hasZv(c, "symbol")) {
                const std::string name = f.zvValue(c, "symbol");
                if (name.empty() || name.find('~') != std::string::npos ||
                    name.find('/') != std::string::npos) {
                    diags.error({f.display, name, "line " + std::to_string(f.lineOf(c))},
                                "a symbol name must be non-empty and hold neither '~' nor '/'");
                } else if (auto it = definitions.find(name); it != definitions.end()) {
                    // The first definition stays in force and the later one is only reported, so
                    // the result holds one symbol per name.
                    diags.error({f.display, name, "line " + std::to_string(f.lineOf(c))},
                                "symbol defined twice (first in " + it->second.file->display +
                                    " line " +
                                    std::to_string(it->second.file->lineOf(it->second.node)) + ")");
                } else {
                    definitions[name] = {&f, c};
                }
            }
            collect(f, c);
        }
    }

    // ------------------------------------------------------------------ references
    static std::string hrefOf(pugi::xml_node n) {
        // The plain SVG 2 attribute takes precedence over the older xlink form when an element has
        // both.
        if (auto a = n.attribute("href")) return a.value();
        if (auto a = n.attribute("xlink:href")) return a.value();
        return {};
    }

    enum class UseKind { Instance, PlainReference, Unknown };
    // What a <use> refers to: a symbol (an instance), another element of the same file (plain
    // SVG reuse, drawn as part of a picture), or nothing known.
    UseKind classifyUse(File& f, pugi::xml_node use, std::string& symbol) const {
        std::string href = hrefOf(use);
        if (href.empty() || href[0] != '#') return UseKind::Unknown;
        href.erase(0, 1);
        if (definitions.count(href)) {
            symbol = href;
            return UseKind::Instance;
        }
        if (auto it = f.ids.find(href); it != f.ids.end()) {
            if (f.hasZv(it->second, "symbol")) {
                symbol = f.zvValue(it->second, "symbol");
                return UseKind::Instance;
            }
            return UseKind::PlainReference;
        }
        symbol = href;
        return UseKind::Unknown;
    }

    bool isUse(pugi::xml_node n) const { return localName(n.name()) == "use"; }
    bool isTextField(File& f, pugi::xml_node n) const {
        return localName(n.name()) == "text" && f.hasZv(n, "field");
    }

    // Whether a subtree holds objects of the runtime (instances, nested symbols, text fields),
    // in which case it cannot be drawn as one picture.
    bool holdsObjects(File& f, pugi::xml_node n) {
        auto key = n.internal_object();
        if (auto it = f.holdsObjectsMemo.find(key); it != f.holdsObjectsMemo.end())
            return it->second;
        bool result = false;
        // Timeline groups count too, so that one misplaced inside a plain group is found and
        // reported rather than drawn.
        if (f.hasZv(n, "symbol") || isTextField(f, n) || f.hasZv(n, "frame") ||
            f.hasZv(n, "layer") || f.hasZv(n, "scene")) {
            result = true;
        } else if (isUse(n)) {
            std::string s;
            // A reference to something unknown counts as an object too. That makes walkObjects
            // descend to it and report it, where a drawn group would have swallowed it.
            result = classifyUse(f, n, s) != UseKind::PlainReference;
        } else if (!isNonRendering(n.name())) {
            for (pugi::xml_node c = n.first_child(); c && !result; c = c.next_sibling())
                if (c.type() == pugi::node_element) result = holdsObjects(f, c);
        }
        f.holdsObjectsMemo[key] = result;
        return result;
    }

    // ------------------------------------------------------------------ style lookup
    static std::string ownProperty(pugi::xml_node n, const char* prop) {
        if (auto st = n.attribute("style")) {
            for (const auto& [k, v] : parseStyle(st.value()))
                if (k == prop) return v;
        }
        return n.attribute(prop).value();
    }
    // Inherited presentation property: the element first, then its chain, nearest first.
    static std::string property(pugi::xml_node n, const std::vector<pugi::xml_node>& chain,
                                const char* prop) {
        std::string v = ownProperty(n, prop);
        if (!v.empty() && v != "inherit") return v;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            v = ownProperty(*it, prop);
            if (!v.empty() && v != "inherit") return v;
        }
        return {};
    }
    // Takes the element's own value only, because opacity does not inherit; readPlacement
    // multiplies the values along the chain. A missing or unreadable value counts as 1, and others
    // are limited to 0 to 1.
    static double opacityOf(pugi::xml_node n) {
        auto v = parseNumber(ownProperty(n, "opacity"));
        return v ? std::clamp(*v, 0.0, 1.0) : 1.0;
    }
    static bool hiddenOf(pugi::xml_node n) {
        return ownProperty(n, "display") == "none" || ownProperty(n, "visibility") == "hidden";
    }

    // Transform of a chain below its first element (the symbol, whose own transform only
    // places it on the editing canvas).
    Affine chainMatrix(const Context& c, const std::vector<pugi::xml_node>& chain) {
        Affine m;
        for (std::size_t i = 1; i < chain.size(); ++i)
            m = m * elementTransform(c, chain[i]);
        return m;
    }
    // An unreadable transform is reported and replaced by the default matrix, so the rest of the
    // symbol can still be read.
    Affine elementTransform(const Context& c, pugi::xml_node n) {
        std::string err;
        auto t = parseTransform(n.attribute("transform").value(), &err);
        if (!t) {
            diags.error(where(c, n), err);
            return {};
        }
        return *t;
    }

    // ------------------------------------------------------------------ drawings
    struct RunItem {
        pugi::xml_node node;
        std::vector<pugi::xml_node> chain;
    };

    // Copies the attributes an enclosing group passes on to its content. The symbol element
    // itself keeps its styles but not its placement, opacity or visibility, which belong to
    // its instances.
    void copyGroupAttributes(File& f, pugi::xml_node from, pugi::xml_node to, bool symbolRoot) {
        for (auto a : from.attributes()) {
            std::string_view n = a.name();
            // Leaving out the id keeps the wrapper from passing for the original group. If
            // something in the drawing refers to that id, makeDrawing finds it missing and copies
            // the real element into defs.
            if (n == "id" || n.starts_with(f.zv + ":") || n.starts_with("xmlns")) continue;
            if (n.find(':') != std::string_view::npos && !n.starts_with("xml:")) continue;
            if (symbolRoot &&
                (n == "transform" || n == "opacity" || n == "display" || n == "visibility"))
                continue;
            if (symbolRoot && n == "style") {
                // The style attribute may carry the same properties that were skipped above as
                // attributes, so they are filtered out here as well; the other declarations are
                // kept for the content to inherit.
                auto decls = parseStyle(a.value());
                std::erase_if(decls, [](const auto& d) {
                    return d.first == "opacity" || d.first == "display" || d.first == "visibility";
                });
                if (!decls.empty()) to.append_attribute("style") = joinStyle(decls).c_str();
                continue;
            }
            to.append_attribute(a.name()) = a.value();
        }
    }

    // Removes editor and zv data, which do not affect the picture. Without that, two equal shapes
    // that differ only in such data would get different text and so different hashes in
    // makeDrawing.
    static void stripForeign(File& f, pugi::xml_node n) {
        for (pugi::xml_attribute a = n.first_attribute(); a;) {
            // The successor is fetched first, because a removed attribute can no longer lead to
            // the next one; the loop over child nodes does the same.
            pugi::xml_attribute next = a.next_attribute();
            std::string_view name = a.name();
            const bool foreign = name.find(':') != std::string_view::npos &&
                                 !name.starts_with("xlink:") && !name.starts_with("xml:");
            if (foreign || name.starts_with(f.zv + ":")) n.remove_attribute(a);
            a = next;
        }
        for (pugi::xml_node c = n.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (c.type() == pugi::node_element) {
                std::string_view name = c.name();
                if (name.find(':') != std::string_view::npos && !name.starts_with("svg:"))
                    n.remove_child(c);
                else
                    stripForeign(f, c);
            }
            c = next;
        }
    }

    // Appends the ids that the attributes of a subtree point to, by link or by url(#...). Repeats
    // are not filtered; makeDrawing skips those it already has.
    static void referencesIn(pugi::xml_node n, std::vector<std::string>& out) {
        for (auto a : n.attributes()) {
            std::string_view name = a.name(), v = a.value();
            if ((name == "href" || name == "xlink:href") && v.size() > 1 && v[0] == '#')
                out.emplace_back(v.substr(1));
            // Loops because one value can hold several references. In "url(#g1)" the match is at 0
            // and the bracket at 7, so the two characters from position 5 give "g1".
            for (std::size_t p = v.find("url(#"); p != std::string_view::npos;
                 p = v.find("url(#", p + 1)) {
                const std::size_t end = v.find(')', p);
                if (end == std::string_view::npos) break;
                std::string id(trim(v.substr(p + 5, end - p - 5)));
                if (!id.empty() && (id.back() == '"' || id.back() == '\'')) id.pop_back();
                out.push_back(id);
            }
        }
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) referencesIn(c, out);
    }

    static void idsIn(pugi::xml_node n, std::set<std::string>& out) {
        if (auto id = n.attribute("id")) out.insert(id.value());
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) idsIn(c, out);
    }

    // Builds the standalone document of one run and returns its drawing index (an equal
    // drawing made before is reused).
    int makeDrawing(const Context& c, const std::vector<RunItem>& run, bool image) {
        File& f = *c.file;
        pugi::xml_document mini;
        pugi::xml_node svg = mini.append_child("svg");
        svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
        svg.append_attribute("xmlns:xlink") = "http://www.w3.org/1999/xlink";
        // The rasteriser gives the document its size and view box: large to measure, tight to
        // draw.
        for (auto st : f.styles)
            svg.append_copy(st);
        pugi::xml_node defs = svg.append_child("defs");

        // Elements that share enclosing groups share their copies, so that a group's opacity or
        // filter applies to its content as a whole.
        std::vector<std::pair<pugi::xml_node, pugi::xml_node>> open;  // source, copy
        // `open` is the path of group copies leading to the last element. If it is symbol, g1 and
        // the next item lies in symbol, g1, g2, the first two are shared and only g2 is created;
        // an item directly in the symbol cuts the path back to one entry.
        for (const auto& item : run) {
            std::size_t common = 0;
            while (common < open.size() && common < item.chain.size() &&
                   open[common].first == item.chain[common])
                ++common;
            open.resize(common);
            pugi::xml_node parent = open.empty() ? svg : open.back().second;
            for (std::size_t i = common; i < item.chain.size(); ++i) {
                // Every level becomes a plain g, whatever the source element was; index 0 is the
                // symbol element, whose placement is left out.
                pugi::xml_node g = parent.append_child("g");
                copyGroupAttributes(f, item.chain[i], g, i == 0);
                open.emplace_back(item.chain[i], g);
                parent = g;
            }
            parent.append_copy(item.node);
        }
        stripForeign(f, svg);

        // Bring in what the content refers to (gradients, clip paths, reused shapes), and what
        // those refer to in turn.
        std::set<std::string> present;
        // Seeded with the ids already copied as content, so a shape that is drawn here and also
        // referred to is not copied a second time.
        idsIn(svg, present);
        std::vector<std::string> pending;
        referencesIn(svg, pending);
        // Works through the references until none is left. Each copy marks its own ids as present
        // before its references are queued, so elements that refer to each other in a circle are
        // still copied once and the loop ends.
        while (!pending.empty()) {
            std::string id = pending.back();
            pending.pop_back();
            if (present.count(id)) continue;
            auto it = f.ids.find(id);
            if (it == f.ids.end()) {
                diags.warning(where(c, run.front().node),
                              "reference to #" + id + ", which the file does not define");
                // Marking the missing id as present limits the warning to one per drawing.
                present.insert(id);
                continue;
            }
            pugi::xml_node copy = defs.append_copy(it->second);
            stripForeign(f, copy);
            // The symbol's transform only places it on the editing canvas. The test looks at the
            // source element because stripForeign has already taken the zv attributes off the
            // copy.
            if (f.hasZv(it->second, "symbol")) copy.remove_attribute("transform");
            idsIn(copy, present);
            referencesIn(copy, pending);
        }
        // An empty defs would only add bytes to the text.
        if (!defs.first_child()) svg.remove_child(defs);

        std::ostringstream out;
        mini.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        Drawing d;
        d.svg = out.str();
        d.baseFile = f.path;
        d.image = image;
        // The folder with its final slash. A path without a slash gives "", because npos + 1 wraps
        // round to 0.
        std::string dir = f.path.substr(0, f.path.find_last_of('/') + 1);
        // The folder goes into the hash because the same relative link can mean another file
        // elsewhere. The image flag changes it too, so equal artwork used as an image and as a
        // graphic stays two drawings.
        d.hash = stableHash(d.svg, stableHash(dir)) ^ (image ? 0x9e3779b97f4a7c15ull : 0);
        // A reused drawing keeps the family, symbol and frame of whoever made it first.
        if (auto it = drawingByHash.find(d.hash); it != drawingByHash.end()) return it->second;
        d.family = f.display;
        d.group = c.symbol->name;
        d.file = f.display;
        d.symbol = c.symbol->name;
        d.frame = c.frame;
        lib.drawings.push_back(std::move(d));
        const int index = int(lib.drawings.size()) - 1;
        drawingByHash[lib.drawings.back().hash] = index;
        return index;
    }

    // ------------------------------------------------------------------ objects
    void readPlacement(const Context& c, pugi::xml_node n, const std::vector<pugi::xml_node>& chain,
                       Object& o) {
        File& f = *c.file;
        o.line = f.lineOf(n);
        o.name = f.zvValue(n, "name");
        o.idKey = f.zvValue(n, "id");
        // Chain first, then the element's own transform, then the x and y of a `<use>`. The offset
        // is therefore itself scaled and turned by the element's transform, as SVG defines it.
        o.matrix = chainMatrix(c, chain) * elementTransform(c, n);
        if (isUse(n)) {
            const double x = parseNumber(n.attribute("x").value()).value_or(0);
            const double y = parseNumber(n.attribute("y").value()).value_or(0);
            o.matrix = o.matrix * Affine::translate(x, y);
        }
        double alpha = opacityOf(n);
        bool hidden = hiddenOf(n);
        // Starts at 1 because the symbol's own opacity and visibility belong to its instances. An
        // instance at 0.5 inside a group at 0.5 ends up with 0.25, and one hidden group hides
        // everything in it.
        for (std::size_t i = 1; i < chain.size(); ++i) {
            alpha *= opacityOf(chain[i]);
            hidden = hidden || hiddenOf(chain[i]);
        }
        o.visible = !hidden;
        const std::string tint = f.zvValue(n, "tint"), color = f.zvValue(n, "color");
        if (!tint.empty() && !color.empty())
            diags.error(where(c, n), "instance " + describe(o) + " has both zv:tint and zv:color");
        // With both attributes present the error above is reported and the tint is the one
        // applied.
        if (!tint.empty()) {
            if (auto rgb = parseColor(tint)) {
                // Order of the eight values: four multipliers for red, green, blue and alpha, then
                // four offsets. A tint drops the source colour and adds its own: "#ff8000" becomes
                // 0 0 0 1 255 128 0 0, leaving alpha as it was.
                o.color = {0,
                           0,
                           0,
                           1,
                           double(*rgb >> 16 & 255),
                           double(*rgb >> 8 & 255),
                           double(*rgb & 255),
                           0};
            } else {
                diags.error(where(c, n), "zv:tint \"" + tint + "\" is not a colour (#rrggbb)");
            }
        } else if (!color.empty()) {
            auto v = parseNumberList(color);
            if (v && v->size() == 8) {
                std::copy(v->begin(), v->end(), o.color.begin());
            } else {
                diags.error(where(c, n), "zv:color \"" + color +
                                             "\" needs eight numbers: rm gm bm am ro go bo ao");
            }
        }
        // Opacity scales the finished alpha, so both its multiplier and its offset are multiplied.
        // It has to come after the colour is assigned, which would otherwise overwrite it.
        o.color[3] *= alpha;
        o.color[7] *= alpha;
        if (f.hasZv(n, "blend")) {
            o.blend = f.zvValue(n, "blend");
            if (o.blend != "normal" && o.blend != "layer" && o.blend != "erase")
                diags.error(where(c, n),
                            "zv:blend \"" + o.blend + "\" is not one of normal, layer, erase");
        }
        o.mask = f.zvValue(n, "mask");
        o.cache = f.zvValue(n, "cache") == "true";
    }

    static std::string describe(const Object& o) {
        if (!o.name.empty()) return "\"" + o.name + "\"";
        return "of " + o.symbol;
    }

    Object readTextField(const Context& c, pugi::xml_node n,
                         const std::vector<pugi::xml_node>& chain) {
        File& f = *c.file;
        Object o;
        o.kind = Object::Kind::Text;
        readPlacement(c, n, chain, o);
        // Has to follow readPlacement, which sets the name from zv:name; a text field goes by its
        // zv:field.
        o.name = f.zvValue(n, "field");
        TextSpec& t = o.text;
        t.text = textContent(n);
        const std::string box = f.zvValue(n, "box");
        auto nums = parseNumberList(box);
        // Four numbers with a width and height above zero are required. Otherwise the error is
        // reported and the box keeps the defaults of TextSpec.
        if (box.empty() || !nums || nums->size() != 4 || (*nums)[2] <= 0 || (*nums)[3] <= 0) {
            diags.error(where(c, n), "text field \"" + o.name +
                                         "\" needs zv:box=\"x y width height\" (a positive size)");
        } else {
            t.x = (*nums)[0];
            t.y = (*nums)[1];
            t.width = (*nums)[2];
            t.height = (*nums)[3];
        }
        // Font and fill properties may come from any enclosing group or from the symbol element
        // itself, since the chain includes it. An absent or unreadable size leaves the default.
        if (auto size = parseNumber(property(n, chain, "font-size"))) t.size = *size;
        const std::string fill = property(n, chain, "fill");
        if (!fill.empty()) {
            if (auto rgb = parseColor(fill))
                t.color = *rgb;
            else
                diags.warning(where(c, n), "text field \"" + o.name + "\": fill \"" + fill +
                                               "\" is not a plain colour; black is used");
        }
        // Kept apart from the opacity of the object, which readPlacement has already worked into
        // its colour values.
        if (auto fo = parseNumber(property(n, chain, "fill-opacity")))
            t.alpha = std::clamp(*fo, 0.0, 1.0);
        const std::string weight = property(n, chain, "font-weight");
        // Numeric weights count as bold from 600 up: "700" is bold, "500" is not.
        t.bold = weight == "bold" || weight == "bolder" ||
                 (parseNumber(weight) && *parseNumber(weight) >= 600);
        std::string family = property(n, chain, "font-family");
        if (!family.empty()) {
            // Only the first family of the list is used, with its quotes removed: "'Open Sans',
            // sans-serif" gives Open Sans.
            family = split(family, ',').front();
            std::erase(family, '\'');
            std::erase(family, '"');
            t.font = family;
        }
        const std::string align = f.zvValue(n, "align");
        if (!align.empty()) {
            if (align != "left" && align != "center" && align != "right")
                diags.error(where(c, n), "zv:align \"" + align + "\" is not left, center or right");
            else
                t.align = align;
        }
        const std::string autosize = f.zvValue(n, "autosize");
        if (!autosize.empty()) {
            if (autosize != "left" && autosize != "center" && autosize != "right" &&
                autosize != "none")
                diags.error(where(c, n),
                            "zv:autosize \"" + autosize + "\" is not left, center, right or none");
            else
                t.autosize = autosize;
        }
        const std::string font = f.zvValue(n, "font");
        if (!font.empty() && font != "embedded" && font != "device")
            diags.error(where(c, n), "zv:font \"" + font + "\" is not embedded or device");
        // Embedded unless "device" is asked for, so a missing or misspelt value also means
        // embedded.
        t.embedded = font != "device";
        t.wrap = f.zvValue(n, "wrap") == "true";
        // Wrapping text counts as multiline even when it holds no line break yet.
        t.multiline = t.wrap || t.text.find('\n') != std::string::npos;
        return o;
    }

    // The text of a <text>: its character data, with a line break before each further line
    // (a tspan with its own y, or an editor's line tspan).
    static std::string textContent(pugi::xml_node n) {
        std::string out;
        bool first = true;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                out += c.value();
            } else if (c.type() == pugi::node_element && localName(c.name()) == "tspan") {
                const bool line = c.attribute("y") ||
                                  std::string_view(c.attribute("sodipodi:role").value()) == "line";
                if (line && !first && !out.empty()) out += '\n';
                out += textContent(c);
            }
            first = false;
        }
        return out;
    }

    // Reads the objects among nodes: instances and text fields stand alone; drawing elements
    // that follow each other form one picture.
    void collectObjects(const Context& c, const std::vector<pugi::xml_node>& nodes,
                        const std::vector<pugi::xml_node>& chain, std::vector<Object>& out) {
        std::vector<RunItem> run;
        // Closes the current picture and appends it as an object. Its matrix stays at the default
        // because makeDrawing has copied the group transforms into the picture; setting them here
        // too would apply them twice.
        auto flush = [&] {
            if (run.empty()) return;
            Object o;
            o.kind = Object::Kind::Drawing;
            o.drawing = makeDrawing(c, run, false);
            o.line = c.file->lineOf(run.front().node);
            out.push_back(std::move(o));
            run.clear();
        };
        walkObjects(c, nodes, chain, out, run, flush);
        // Without this last call, drawing elements after the last instance or text field would be
        // lost.
        flush();
    }

    template <class Flush>
    void walkObjects(const Context& c, const std::vector<pugi::xml_node>& nodes,
                     const std::vector<pugi::xml_node>& chain, std::vector<Object>& out,
                     std::vector<RunItem>& run, Flush& flush) {
        File& f = *c.file;
        for (pugi::xml_node n : nodes) {
            if (isNonRendering(n.name())) continue;
            if (f.hasZv(n, "frame") || f.hasZv(n, "layer") || f.hasZv(n, "scene")) {
                const char* what = f.hasZv(n, "frame")   ? "keyframe (zv:frame)"
                                   : f.hasZv(n, "layer") ? "layer (zv:layer)"
                                                         : "scene (zv:scene)";
                diags.error(where(c, n),
                            std::string("a ") + what +
                                " group must be a direct child of its clip, scene or layer");
                // Skipped without a flush, so the drawing elements on either side still form one
                // picture.
                continue;
            }
            // A symbol drawn in place stands here as an instance of itself. Its content is not
            // read at this point; buildSymbol does that from the definition.
            if (f.hasZv(n, "symbol")) {
                flush();
                Object o;
                o.symbol = f.zvValue(n, "symbol");
                readPlacement(c, n, chain, o);
                out.push_back(std::move(o));
                continue;
            }
            if (isUse(n)) {
                std::string symbol;
                const UseKind kind = classifyUse(f, n, symbol);
                if (kind == UseKind::PlainReference) {
                    run.push_back({n, chain});
                    continue;
                }
                flush();
                if (kind == UseKind::Unknown)
                    diags.error(where(c, n), "instance of unknown symbol \"" + symbol +
                                                 "\" (href=\"" + hrefOf(n) + "\")");
                // An unknown symbol still yields an object after the error, so the name, matrix
                // and colour of the instance are checked as well.
                Object o;
                o.symbol = symbol;
                readPlacement(c, n, chain, o);
                out.push_back(std::move(o));
                continue;
            }
            if (isTextField(f, n)) {
                flush();
                out.push_back(readTextField(c, n, chain));
                continue;
            }
            // A group with objects inside is opened up instead of drawn. It joins the chain, so
            // its transform and opacity still reach the instances through readPlacement and the
            // shapes through makeDrawing.
            if (holdsObjects(f, n)) {
                auto inner = chain;
                inner.push_back(n);
                walkObjects(c, children(n), inner, out, run, flush);
                continue;
            }
            run.push_back({n, chain});
        }
    }

    static std::vector<pugi::xml_node> children(pugi::xml_node n) {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) out.push_back(c);
        return out;
    }

    bool isContent(pugi::xml_node n) const { return !isNonRendering(n.name()); }

    // ------------------------------------------------------------------ timelines
    Keyframe readKeyframe(Context c, pugi::xml_node g, const std::vector<pugi::xml_node>& chain) {
        File& f = *c.file;
        Keyframe k;
        k.line = f.lineOf(g);
        if (!parsePositiveInt(f.zvValue(g, "frame"), k.frame)) {
            // Clearing the frame makes the message give the source line. Reading then goes on as
            // if the group stood at frame 1, so its content is checked too.
            c.frame = 0;
            diags.error(where(c, g), "zv:frame \"" + f.zvValue(g, "frame") +
                                         "\" is not a frame number (1 to 100000)");
            k.frame = 1;
        }
        c.frame = k.frame;
        if (f.hasZv(g, "duration")) {
            if (parsePositiveInt(f.zvValue(g, "duration"), k.duration))
                k.explicitDuration = true;
            else
                diags.error(where(c, g), "zv:duration \"" + f.zvValue(g, "duration") +
                                             "\" is not a number of frames (1 or more)");
        }
        k.label = f.zvValue(g, "label");
        k.actionsText = f.zvValue(g, "actions");
        k.motion = f.zvValue(g, "motion");
        if (!k.motion.empty() && !isKnownEasing(k.motion))
            diags.error(where(c, g), "zv:motion \"" + k.motion + "\" is not a known easing");
        // Only the form of the number is checked here, not whether a keyframe exists at that
        // frame.
        if (f.hasZv(g, "same-as") && !parsePositiveInt(f.zvValue(g, "same-as"), k.sameAs))
            diags.error(where(c, g),
                        "zv:same-as \"" + f.zvValue(g, "same-as") + "\" is not a frame number");
        if (f.hasZv(g, "multiply")) {
            if (auto rgb = parseColor(f.zvValue(g, "multiply"))) {
                k.hasMultiply = true;
                k.multiply = *rgb;
            } else {
                diags.error(where(c, g), "zv:multiply \"" + f.zvValue(g, "multiply") +
                                             "\" is not a colour (#rrggbb)");
            }
        }
        auto inner = chain;
        // The keyframe group is part of the chain, so a transform or opacity set on it applies to
        // its objects.
        inner.push_back(g);
        collectObjects(c, children(g), inner, k.objects);
        return k;
    }

    // One layer: its keyframe groups, and any content outside them as a keyframe at frame 1.
    Layer readLayer(const Context& c, const std::string& name,
                    const std::vector<pugi::xml_node>& nodes,
                    const std::vector<pugi::xml_node>& chain) {
        File& f = *c.file;
        Layer layer;
        layer.name = name;
        std::vector<pugi::xml_node> loose;
        for (auto n : nodes) {
            if (f.hasZv(n, "frame"))
                layer.keyframes.push_back(readKeyframe(c, n, chain));
            else if (isContent(n))
                loose.push_back(n);
        }
        if (!loose.empty()) {
            // Loose content takes frame 1 for itself, so it clashes only with a keyframe there;
            // beside keyframes that start later it is allowed. On a clash the loose content is
            // dropped and the keyframes are kept.
            for (const auto& k : layer.keyframes) {
                if (k.frame == 1) {
                    Context cc = c;
                    cc.frame = 1;
                    diags.error(
                        where(cc, loose.front()),
                        "layer \"" + name +
                            "\" has content outside its keyframe groups "
                            "and a keyframe at frame 1; put the content into that keyframe");
                    return layer;
                }
            }
            Context cc = c;
            cc.frame = 1;
            Keyframe k;
            k.frame = 1;
            k.line = f.lineOf(loose.front());
            collectObjects(cc, loose, chain, k.objects);
            // Goes in front, since frame 1 precedes the other keyframes at this point.
            layer.keyframes.insert(layer.keyframes.begin(), std::move(k));
        }
        return layer;
    }

    // The layers of a clip or scene: zv:layer groups, bottom first; content beside them forms
    // layers of its own at its place in the stacking order.
    std::vector<Layer> readLayers(const Context& c, pugi::xml_node container,
                                  const std::vector<pugi::xml_node>& chain) {
        File& f = *c.file;
        std::vector<Layer> layers;
        const auto kids = children(container);
        const bool anyLayer = std::any_of(kids.begin(), kids.end(),
                                          [&](pugi::xml_node n) { return f.hasZv(n, "layer"); });
        // Without layer groups everything forms a single unnamed layer, and even an empty clip
        // gets one.
        if (!anyLayer) {
            layers.push_back(readLayer(c, "", kids, chain));
            return layers;
        }
        std::vector<pugi::xml_node> loose;
        auto flushLoose = [&] {
            if (loose.empty()) return;
            layers.push_back(readLayer(c, "", loose, chain));
            loose.clear();
        };
        // Children path, layer A, rect, circle, layer B give four layers from the bottom up:
        // unnamed with the path, A, unnamed with rect and circle, B. Flushing before each named
        // layer is what keeps the loose parts at their height.
        for (auto n : kids) {
            if (f.hasZv(n, "layer")) {
                flushLoose();
                auto inner = chain;
                inner.push_back(n);
                layers.push_back(readLayer(c, f.zvValue(n, "layer"), children(n), inner));
            } else if (isContent(n)) {
                loose.push_back(n);
            }
        }
        flushLoose();
        return layers;
    }

    // Looks at direct children only, the one level where such groups are valid; deeper ones are
    // left for walkObjects to report.
    static bool hasStructure(File& f, pugi::xml_node n) {
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element &&
                (f.hasZv(c, "layer") || f.hasZv(c, "frame") || f.hasZv(c, "scene")))
                return true;
        return false;
    }

    // Registers the symbol, settles its kind, and then either makes its single drawing or stores
    // its parsed scenes. Without zv:kind, content made up of shapes alone becomes a graphic, and
    // anything with layers, keyframes, scenes or objects becomes a clip.
    void buildSymbol(const std::string& name, const Definition& def) {
        File& f = *def.file;
        pugi::xml_node node = def.node;
        Symbol s;
        s.name = name;
        s.file = f.display;
        s.line = f.lineOf(node);
        s.placeIn = f.zvValue(node, "place-in");
        s.placeOrder = placeCounter++;
        lib.symbols.push_back(std::move(s));
        lib.byName[name] = lib.symbols.size() - 1;
        // This reference and the pointer in the context are good only while no other symbol is
        // appended. Nothing called from here does so, as makeDrawing adds to lib.drawings.
        Symbol& sym = lib.symbols.back();
        const std::size_t index = lib.symbols.size() - 1;

        Context c;
        c.file = &f;
        c.symbol = &sym;
        const std::string kind = f.zvValue(node, "kind");
        if (!kind.empty() && kind != "clip" && kind != "image" && kind != "graphic") {
            diags.error(where(c, node), "zv:kind \"" + kind + "\" is not clip, image or graphic");
        }
        if (f.hasZv(node, "frames") && !parsePositiveInt(f.zvValue(node, "frames"), sym.framesAttr))
            diags.error(where(c, node), "zv:frames \"" + f.zvValue(node, "frames") +
                                            "\" is not a number of frames");

        const bool structured = hasStructure(f, node);
        const bool objects = [&] {
            for (auto k : children(node))
                if (holdsObjects(f, k)) return true;
            return false;
        }();
        // An unrecognised kind has been reported above and falls through to the clip branch, which
        // can hold any content.
        if (kind == "image" || kind == "graphic" || (kind.empty() && !structured && !objects)) {
            sym.kind = kind == "image" ? SymbolKind::Image : SymbolKind::Graphic;
            if (structured || objects) {
                diags.error(where(c, node), std::string("a") +
                                                (kind == "image" ? "n image" : " graphic") +
                                                " holds only drawing: no layers, keyframes, "
                                                "instances or text fields");
                // The symbol stays registered, only without a drawing, so instances of it still
                // find their name.
                return;
            }
            c.frame = 1;
            std::vector<RunItem> run;
            // The whole content goes into one run, each item with the symbol as its only enclosing
            // element, so the symbol's inherited styles reach the picture.
            for (auto k : children(node))
                if (isContent(k)) run.push_back({k, {node}});
            if (!run.empty())
                lib.symbols[index].drawing = makeDrawing(c, run, sym.kind == SymbolKind::Image);
            return;
        }

        sym.kind = SymbolKind::Clip;
        std::vector<ParsedScene> scenes;
        const auto kids = children(node);
        const bool anyScene = std::any_of(kids.begin(), kids.end(),
                                          [&](pugi::xml_node n) { return f.hasZv(n, "scene"); });
        if (anyScene) {
            for (auto n : kids) {
                if (f.hasZv(n, "scene")) {
                    ParsedScene ps;
                    ps.name = f.zvValue(n, "scene");
                    ps.line = f.lineOf(n);
                    if (f.hasZv(n, "frames") &&
                        !parsePositiveInt(f.zvValue(n, "frames"), ps.framesAttr))
                        diags.error(where(c, n), "zv:frames \"" + f.zvValue(n, "frames") +
                                                     "\" is not a number of frames");
                    Context sc = c;
                    sc.sceneName = ps.name;
                    // The scene group is in the chain after the symbol, so its transform and
                    // opacity apply to what it holds.
                    ps.layers = readLayers(sc, n, {node, n});
                    scenes.push_back(std::move(ps));
                } else if (isContent(n)) {
                    diags.error(where(c, n), "content outside the timeline scenes of the symbol");
                }
            }
        } else {
            // A clip without scenes is stored as one scene with an empty name, which is how
            // placeSymbols recognises it. The symbol's frame count goes to that scene; named
            // scenes each read their own.
            ParsedScene ps;
            ps.framesAttr = sym.framesAttr;
            ps.line = sym.line;
            ps.layers = readLayers(c, node, {node});
            scenes.push_back(std::move(ps));
        }
        parsed[name] = std::move(scenes);
    }

    // zv:place-in: the symbol appears on frame 1 of the named clip, as a child named after it,
    // so that templates drawn in one file can join a clip drawn in another.
    void placeSymbols() {
        std::vector<const Symbol*> placed;
        for (const auto& s : lib.symbols)
            if (!s.placeIn.empty()) placed.push_back(&s);
        // Sorting by name fixes the stacking of several symbols placed in one clip, whatever their
        // order in the library.
        std::sort(placed.begin(), placed.end(),
                  [](const Symbol* a, const Symbol* b) { return a->name < b->name; });
        for (const Symbol* s : placed) {
            auto it = parsed.find(s->placeIn);
            const Symbol* target = lib.find(s->placeIn);
            // The target must be a clip with exactly one unnamed scene. Images and graphics fail
            // because they have no parsed entry, and clips with scenes because frame 1 would not
            // say which scene is meant.
            if (!target || it == parsed.end() || it->second.size() != 1 ||
                !it->second[0].name.empty()) {
                diags.error(
                    {s->file, s->name, "line " + std::to_string(s->line)},
                    "zv:place-in \"" + s->placeIn + "\" does not name a clip without scenes");
                continue;
            }
            auto& layers = it->second[0].layers;
            // The first placement adds a layer on top of the others; later ones find it last in
            // the list and add to its single keyframe, so a clip gets one such layer however many
            // symbols join it.
            if (layers.empty() || layers.back().name != "~placed") {
                Layer l;
                l.name = "~placed";
                Keyframe k;
                k.frame = 1;
                l.keyframes.push_back(std::move(k));
                layers.push_back(std::move(l));
            }
            Object o;
            o.symbol = s->name;
            o.name = s->name;
            o.line = s->line;
            layers.back().keyframes[0].objects.push_back(std::move(o));
        }
    }
};

SvgReader::SvgReader(Library& library, Diagnostics& diags)
    : impl_(std::make_unique<Impl>(library, diags)) {}
// Defined here, where Impl is complete, since destroying it through a smart pointer needs the full
// type.
SvgReader::~SvgReader() = default;

// A file that fails is reported and skipped, and the others still load.
void SvgReader::load(const std::vector<SourceFile>& files) {
    for (const auto& f : files)
        impl_->loadFile(f);
}

void SvgReader::build() {
    // Three passes in a fixed order: read every definition, join placed symbols to their clips,
    // then resolve the timelines. Resolving a clip earlier would miss what is placed into it.
    for (const auto& [name, def] : impl_->definitions)
        impl_->buildSymbol(name, def);
    impl_->placeSymbols();
    for (auto& [name, scenes] : impl_->parsed) {
        // The scenes are moved out, so each entry is used up here and the map is cleared
        // afterwards.
        if (Symbol* s = impl_->lib.find(name)) resolveTimeline(*s, std::move(scenes), impl_->diags);
    }
    impl_->parsed.clear();
}

}  // namespace artc
