/*
 * Checks a compiled Library against a JSON list of the names it has to provide and reports each
 * shortfall through Diagnostics, leaving the library unchanged. checkRequirements parses the list
 * and hands it to Checker::run, which first loads the shared name sets and label settings, because
 * the later rules depend on them. Symbol and scene rules become Entry trees that checkEntry walks
 * through nested clips; doll rules first gather objects into groups by instance name and then test
 * each group. Findings accumulate rather than stopping the run, but an exception from a malformed
 * rule ends it and becomes one error about the list itself.
 */
#include "requirements.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace artc {

using Json = nlohmann::json;

namespace {

// One looked-up name: "a/b|c:kind", or an object with path/name, kind, symbol, labels, children.
struct Entry {
    std::vector<std::vector<std::string>> path;  // segments, each with its alternatives
    std::string text;                            // as written, for messages
    std::string kind = "any";
    // Empty accepts an instance of whichever symbol; otherwise the object must be an instance of
    // exactly this one.
    std::string symbol;
    // Frame labels that must all exist in the symbol of the object found, on whichever frames.
    std::vector<std::string> labels;
    int visible = -1;  // 0: must be placed hidden, 1: shown; -1: either
    // Looked up on frame 1 of the clip that the whole path leads to, so a shared prefix needs to
    // be written only once.
    std::vector<Entry> children;
};

// Completes "must be ..." in messages about an object that was found but has the wrong kind. Kinds
// not listed fall back to the neutral wording.
std::string kindPhrase(const std::string& kind) {
    if (kind == "clip") return "an instance of a clip symbol";
    if (kind == "text") return "a text field (zv:field)";
    if (kind == "image") return "an instance of an image symbol";
    if (kind == "graphic") return "an instance of a graphic symbol";
    return "an object";
}

// The bracketed hint after the name of a missing object. Kinds outside these three, "any" among
// them, add nothing, so the message then gives the name alone.
std::string kindText(const std::string& kind) {
    if (kind == "clip") return " (an instance of a clip symbol)";
    if (kind == "text") return " (a text field, zv:field)";
    if (kind == "image") return " (an instance of an image symbol)";
    return "";
}

// Holds the state of one pass over the list. It keeps references to the library and the
// diagnostics, so both must outlive it; the settings read by run() and the record of reported
// objects last as long as the instance.
class Checker {
  public:
    Checker(const Library& lib, std::string reqFile, Diagnostics& d)
        : lib_(lib), reqFile_(std::move(reqFile)), diags_(d) {}

    // The order matters here: "sets" must be loaded before parseEntries meets an "@" reference,
    // and "itemLabels" before checkDoll uses the suffix and the skip text. Absent sections are
    // skipped, so a list may hold just some of them.
    void run(const Json& req) {
        if (req.contains("sets") && req["sets"].is_object()) sets_ = req["sets"];
        if (req.contains("itemLabels")) {
            const Json& il = req["itemLabels"];
            // The current member value is passed as the default, so a key left out keeps the
            // built-in setting.
            backSuffix_ = il.value("backSuffix", backSuffix_);
            skipContaining_ = il.value("skipContaining", skipContaining_);
        }
        if (req.contains("symbols"))
            for (const auto& [name, rule] : req["symbols"].items())
                checkSymbol(name, rule);
        if (req.contains("series"))
            for (const auto& s : req["series"])
                checkSeries(s);
        if (req.contains("dolls"))
            for (const auto& [name, rule] : req["dolls"].items())
                checkDoll(name, rule);
        if (req.contains("sounds"))
            for (const auto& s : req["sounds"]) {
                const std::string n = s.get<std::string>();
                // Sounds are matched by name alone; whether the file behind the name exists is not
                // tested here.
                if (!lib_.sounds.count(n))
                    diags_.error(
                        {reqFile_, n, ""},
                        "required sound \"" + n + "\" is not named in assets/art/assets.json");
            }
    }

