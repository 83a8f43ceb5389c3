/*
 * Lays parsed scenes end to end on one timeline and checks what refers across them.
 * resolveTimeline hands each scene to resolveScene, which works in frames counted within the
 * scene, and then shifts the keyframes to absolute frames and moves the layers into the symbol.
 * Labels and actions are gathered on the way and checked after the last scene, because an action
 * may name a label that comes later. Problems go to the shared Diagnostics and the work carries
 * on, so one run can report many of them.
 */
#include "timeline_resolver.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace artc {

// The match is exact, including case. The set is built once, on the first call.
bool isKnownEasing(const std::string& name) {
    static const std::set<std::string> names = {
        "none",        "linear", "regularIn", "regularOut", "regularInOut", "strongIn", "strongOut",
        "strongInOut", "backIn", "backOut",   "backInOut",  "elasticOut",   "bounceOut"};
    return names.count(name) > 0;
}

namespace {

// Holds references to the symbol and diagnostics, so it must not outlive either; it is built on
// the spot wherever a message needs a place.
struct SceneContext {
    Symbol& symbol;
    Diagnostics& diags;
    std::string sceneName;

    // The frame is counted within the scene. Passing 0 leaves the frame out, for messages about a
    // scene as a whole.
    Where at(int frame) const {
        std::string f = sceneName.empty() ? "" : "scene " + sceneName + ", ";
        f += frame > 0 ? Where::frameText(frame) : "";
        return {symbol.file, symbol.name, f};
    }
};

// Parses "stop;gotoAndPlay(3);removeSelf".
std::vector<Action> parseActions(const std::string& text, const SceneContext& sc, int frame) {
    // A part that can't be read is reported and skipped, while the parts around it are still
    // returned. Empty parts, as after a trailing ';', are skipped without a message.
    std::vector<Action> out;
    for (const auto& part : split(text, ';')) {
        if (part.empty()) continue;
        Action a;
        const std::size_t open = part.find('(');
        if (open == std::string::npos) {
            a.op = part;
            if (a.op != "stop" && a.op != "play" && a.op != "stopAll" && a.op != "removeSelf") {
                sc.diags.error(sc.at(frame), "unknown frame action \"" + part +
                                                 "\" (stop, play, stopAll, removeSelf, "
                                                 "gotoAndStop(...), gotoAndPlay(...))");
                continue;
            }
            out.push_back(a);
            continue;
        }
        a.op = std::string(trim(std::string_view(part).substr(0, open)));
        if ((a.op != "gotoAndStop" && a.op != "gotoAndPlay") || part.back() != ')') {
            sc.diags.error(sc.at(frame), "unknown frame action \"" + part + "\"");
            continue;
        }
        // The length leaves out everything up to the opening bracket and the closing one: in
        // "gotoAndPlay(3)" the size is 14 and open is 11, which leaves one character.
        std::string arg(trim(std::string_view(part).substr(open + 1, part.size() - open - 2)));
        if (arg.size() >= 2 && (arg.front() == '"' || arg.front() == '\'') &&
            arg.back() == arg.front())
            arg = arg.substr(1, arg.size() - 2);
        if (arg.empty()) {
            sc.diags.error(sc.at(frame), "frame action \"" + part + "\" names no frame or label");
            continue;
        }
        // Quotes are already gone here, so an argument made only of digits is a frame number even
        // when it was quoted. Anything else, such as "-3", is taken as a label.
        const bool numeric =
            std::all_of(arg.begin(), arg.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        if (numeric) {
            // Seven digits at most are converted, so stoi can't go out of the range of int and
            // throw.
            a.frame = std::stoi(arg.substr(0, 7));
            if (a.frame < 1) {
                sc.diags.error(sc.at(frame), "frame action \"" + part + "\": frames count from 1");
                continue;
            }
        } else {
            a.label = arg;
        }
        out.push_back(a);
    }
    return out;
}

// A keyframe covers a half-open range: frame 5 with duration 3 covers 5, 6 and 7. This relies on
// durations having been filled in, and on the layer and the argument counting frames from the same
// start.
const Keyframe* keyframeCovering(const Layer& layer, int frame) {
    for (const auto& k : layer.keyframes)
        if (frame >= k.frame && frame < k.frame + k.duration) return &k;
    return nullptr;
}

// Resolves one scene's layers in place (frames still counted within the scene); returns the
// scene's length.
int resolveScene(ParsedScene& ps, const SceneContext& sc) {
    // The passes below depend on their order: sorting comes before durations, which are measured
    // to the next keyframe; durations come before same-as, which looks up the keyframe covering a
    // frame; and identities come last, so that copied objects get theirs too.
    int length = 1;
    for (auto& layer : ps.layers) {
        // A stable sort keeps keyframes on the same frame in the order they were read. Sorting
        // also puts such duplicates side by side for the check below.
        std::stable_sort(layer.keyframes.begin(), layer.keyframes.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
        for (std::size_t i = 1; i < layer.keyframes.size(); ++i) {
            if (layer.keyframes[i].frame == layer.keyframes[i - 1].frame)
                sc.diags.error(sc.at(layer.keyframes[i].frame),
                               "layer \"" + layer.name + "\" has two keyframes at this frame");
        }
        // The last frame used is start plus duration minus one: a keyframe at 5 lasting 10 frames
        // reaches 14. Without an explicit duration it counts as a single frame here. An empty
        // scene keeps length 1.
        for (const auto& k : layer.keyframes)
            length = std::max(length, k.frame + (k.explicitDuration ? k.duration : 1) - 1);
    }
    if (ps.framesAttr > 0) {
        for (const auto& layer : ps.layers)
            for (const auto& k : layer.keyframes)
                if (k.frame > ps.framesAttr)
                    sc.diags.error(sc.at(k.frame),
                                   "keyframe after the end of the timeline (zv:frames=\"" +
                                       std::to_string(ps.framesAttr) + "\")");
        // A declared length wins over the measured one, whether it is longer or shorter.
        length = ps.framesAttr;
    }

    for (auto& layer : ps.layers) {
        auto& ks = layer.keyframes;
        for (std::size_t i = 0; i < ks.size(); ++i) {
            // The limit is the first frame the keyframe may not cover: the next keyframe's start
            // or, for the last one, the frame after the scene. Keyframes at 1 and 11 give the
            // first a duration of 10.
            const int limit = i + 1 < ks.size() ? ks[i + 1].frame : length + 1;
            if (!ks[i].explicitDuration) {
                // At least one frame is kept, since the difference is 0 for two keyframes on one
                // frame and can be negative for one that starts after the declared end.
                ks[i].duration = std::max(1, limit - ks[i].frame);
            } else if (ks[i].frame + ks[i].duration > limit) {
                // Running into the next keyframe is an error, but a last keyframe that outlasts
                // the scene is just cut to fit.
                if (i + 1 < ks.size())
                    sc.diags.error(sc.at(ks[i].frame),
                                   "keyframe lasts " + std::to_string(ks[i].duration) +
                                       " frames and runs into the keyframe at frame " +
                                       std::to_string(ks[i + 1].frame) + " of layer \"" +
                                       layer.name + "\"");
                ks[i].duration = std::max(1, limit - ks[i].frame);
            }
        }
    }

    // same-as: a keyframe shows what another frame of its layer shows, retinted when it has its
    // own zv:multiply; its own content goes on top.
    for (auto& layer : ps.layers) {
        std::map<int, int> state;  // keyframe index -> 0 unvisited, 1 in progress, 2 done
        // Follows references depth first, so a source is complete before it is copied; with 9 same
        // as 5 and 5 same as 1, frame 9 also gets what 5 took from 1. The keyframes vector doesn't
        // change size meanwhile, so k and src stay valid across the recursion.
        std::function<void(std::size_t)> resolve = [&](std::size_t i) {
            Keyframe& k = layer.keyframes[i];
            if (state[int(i)] == 2) return;
            // Meeting a keyframe still in progress means the references form a loop. Clearing
            // sameAs breaks it, and the recursion ends with whatever objects are there.
            if (state[int(i)] == 1) {
                sc.diags.error(sc.at(k.frame), "zv:same-as frames refer to each other in a loop");
                k.sameAs = 0;
                return;
            }
            state[int(i)] = 1;
            if (k.sameAs > 0) {
                const Keyframe* src = keyframeCovering(layer, k.sameAs);
                if (!src) {
                    sc.diags.error(sc.at(k.frame), "zv:same-as=\"" + std::to_string(k.sameAs) +
                                                       "\": layer \"" + layer.name +
                                                       "\" shows nothing on that frame");
                } else if (src == &k) {
                    sc.diags.error(sc.at(k.frame), "zv:same-as names the keyframe itself");
                } else {
                    resolve(std::size_t(src - layer.keyframes.data()));
                    // The source's objects are copied, so retinting them here leaves the source as
                    // it was. They go before the keyframe's own objects, which therefore stay on
                    // top.
                    std::vector<Object> objs = src->objects;
                    if (k.hasMultiply)
                        for (auto& o : objs)
                            if (o.kind == Object::Kind::Drawing) o.color = kIdentityColor;
                    objs.insert(objs.end(), k.objects.begin(), k.objects.end());
                    k.objects = std::move(objs);
                }
            }
            if (k.hasMultiply) {
                for (auto& o : k.objects) {
                    if (o.kind != Object::Kind::Drawing) continue;
                    // The packed 0xRRGGBB value becomes three factors from 0 to 1: 0xff8000 gives
                    // 1, about 0.502 and 0.
                    o.color = {double(k.multiply >> 16 & 255) / 255.0,
                               double(k.multiply >> 8 & 255) / 255.0,
                               double(k.multiply & 255) / 255.0,
                               1,
                               0,
                               0,
                               0,
                               0};
                }
            }
            state[int(i)] = 2;
        };
        for (std::size_t i = 0; i < layer.keyframes.size(); ++i)
            resolve(i);
    }

    // Identities: the same key on the next keyframe of the layer is the same instance.
    for (auto& layer : ps.layers) {
        // The map spans the whole layer, so a key that vanishes and returns on a later keyframe
        // gets its old number back. Numbers start again at 1 on each layer.
        std::map<std::string, std::uint32_t> ids;
        for (auto& k : layer.keyframes) {
            std::set<std::string> used;
            std::map<std::string, int> drawingSeen;
            int position = 0;
            for (auto& o : k.objects) {
                std::string key;
                if (o.kind == Object::Kind::Drawing) {
                    // Drawings are told apart by their number and how often it has occurred on
                    // this keyframe: the second use of drawing 5 is "~d5#1". Objects of other
                    // kinds in between don't disturb the count.
                    key = "~d" + std::to_string(o.drawing) + "#" +
                          std::to_string(drawingSeen[std::to_string(o.drawing)]++);
                } else if (!o.idKey.empty()) {
                    key = "id:" + o.idKey;
                    if (used.count(key))
                        sc.diags.error(sc.at(k.frame),
                                       "zv:id \"" + o.idKey + "\" is used twice on this keyframe");
                } else if (!o.name.empty()) {
                    key = "name:" + o.name;
                    // Unlike a repeated zv:id, a repeated name is no error: the second "star" gets
                    // the key "name:star#2", the third "name:star#3".
                    for (int n = 2; used.count(key); ++n)
                        key = "name:" + o.name + "#" + std::to_string(n);
                } else {
                    // Only objects with neither id nor name advance the position, so adding a
                    // named one doesn't shift the keys of the rest.
                    key = "pos:" + std::to_string(position++);
                }
                used.insert(key);
                // From here idKey holds the prefixed key instead of the text that was read. The
                // prefixes keep an id, a name and a position with the same text apart.
                o.idKey = key;
                auto [it, fresh] = ids.emplace(key, std::uint32_t(ids.size() + 1));
                o.id = it->second;
            }
        }
        for (std::size_t i = 0; i < layer.keyframes.size(); ++i) {
            const auto& k = layer.keyframes[i];
            if (k.motion.empty() || k.motion == "none") continue;
            // Motion needs a keyframe that starts exactly where this one ends: frame 1 with
            // duration 10 needs one at 11. A gap, or being last, earns the warning.
            const bool adjacent = i + 1 < layer.keyframes.size() &&
                                  layer.keyframes[i + 1].frame == k.frame + k.duration;
            if (!adjacent)
                sc.diags.warning(sc.at(k.frame),
                                 "zv:motion has no effect: no keyframe follows right after this "
                                 "one on layer \"" +
                                     layer.name + "\"");
        }
    }
    return length;
}

}  // namespace

// The scenes are taken by value because their layers are changed in place and then moved into the
// symbol. Earlier layers, labels, actions and scenes of the symbol are discarded first.
void resolveTimeline(Symbol& symbol, std::vector<ParsedScene> scenes, Diagnostics& diags) {
    symbol.layers.clear();
    symbol.labels.clear();
    symbol.actions.clear();
    symbol.scenes.clear();
    // Actions wait here with their scene's place and length until the labels of all scenes are
    // known.
    struct PendingActions {
        int absolute;
        int sceneFirst, sceneLength;
        std::string scene;
        std::vector<Action> list;
    };
    std::vector<PendingActions> pending;
    std::set<std::string> sceneNames;

    int first = 1;
    for (auto& ps : scenes) {
        SceneContext sc{symbol, diags, ps.name};
        if (!ps.name.empty() && !sceneNames.insert(ps.name).second)
            diags.error(sc.at(0), "timeline scene \"" + ps.name + "\" appears twice");
        const int length = resolveScene(ps, sc);
        for (auto& layer : ps.layers) {
            for (auto& k : layer.keyframes) {
                const int rel = k.frame;
                // Frame 5 of a scene that starts at 21 becomes 25. The relative number is kept in
                // rel because messages count within the scene.
                k.frame = first + rel - 1;
                k.sceneFirst = first;
                if (!k.label.empty()) symbol.labels.emplace_back(k.frame, k.label);
                if (!k.actionsText.empty()) {
                    k.actions = parseActions(k.actionsText, sc, rel);
                    if (!k.actions.empty())
                        pending.push_back({k.frame, first, length, ps.name, k.actions});
                }
            }
            symbol.layers.push_back(std::move(layer));
        }
        // Only named scenes are recorded, so a clip without scenes leaves the list empty and its
        // messages use absolute frames. The next scene begins right after this one: lengths 20 and
        // 30 start at 1 and 21 and give 50 frames in all.
        if (!ps.name.empty()) symbol.scenes.push_back({ps.name, first, length});
        first += length;
    }
    symbol.frames = first - 1;

    // Labels were collected layer by layer, so they need sorting by frame. After that, seen holds
    // the earliest frame of each label and a duplicate is reported at the later one.
    std::stable_sort(symbol.labels.begin(), symbol.labels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::map<std::string, int> seen;
    for (const auto& [frame, name] : symbol.labels) {
        auto [it, fresh] = seen.emplace(name, frame);
        // A colour label ("#rrggbb") names the colour of a variant of the item before it, not a
        // place to go to; two items may well come in the same colour.
        if (!fresh && !name.starts_with("#")) {
            const Scene* sc = nullptr;
            for (const auto& s : symbol.scenes)
                if (frame >= s.first && frame < s.first + s.frames) sc = &s;
            SceneContext ctx{symbol, diags, sc ? sc->name : ""};
            // Turns the absolute frame back into one within the scene: 25 in a scene that starts
            // at 21 is 25 - 20 = 5.
            diags.error(ctx.at(frame - (sc ? sc->first - 1 : 0)),
                        "duplicate label \"" + name + "\" (also on frame " +
                            std::to_string(it->second) + ")");
        }
    }

    // A mask is a sibling of the object it masks: a child of the same clip on any layer.
    for (const auto& layer : symbol.layers) {
        for (const auto& k : layer.keyframes) {
            for (const auto& o : k.objects) {
                if (o.mask.empty()) continue;
                // This has to wait until all layers are in the symbol, as the mask may be on a
                // later layer. The returned pointers refer to the symbol's own objects, so
                // comparing addresses keeps an object from being accepted as its own mask.
                const auto shown = objectsAt(symbol, k.frame);
                const bool found = std::any_of(shown.begin(), shown.end(), [&](const Object* m) {
                    return m != &o && m->name == o.mask;
                });
                if (!found) {
                    const Scene* sc = nullptr;
                    for (const auto& x : symbol.scenes)
                        if (k.frame >= x.first && k.frame < x.first + x.frames) sc = &x;
                    SceneContext ctx{symbol, diags, sc ? sc->name : ""};
                    diags.error(ctx.at(k.frame - (sc ? sc->first - 1 : 0)),
                                "zv:mask=\"" + o.mask +
                                    "\": the clip has no child of that name on this frame");
                }
            }
        }
    }

    for (auto& p : pending) {
        SceneContext sc{symbol, diags, p.scene};
        const int rel = p.absolute - p.sceneFirst + 1;
        for (const auto& a : p.list) {
            // Labels are looked up across the whole clip, while frame numbers below are held
            // against the length of the action's own scene.
            if (!a.label.empty() && !seen.count(a.label))
                diags.error(sc.at(rel),
                            "frame action " + a.op + "(" + a.label + "): no frame has that label");
            if (a.label.empty() && (a.op == "gotoAndStop" || a.op == "gotoAndPlay") &&
                a.frame > p.sceneLength)
                diags.error(sc.at(rel), "frame action " + a.op + "(" + std::to_string(a.frame) +
                                            "): the timeline has " + std::to_string(p.sceneLength) +
                                            " frames");
        }
        // Appending lets several layers put actions on the same frame; they line up in layer
        // order. Actions reported above are stored as well.
        auto& list = symbol.actions[p.absolute];
        list.insert(list.end(), p.list.begin(), p.list.end());
    }
}

// Objects come layer by layer, in each keyframe's own order, and a layer with no keyframe on this
// frame adds nothing. The frame is absolute. The pointers hold only while the symbol's layers and
// their objects stay unchanged.
std::vector<const Object*> objectsAt(const Symbol& symbol, int frame) {
    std::vector<const Object*> out;
    for (const auto& layer : symbol.layers) {
        if (const Keyframe* k = keyframeCovering(layer, frame))
            for (const auto& o : k->objects)
                out.push_back(&o);
    }
    return out;
}

}  // namespace artc