  private:
    const Library& lib_;
    std::string reqFile_;
    Diagnostics& diags_;
    Json sets_ = Json::object();
    std::string backSuffix_ = "_back";
    std::string skipContaining_ = "thumb_";
    // Keys of the missing objects already reported by checkEntry, shared by all symbol and scene
    // rules of the run.
    std::set<std::string> reportedMissing_;

    // ---------------------------------------------------------------- entries
    Entry parseEntry(const Json& j) {
        // Turns one JSON entry into an Entry. A plain string carries just path and kind, while an
        // object can add conditions. For example, "a/b|c:text" gives kind "text" and path {{a},
        // {b, c}}: a text field named b or c inside a clip named a.
        Entry e;
        std::string text;
        if (j.is_string()) {
            text = j.get<std::string>();
        } else {
            // "path" wins over "name" when both are given. A JSON value that is neither string nor
            // object makes value() throw, which ends the run.
            text = j.value("path", j.value("name", std::string()));
            if (j.contains("kind")) e.kind = j["kind"].get<std::string>();
            e.symbol = j.value("symbol", std::string());
            if (j.contains("labels")) e.labels = j["labels"].get<std::vector<std::string>>();
            // Left at -1 when the key is absent, so that "not stated" stays distinct from an
            // explicit false.
            if (j.contains("visible")) e.visible = j["visible"].get<bool>() ? 1 : 0;
            if (j.contains("children")) e.children = parseEntries(j["children"]);
        }
        // This runs for both forms, so a ":kind" suffix in the text overrides a separate "kind"
        // key. The last colon is the one that counts, and the suffix must be removed before the
        // path is split.
        if (const auto colon = text.rfind(':'); colon != std::string::npos) {
            e.kind = text.substr(colon + 1);
            text = text.substr(0, colon);
        }
        e.text = text;
        for (const auto& seg : split(text, '/'))
            e.path.push_back(split(seg, '|'));
        return e;
    }

    // Parses a list and replaces each "@name" string with the contents of that set, in place. Sets
    // are expanded by the same method, so one set may refer to another: with sets {"s": ["a",
    // "b"]}, the list ["@s", "c"] yields a, b, c.
    std::vector<Entry> parseEntries(const Json& list) {
        std::vector<Entry> out;
        for (const auto& j : list) {
            if (j.is_string() && j.get<std::string>().starts_with("@")) {
                const std::string set = j.get<std::string>().substr(1);
                // A misspelt set would otherwise silently drop its requirements. The exception
                // reaches checkRequirements, so the rules after this one are not checked in that
                // run.
                if (!sets_.contains(set)) throw std::runtime_error("unknown set @" + set);
                auto more = parseEntries(sets_[set]);
                out.insert(out.end(), more.begin(), more.end());
            } else {
                out.push_back(parseEntry(j));
            }
        }
        return out;
    }

    static int firstFrame(const Symbol& s, const std::string& scene) {
        if (scene.empty()) return 1;
        const Scene* sc = s.scene(scene);
        return sc ? sc->first : 1;
    }

    // Returns the first object on the frame that bears one of the names, or null. The outer loop
    // runs over the objects, so stacking order decides between two matches, not the order of the
    // alternatives: for "a|b" with b below a, the result is b.
    static const Object* findNamed(const Symbol& s, int frame,
                                   const std::vector<std::string>& names) {
        for (const Object* o : objectsAt(s, frame))
            for (const auto& n : names)
                if (o->name == n) return o;
        return nullptr;
    }

    static std::string alternatives(const std::vector<std::string>& names) {
        std::string out;
        for (const auto& n : names)
            out += (out.empty() ? "\"" : " or \"") + n + "\"";
        return out;
    }

    // Tests an object against a kind from the list. Text is a property of the object itself, while
    // clip, image and graphic are properties of the symbol it instantiates, so those need a
    // lookup. A kind word not handled here matches nothing.
    bool kindMatches(const Object& o, const std::string& kind) const {
        if (kind == "any" || kind.empty()) return true;
        if (kind == "text") return o.kind == Object::Kind::Text;
        if (o.kind != Object::Kind::Instance) return false;
        const Symbol* s = lib_.find(o.symbol);
        if (!s) return false;
        if (kind == "clip") return s->kind == SymbolKind::Clip;
        if (kind == "image") return s->kind == SymbolKind::Image;
        if (kind == "graphic") return s->kind == SymbolKind::Graphic;
        return false;
    }

    // Describes what was actually found, for the "but is ..." half of messages; it also copes with
    // an instance whose symbol is not in the library.
    std::string kindOf(const Object& o) const {
        if (o.kind == Object::Kind::Text) return "a text field";
        if (o.kind == Object::Kind::Drawing) return "a drawing";
        const Symbol* s = lib_.find(o.symbol);
        if (!s) return "an instance of an unknown symbol";
        const char* k = s->kind == SymbolKind::Clip    ? "clip"
                        : s->kind == SymbolKind::Image ? "image"
                                                       : "graphic";
        return std::string("an instance of ") + k + " symbol \"" + o.symbol + "\"";
    }

    // Looks an entry up from a symbol's frame (a scene's first frame); reports what is missing
    // or wrong. `where` names the place for messages.
    void checkEntry(const Symbol& owner, int frame, const Where& where, const Entry& e,
                    bool optional, const std::string& why, const std::string& parentPath = "") {
        // Walks the path one segment at a time, with s and f as the clip and frame being searched
        // and o as the last object found. Conditions on the entry are tested only after the whole
        // path resolves, against the final object.
        const Symbol* s = &owner;
        int f = frame;
        const Object* o = nullptr;
        std::string walked = parentPath;  // the path looked up so far, for messages
        for (std::size_t i = 0; i < e.path.size(); ++i) {
            if (!s) return;
            o = findNamed(*s, f, e.path[i]);
            if (!o) {
                // Optional excuses just the first segment. For an optional "a/b", a missing a is
                // accepted, but once a is there, b must be inside it.
                if (optional && i == 0) return;
                // One line per missing object, however many entries look inside it.
                const std::string key = where.file + where.symbol + where.frame + "|" +
                                        std::to_string(f) + s->name + "|" + walked + "/" +
                                        e.path[i].front();
                // The key is built from the place, the searched clip and frame, the path so far
                // and the first alternative. If "a" is missing, "a/b" and "a/c" give the same key
                // and one message. The reason is not part of the key, so the first entry to fail
                // supplies the one shown.
                if (!reportedMissing_.insert(key).second) return;
                std::string msg = "missing " + alternatives(e.path[i]);
                msg +=
                    (i + 1 == e.path.size()) ? kindText(e.kind) : " (an instance of a clip symbol)";
                if (!walked.empty()) msg += " inside " + walked;
                // Naming frame 1 is right here because a non-empty path means the search has
                // already stepped into a nested clip, and those are searched on frame 1.
                if (!walked.empty()) msg += " (symbol \"" + s->name + "\", frame 1)";
                if (!why.empty()) msg += "; needed for " + why;
                diags_.error(where, msg);
                return;
            }
            // Adds the name really found rather than the list of alternatives, so later messages
            // point at a concrete object.
            walked += (walked.empty() ? "" : "/") + o->name;
            if (i + 1 < e.path.size()) {
                if (o->kind != Object::Kind::Instance || !lib_.find(o->symbol) ||
                    lib_.find(o->symbol)->kind != SymbolKind::Clip) {
                    // Objects can be searched for only inside a clip's timeline, so a text field,
                    // drawing, image or graphic in the middle of a path ends the walk with this
                    // error.
                    diags_.error(where, "\"" + walked +
                                            "\" must be an instance of a clip symbol to hold " +
                                            alternatives(e.path[i + 1]) + ", but is " + kindOf(*o));
                    return;
                }
                // The starting frame applies to the owner alone; nested clips are searched on
                // their own first frame. An entry that starts on frame 21 of a clip still
                // continues on frame 1 of the child.
                s = lib_.find(o->symbol);
                f = 1;
            }
        }
        if (o->kind == Object::Kind::Instance && !lib_.find(o->symbol)) return;  // reported already
        // A wrong kind or symbol ends the check of this entry, since complaints about the labels
        // and children of the wrong object would only be noise.
        if (!kindMatches(*o, e.kind)) {
            diags_.error(where, "\"" + walked + "\" must be " + kindPhrase(e.kind) + ", but is " +
                                    kindOf(*o));
            return;
        }
        if (!e.symbol.empty() && (o->kind != Object::Kind::Instance || o->symbol != e.symbol)) {
            diags_.error(where, "\"" + walked + "\" must be an instance of symbol \"" + e.symbol +
                                    "\", but is " + kindOf(*o));
            return;
        }
        // Unlike the two checks above, this one does not return: visibility has no bearing on the
        // labels and children, which are still checked.
        if (e.visible >= 0 && o->visible != (e.visible == 1))
            diags_.error(where, "\"" + walked + "\" must be placed " +
                                    (e.visible ? "visible" : "hidden (visibility=\"hidden\")"));
        // Stays null for text fields and drawings. They have no frames, so each label asked of
        // them is reported, with "?" in place of a symbol name.
        const Symbol* target = o->kind == Object::Kind::Instance ? lib_.find(o->symbol) : nullptr;
        for (const auto& label : e.labels) {
            bool found = false;
            if (target)
                for (const auto& [lf, ln] : target->labels)
                    found = found || ln == label;
            if (!found)
                diags_.error(where, "\"" + walked + "\" (symbol \"" +
                                        (target ? target->name : "?") +
                                        "\") needs a frame labelled \"" + label + "\"");
        }
        if (target) {
            const Where inner{target->file, target->name, "frame 1"};
            // Children keep the outermost place for messages and pass the path walked so far, so a
            // miss reads as "inside a/b". They are mandatory even under an optional entry, because
            // that entry has been found by now.
            for (const auto& c : e.children)
                checkEntry(*target, 1, where, c, false, "", walked);
            (void)inner;
        }
    }

    // ---------------------------------------------------------------- symbols
    void checkSymbol(const std::string& name, const Json& rule) {
        // Applies one rule to the symbol of that name. A missing symbol or a wrong kind ends the
        // check; the remaining conditions are independent, so one pass can report several of them.
        const std::string why = rule.value("why", std::string());
        const Symbol* s = lib_.find(name);
        if (!s) {
            diags_.error({reqFile_, name, ""}, "required symbol \"" + name + "\" is missing" +
                                                   (why.empty() ? "" : " (" + why + ")"));
            return;
        }
        const Where at{s->file, s->name, "frame 1"};
        const std::string kind = rule.value("kind", std::string("any"));
        const char* actual = s->kind == SymbolKind::Clip    ? "clip"
                             : s->kind == SymbolKind::Image ? "image"
                                                            : "graphic";
        if (kind != "any" && kind != actual) {
            diags_.error({s->file, s->name, ""},
                         "must be a" + std::string(kind == "image" ? "n " : " ") + kind +
                             " symbol, but is a" + (std::string(actual) == "image" ? "n " : " ") +
                             actual + (kind == "clip" ? " (give it zv:kind=\"clip\")" : ""));
            return;
        }
        if (rule.contains("minFrames") && s->frames < rule["minFrames"].get<int>())
            diags_.error({s->file, s->name, ""}, "has " + std::to_string(s->frames) +
                                                     " frames; needs at least " +
                                                     std::to_string(rule["minFrames"].get<int>()) +
                                                     (why.empty() ? "" : " (" + why + ")"));
        if (rule.contains("actions")) {
            // The keys are absolute frame numbers written as text, since JSON object keys are
            // strings; one that does not start with a number makes stoi throw.
            for (const auto& [frameText, ops] : rule["actions"].items()) {
                const int frame = std::stoi(frameText);
                // Compares operation names only: each listed one must occur on the frame, and
                // extra actions there do no harm. The target of a goto is not looked at.
                std::set<std::string> have;
                if (auto it = s->actions.find(frame); it != s->actions.end())
                    for (const auto& a : it->second)
                        have.insert(a.op);
                for (const auto& op : ops) {
                    if (!have.count(op.get<std::string>()))
                        diags_.error({s->file, s->name, Where::frameText(frame)},
                                     "needs the frame action \"" + op.get<std::string>() +
                                         "\" here (zv:actions)" + (why.empty() ? "" : "; " + why));
                }
            }
        }
        // Counts clip instances over all layers of frame 1 whatever their names, so unnamed ones
        // count too.
        if (rule.contains("childClips")) {
            int n = 0;
            for (const Object* o : objectsAt(*s, 1))
                n += kindMatches(*o, "clip") ? 1 : 0;
            if (n < rule["childClips"].get<int>())
                diags_.error(at, "needs at least " + std::to_string(rule["childClips"].get<int>()) +
                                     " child clip(s) on frame 1 (instances of clip symbols); has " +
                                     std::to_string(n) + (why.empty() ? "" : " (" + why + ")"));
        }
        if (rule.contains("children"))
            for (const auto& e : parseEntries(rule["children"]))
                checkEntry(*s, 1, at, e, false, why);
        if (rule.contains("optionalChildren"))
            for (const auto& e : parseEntries(rule["optionalChildren"]))
                checkEntry(*s, 1, at, e, true, why);
        if (rule.contains("scenes")) {
            for (const auto& [scene, sceneRule] : rule["scenes"].items()) {
                // Entries of a scene are looked up on its absolute first frame, while messages
                // speak of frame 1 of the scene. If a scene begins at frame 21, the search is on
                // 21. The scene itself must exist even when its rule lists optional entries alone.
                const Scene* sc = s->scene(scene);
                if (!sc) {
                    diags_.error({s->file, s->name, ""},
                                 "timeline scene \"" + scene + "\" is missing (zv:scene)");
                    continue;
                }
                const Where w{s->file, s->name, "scene " + scene + ", frame 1"};
                if (sceneRule.contains("required"))
                    for (const auto& e : parseEntries(sceneRule["required"]))
                        checkEntry(*s, sc->first, w, e, false, "");
                if (sceneRule.contains("optional"))
                    for (const auto& e : parseEntries(sceneRule["optional"]))
                        checkEntry(*s, sc->first, w, e, true, "");
            }
        }
    }

    // Checks a family of symbols named by a prefix and a number, by collecting the numbers in use
    // and looking for the first gap. A symbol of the wrong kind is reported but its number still
    // counts, so it does not also show up as a gap.
    void checkSeries(const Json& rule) {
        const std::string prefix = rule.value("prefix", std::string());
        const std::string kind = rule.value("kind", std::string("any"));
        const int min = rule.value("min", 1);
        std::set<int> numbers;
        for (const auto& s : lib_.symbols) {
            // Only the prefix followed by a plain decimal number belongs to the series. With
            // prefix "hat", "hat2" counts, but "hat", "hat2b" and "hat02" do not; the leading-zero
            // test below leaves "hat0" in.
            if (!s.name.starts_with(prefix) || s.name.size() == prefix.size()) continue;
            const std::string rest = s.name.substr(prefix.size());
            if (!std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            if (rest.size() > 1 && rest[0] == '0') continue;
            numbers.insert(std::stoi(rest));
            const char* actual = s.kind == SymbolKind::Clip    ? "clip"
                                 : s.kind == SymbolKind::Image ? "image"
                                                               : "graphic";
            if (kind != "any" && kind != actual)
                diags_.error({s.file, s.name, ""}, "must be a" +
                                                       std::string(kind == "image" ? "n " : " ") +
                                                       kind + " symbol (zv:kind=\"" + kind + "\")");
        }
        // The set iterates in ascending order, so the n-th number must equal n. For 0, 1 and 3,
        // expect reaches 2 when n is 3, number 2 is reported, and the loop stops so that the later
        // numbers do not each raise an error.
        int expect = 0;
        for (int n : numbers) {
            if (n != expect) {
                diags_.error({reqFile_, prefix + std::to_string(expect), ""},
                             prefix + std::to_string(expect) + " is missing: the " + prefix +
                                 " series is numbered from 0 without gaps, and " + prefix +
                                 std::to_string(n) + " exists");
                break;
            }
            ++expect;
        }
        // Compares how many distinct numbers exist, not the highest one. With min left at 1, a
        // series with no symbols is an error even though the gap loop had nothing to visit.
        if (int(numbers.size()) < min)
            diags_.error({reqFile_, prefix + std::to_string(numbers.size()), ""},
                         "needs at least " + std::to_string(min) + " symbol(s) " + prefix + "0, " +
                             prefix + "1, ... (" + rule.value("why", std::string()) + ")");
    }

    // ---------------------------------------------------------------- dolls
    struct Part {
        const Object* object;
        const Symbol* parent;  // the clip it sits in
    };

    // Collects clip instances from frame 1 of the clip and of the clips nested in it, grouped by
    // instance name. Equal names from different places land in one list: a "hand" in each of two
    // arm clips gives a group of two, which is what "instances" is compared with.
    void walkTree(const Symbol& s, std::map<std::string, std::vector<Part>>& groups, int depth) {
        // Bounds the recursion, so clips that contain each other in a circle cannot make it run
        // without end.
        if (depth > 32) return;
        for (const Object* o : objectsAt(s, 1)) {
            if (o->kind != Object::Kind::Instance) continue;
            const Symbol* child = lib_.find(o->symbol);
            if (!child || child->kind != SymbolKind::Clip) continue;
            // A match prunes the instance together with everything inside it. The emptiness test
            // is needed because find("") succeeds on every name, so an empty setting would skip
            // all clips instead of none.
            if (!skipContaining_.empty() && o->name.find(skipContaining_) != std::string::npos)
                continue;
            groups[o->name].push_back({o, &s});
            walkTree(*child, groups, depth + 1);
        }
    }

    // Checks a doll in two stages: first its parts are grouped by name, then the rule's sections
    // look names up in those groups. Sections are independent, and a missing part does not stop
    // the others from being checked.
    void checkDoll(const std::string& name, const Json& rule) {
        const Symbol* doll = lib_.find(name);
        if (!doll) {
            diags_.error({reqFile_, name, ""}, "required doll clip \"" + name + "\" is missing");
            return;
        }
        const Where at{doll->file, doll->name, "frame 1"};
        // The default "tree" format searches nested clips; with another value, just the objects
        // placed directly in the doll are considered.
        const bool tree = rule.value("format", std::string("tree")) == "tree";
        std::map<std::string, std::vector<Part>> groups;
        if (tree) {
            walkTree(*doll, groups, 0);
        } else {
            // This form takes named objects of every kind, not clips alone, and does not apply the
            // skip text. That is why the category check below has to test the kind again.
            for (const Object* o : objectsAt(*doll, 1))
                if (!o->name.empty()) groups[o->name].push_back({o, doll});
        }
        if (rule.contains("directChildren")) {
            for (const auto& c : rule["directChildren"]) {
                const std::string n = c.get<std::string>();
                // Searches the doll itself rather than the groups, which in tree format would also
                // accept a clip of that name placed deeper.
                const Object* o = findNamed(*doll, 1, {n});
                if (!o)
                    diags_.error(at, "missing \"" + n +
                                         "\" (an instance of a clip symbol) directly in the doll");
                else if (!kindMatches(*o, "clip"))
                    diags_.error(at, "\"" + n + "\" must be an instance of a clip symbol, but is " +
                                         kindOf(*o));
            }
        }
        const std::string how =
            tree ? "at any depth of the doll, inside clips whose names do not contain \"" +
                       skipContaining_ + "\""
                 : "directly in the doll";
        if (rule.contains("categories")) {
            for (const auto& [cat, categoryRule] : rule["categories"].items()) {
                auto it = groups.find(cat);
                if (it == groups.end()) {
                    diags_.error(
                        at, "category \"" + cat +
                                "\" has no part clip: an instance of a clip symbol named \"" + cat +
                                "\", " + how);
                    continue;
                }
                const auto& parts = it->second;
                const int instances = categoryRule.value("instances", 1);
                // Too few parts is reported, but those that exist are still examined below.
                if (int(parts.size()) < instances)
                    diags_.error(at, "category \"" + cat + "\" needs " + std::to_string(instances) +
                                         " part clips named \"" + cat + "\"; found " +
                                         std::to_string(parts.size()));
                // Several instances may share one symbol; the set makes sure its labels and frames
                // are checked once instead of once per instance.
                std::set<const Symbol*> symbols;
                for (const auto& p : parts) {
                    if (!kindMatches(*p.object, "clip")) {
                        diags_.error({p.parent->file, p.parent->name, "frame 1"},
                                     "part \"" + cat +
                                         "\" must be an instance of a clip symbol, but is " +
                                         kindOf(*p.object));
                        continue;
                    }
                    symbols.insert(lib_.find(p.object->symbol));
                    if (categoryRule.value("extraOut", false) && p.parent == doll)
                        diags_.error({p.parent->file, p.parent->name, "frame 1"},
                                     "part \"" + cat +
                                         "\" shows its thumbnails from its parent clip, so it must "
                                         "sit in a clip of "
                                         "its own (with " +
                                         cat + "_thumb_base and " + cat +
                                         "_thumb_mask), not directly in the doll");
                }
                for (const Symbol* ps : symbols) {
                    checkItemLabels(*ps, cat, diags_);
                    if (categoryRule.contains("def")) {
                        // Frames count from 1, so the last valid default equals the frame count:
                        // in a clip of 4 frames, 4 passes and 5 is reported.
                        const int def = categoryRule["def"].get<int>();
                        if (def > ps->frames)
                            diags_.error({ps->file, ps->name, Where::frameText(def)},
                                         "the default frame " + std::to_string(def) +
                                             " of category \"" + cat +
                                             "\" does not exist: the clip has " +
                                             std::to_string(ps->frames) + " frames");
                    }
                    // A category without items is only a warning, so it adds no error for the
                    // build to stop on.
                    if (!hasItems(*ps))
                        diags_.warning({ps->file, ps->name, ""},
                                       "category \"" + cat + "\" offers no item (no item label)");
                }
                // A back part is optional, found by the category name plus the suffix ("hair" and
                // "hair_back" by default). Without a valid part clip there is no frame count to
                // compare with, and begin() of an empty set must not be dereferenced. A back with
                // more frames than its part is accepted: 12 against 10 passes, 8 against 10 does
                // not.
                if (auto back = groups.find(cat + backSuffix_);
                    back != groups.end() && !symbols.empty()) {
                    const int need = (*symbols.begin())->frames;
                    for (const auto& p : back->second) {
                        const Symbol* bs = lib_.find(p.object->symbol);
                        if (bs && bs->kind == SymbolKind::Clip && bs->frames < need)
                            diags_.error({bs->file, bs->name, ""},
                                         "back part \"" + cat + backSuffix_ + "\" has " +
                                             std::to_string(bs->frames) + " frames; its part \"" +
                                             cat + "\" has " + std::to_string(need) +
                                             " and the back follows it frame by frame");
                    }
                }
            }
        }
        if (rule.contains("parts")) {
            for (const auto& [part, pspec] : rule["parts"].items()) {
                auto it = groups.find(part);
                const std::string why = pspec.value("why", std::string());
                if (it == groups.end()) {
                    diags_.error(at, "missing \"" + part + "\" (an instance of a clip symbol) " +
                                         how + (why.empty() ? "" : "; " + why));
                    continue;
                }
                // Without "minFrames", the presence of the part is all that is asked.
                if (!pspec.contains("minFrames")) continue;
                const int need = pspec["minFrames"].get<int>();
                for (const auto& p : it->second) {
                    const Symbol* ps = lib_.find(p.object->symbol);
                    if (ps && ps->frames < need)
                        diags_.error({ps->file, ps->name, Where::frameText(need)},
                                     "frame " + std::to_string(need) + " of \"" + part +
                                         "\" does not exist: the clip has " +
                                         std::to_string(ps->frames) + " frames" +
                                         (why.empty() ? "" : " (" + why + ")"));
                }
            }
        }
    }

    // An item is a label other than "x" that does not begin with "#". "hat#ff0000" is therefore an
    // item, whereas "#ff0000" is just a further colour.
    static bool hasItems(const Symbol& s) {
        for (const auto& [f, l] : s.labels)
            if (l != "x" && !l.starts_with("#")) return true;
        return false;
    }
};

}  // namespace

// Checks the labels of one part clip in the order they are stored, which must be frame order,
// because a "#" label belongs to the item before it. For "hat#ff0000", "#00ff00", "cap",
// "#0000ff", the second label is fine and the fourth is an error, since "cap" carries no colour of
// its own.
void checkItemLabels(const Symbol& part, const std::string& category, Diagnostics& diags) {
    static const std::regex colour("^#[0-9a-fA-F]{6}$");
    const std::string* item = nullptr;
    for (const auto& [frame, label] : part.labels) {
        const Where at{part.file, part.name, Where::frameText(frame)};
        // An "x" label is skipped without ending the current item, so a colour label after it
        // still belongs to the item before the "x".
        if (label == "x") continue;
        if (label.starts_with("#")) {
            if (!item) {
                diags.error(at, "label \"" + label + "\" of category \"" + category +
                                    "\" comes before any item: a \"#\" label is a further colour "
                                    "of the item before it");
            } else if (item->find('#') == std::string::npos) {
                diags.error(at, "label \"" + label + "\" follows item \"" + *item +
                                    "\", whose label has no colour; give that item a colour (\"" +
                                    *item + "#rrggbb\") or make this label an item of its own");
            }
            // Tested apart from the position, so one label can be reported both for where it
            // stands and for how it is written.
            if (!std::regex_match(label, colour))
                diags.error(
                    at, "colour label \"" + label + "\" must be \"#\" and six hexadecimal digits");
            continue;
        }
        // Points at the string inside part.labels, not at a copy, so the labels must not change
        // during the loop.
        item = &label;
        // Matching from the first "#" to the end means nothing may follow the six digits:
        // "hat#ff0000" passes, while "hat#ff00" and "hat#ff0000#00ff00" do not.
        if (const auto hash = label.find('#'); hash != std::string::npos) {
            if (hash == 0 || !std::regex_match(label.substr(hash), colour))
                diags.error(at, "item label \"" + label +
                                    "\": the colour after \"#\" must be six hexadecimal digits");
        }
    }
}

// Opens the list at requirementsPath but names it as display in messages. A list that cannot be
// opened is an error rather than a reason to skip the checks.
void checkRequirements(const Library& library, const std::string& requirementsPath,
                       const std::string& display, Diagnostics& diags) {
    std::ifstream in(requirementsPath);
    if (!in) {
        diags.error({display, "", ""}, "cannot read the list of required names");
        return;
    }
    Json req;
    // Covers the checks as well as the parsing, since values of the wrong type and unknown sets
    // throw only when a rule is read. Problems reported before the exception stay in diags.
    try {
        req = Json::parse(in);
        Checker(library, display, diags).run(req);
    } catch (const std::exception& e) {
        diags.error({display, "", ""},
                    std::string("the list of required names is damaged: ") + e.what());
    }
}

}  // namespace artc
