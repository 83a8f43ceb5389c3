// The real, compiled art library holds every name the game relies on (assets/art/required.json),
// seen through the runtime: symbols by kind, scene instances and children on frame 1, the dolls'
// part clips, the backgrounds and the music.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "runtime/art/art_library.h"
#include "runtime/clip.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/text_field.h"

namespace {

using Json = nlohmann::json;

// One loaded library shared by the tests that call get(). Pages they decode or release stay that
// way for the next test, so a test that measures memory has to release the pages first.
struct RealArt {
    zr::Library library;
    std::shared_ptr<zr::ArtLibrary> art;
    Json required;

    RealArt() {
        // Echo goes off before the load, so whatever loading logs is not echoed. A failed load
        // leaves art null instead of throwing, which is why each test that uses this object
        // asserts art first.
        zr::Log::setEcho(false);
        art = zr::ArtLibrary::load(ZORVINE_ART_LIBRARY, library, {2.16, {}});
        std::ifstream in(ZORVINE_REQUIRED_NAMES);
        required = Json::parse(in);
    }
    // Built on the first call and kept until the process ends. If the required names cannot be
    // parsed, the constructor throws, the static stays unbuilt and the next call tries again.
    static RealArt& get() {
        static RealArt a;
        return a;
    }
};

// Keeps empty pieces and returns at least one: "a|b" gives "a" and "b", "a/" gives "a" and "", and
// "" gives one empty string. checkLookup relies on this to take at least one step.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1)
        out.push_back(s.substr(start, at - start));
    out.push_back(s.substr(start));
    return out;
}

// One looked-up object: "a/b|c:kind" or {"name"/"path", "kind", "symbol", "children"}.
struct Lookup {
    std::string where;  // for messages
    // Steps are parted by '/', and each step may list alternatives parted by '|'.
    std::string path;
    // Only "clip" and "text" are tested by checkLookup; another value, such as "any", asks just
    // that the object exists.
    std::string kind = "any";
    std::string symbol;
    // Forgives absence only. An optional object that is present must still have the right kind,
    // symbol and children.
    bool optional = false;
    std::vector<Lookup> children;
};

// Flattens one JSON list into lookups. An entry "@name" is replaced in place by the entries of
// that set, which may name further sets, so sets must not refer to each other in a circle.
std::vector<Lookup> lookups(const Json& list, const Json& sets, const std::string& where,
                            bool optional) {
    std::vector<Lookup> out;
    for (const auto& j : list) {
        if (j.is_string() && j.get<std::string>()[0] == '@') {
            auto more = lookups(sets[j.get<std::string>().substr(1)], sets, where, optional);
            out.insert(out.end(), more.begin(), more.end());
            continue;
        }
        Lookup l;
        l.where = where;
        l.optional = optional;
        // In an object entry "path" wins over "name" when both are given.
        l.path =
            j.is_string() ? j.get<std::string>() : j.value("path", j.value("name", std::string()));
        if (j.is_object()) {
            l.kind = j.value("kind", l.kind);
            l.symbol = j.value("symbol", std::string());
            // Children are required even under an optional parent: they are checked only once the
            // parent has been found.
            if (j.contains("children"))
                l.children = lookups(j["children"], sets, where + " > " + l.path, false);
        }
        // Runs for strings and objects alike, so a suffix overrides an explicit "kind".
        // "a/b|c:clip" becomes path "a/b|c" with kind "clip".
        if (auto colon = l.path.rfind(':'); colon != std::string::npos) {
            l.kind = l.path.substr(colon + 1);
            l.path = l.path.substr(0, colon);
        }
        out.push_back(std::move(l));
    }
    return out;
}

// Tries the alternatives in the order written and returns the first that exists. A parent that is
// not a container has no children, so a path leading through one counts as missing.
std::shared_ptr<zr::DisplayObject> childOf(const zr::DisplayObject& parent,
                                           const std::string& names) {
    auto* c = dynamic_cast<const zr::Container*>(&parent);
    if (!c) return nullptr;
    for (const auto& n : split(names, '|'))
        if (auto o = c->childByName(n)) return o;
    return nullptr;
}

// Walks the path one step at a time from the given object, then checks what it found and repeats
// for the children, whose paths start at that object.
void checkLookup(const zr::DisplayObject& from, const Lookup& l) {
    std::shared_ptr<zr::DisplayObject> o;
    // A plain pointer, because the starting object comes by reference. From the first step on, o
    // keeps the object it points to alive.
    const zr::DisplayObject* at = &from;
    for (const auto& seg : split(l.path, '/')) {
        o = childOf(*at, seg);
        if (!o) break;
        at = o.get();
    }
    // A missing object is a non-fatal failure, so the remaining lookups still run and one test run
    // reports all the gaps of a symbol.
    if (!o) {
        EXPECT_TRUE(l.optional) << l.where << ": no " << l.path;
        return;
    }
    if (l.kind == "clip") {
        EXPECT_TRUE(std::dynamic_pointer_cast<zr::Clip>(o))
            << l.where << ": " << l.path << " is not a clip";
    }
    if (l.kind == "text") {
        EXPECT_TRUE(std::dynamic_pointer_cast<zr::TextField>(o))
            << l.where << ": " << l.path << " is not a text field";
    }
    if (!l.symbol.empty()) {
        EXPECT_EQ(o->className(), l.symbol) << l.where << ": " << l.path;
    }
    for (const auto& c : l.children)
        checkLookup(*o, c);
}

TEST(RealArtLibrary, LoadsAtThePhoneScale) {
    auto& a = RealArt::get();
    ASSERT_TRUE(a.art) << "build the zorvine_assets target first: " << ZORVINE_ART_LIBRARY;
    // The load asked for a content scale of 2.16; the atlas picked for it must be the 2x one.
    EXPECT_EQ(a.art->scale(), 2);
}

// The game reads the packed pages; the frames must be those the PNGs give.
TEST(RealArtLibrary, PackedPagesHoldThePngPixels) {
    for (double contentScale : {1.0, 2.16}) {
        // Each load fills a library of its own, so the packed and the PNG symbols never mix.
        zr::Library fastLibrary, pngLibrary;
        zr::ArtLoadOptions fast{contentScale, {}}, png{contentScale, {}};
        png.packedPages = false;
        auto a = zr::ArtLibrary::load(ZORVINE_ART_LIBRARY, fastLibrary, fast);
        auto b = zr::ArtLibrary::load(ZORVINE_ART_LIBRARY, pngLibrary, png);
        ASSERT_TRUE(a && b);
        // Drops what the loads logged, so the check after the loop sees only messages from reading
        // the pages.
        zr::Log::clear();
        for (std::size_t i = 0; i < a->pageCount(); ++i) {
            const auto& x = a->page(i)->pixels();
            ASSERT_TRUE(x) << "page " << i;
            const auto& y = b->page(i)->pixels();
            ASSERT_TRUE(y) << "page " << i;
            EXPECT_EQ(0, std::memcmp(x->data(), y->data(), y->byteSize()))
                << "page " << i << " at " << a->scale() << "x";
            // Both copies are let go before the next page, so the decoded pages of a whole atlas
            // do not pile up twice. x and y must not be used after this.
            a->page(i)->release();
            b->page(i)->release();
        }
        // Equal pixels alone would not prove that the packed copy was used, since a page taken
        // from its PNG would match as well; the log has to be free of such a message too.
        EXPECT_FALSE(zr::Log::contains("packed")) << "every packed page is read";
    }
}

TEST(RealArtLibrary, HoldsEveryRequiredSymbolAndChild) {
    auto& a = RealArt::get();
    ASSERT_TRUE(a.art);
    const Json& sets = a.required["sets"];
    for (const auto& [name, rule] : a.required["symbols"].items()) {
        SCOPED_TRACE(name);
        auto symbol = a.library.find(name);
        ASSERT_TRUE(symbol) << "symbol " << name;
        const std::string kind = rule.value("kind", std::string("any"));
        if (kind == "clip") {
            EXPECT_TRUE(std::dynamic_pointer_cast<const zr::ClipSymbol>(symbol));
        }
        if (kind == "image") {
            EXPECT_TRUE(std::dynamic_pointer_cast<const zr::ImageSymbol>(symbol));
        }
        auto instance = a.library.create(name);
        ASSERT_TRUE(instance);
        // The frame count is checked on clips only; for another kind of instance minFrames is
        // passed over without a failure.
        if (auto clip = std::dynamic_pointer_cast<zr::Clip>(instance);
            clip && rule.contains("minFrames")) {
            EXPECT_GE(clip->totalFrames(), rule["minFrames"].get<int>());
        }
        for (const char* list : {"children", "optionalChildren"})
            if (rule.contains(list))
                for (const auto& l :
                     lookups(rule[list], sets, name, std::string(list) == "optionalChildren"))
                    checkLookup(*instance, l);
        if (!rule.contains("scenes")) continue;
        auto doc = std::dynamic_pointer_cast<zr::Clip>(instance);
        ASSERT_TRUE(doc);
        for (const auto& [scene, sceneRule] : rule["scenes"].items()) {
            SCOPED_TRACE("scene " + scene);
            // Has to come before the lookups, which see just the children present on the current
            // frame, here frame 1 of the scene.
            doc->gotoAndStop(1, scene);
            ASSERT_EQ(doc->currentScene().name, scene);
            for (const char* list : {"required", "optional"})
                for (const auto& l : lookups(sceneRule[list], sets, name + " " + scene,
                                             std::string(list) == "optional"))
                    checkLookup(*doc, l);
        }
    }
}

TEST(RealArtLibrary, DollsHoldEveryCategoryWithItems) {
    auto& a = RealArt::get();
    ASSERT_TRUE(a.art);
    for (const auto& [doll, rule] : a.required["dolls"].items()) {
        SCOPED_TRACE(doll);
        auto mc = a.library.createAs<zr::Clip>(doll);
        ASSERT_TRUE(mc);
        // Clips by instance name, in the order the walk meets them. Asking for an unknown name
        // adds an empty group, so a missing category fails the size check instead of throwing.
        std::map<std::string, std::vector<std::shared_ptr<zr::Clip>>> groups;
        const bool tree = rule["format"] == "tree";
        // A std::function so that the lambda can call itself. In a tree doll it goes down into
        // each recorded clip; otherwise only the direct children count.
        std::function<void(const zr::Clip&)> walk = [&](const zr::Clip& c) {
            for (const auto& child : c.children()) {
                auto clip = std::dynamic_pointer_cast<zr::Clip>(child);
                // Skipping a thumbnail also skips everything inside it, as the walk below is not
                // reached.
                if (!clip || child->name().find("thumb_") != std::string::npos) continue;
                groups[child->name()].push_back(clip);
                if (tree) walk(*clip);
            }
        };
        walk(*mc);
        for (const auto& [cat, categoryRule] : rule["categories"].items()) {
            SCOPED_TRACE(cat);
            ASSERT_GE(groups[cat].size(), std::size_t(categoryRule.value("instances", 1)));
            const auto& part = groups[cat].front();
            // Labels "x" and those starting with '#' are not items: "x", "#a" and "red" count as
            // one.
            int items = 0;
            for (const auto& l : part->labels())
                items += l.name != "x" && l.name[0] != '#';
            EXPECT_GE(items, 1) << "a category offers items";
            // The default frame must exist: a "def" of 4 needs at least 4 frames.
            if (categoryRule.contains("def")) {
                EXPECT_GE(part->totalFrames(), categoryRule["def"].get<int>());
            }
        }
        if (rule.contains("parts"))
            for (const auto& [part, pspec] : rule["parts"].items()) {
                ASSERT_FALSE(groups[part].empty()) << part;
                if (pspec.contains("minFrames")) {
                    EXPECT_GE(groups[part].front()->totalFrames(), pspec["minFrames"].get<int>())
                        << part;
                }
            }
    }
}

TEST(RealArtLibrary, BackgroundsAndMusicArePresent) {
    auto& a = RealArt::get();
    ASSERT_TRUE(a.art);
    auto bg = zr::ArtLibrary::createBitmap(a.library, "bg0");
    ASSERT_TRUE(bg);
    // 640 is expected although the shared library is loaded at 2x, so the width is in art units,
    // not page pixels.
    EXPECT_DOUBLE_EQ(bg->width(), 640);
    for (const auto& s : a.required["sounds"]) {
        // A registered name and a file on disk are two separate checks: the library may know a
        // path whose file is gone.
        const std::string* path = a.library.assetPath(s.get<std::string>());
        ASSERT_TRUE(path) << s;
        EXPECT_TRUE(std::filesystem::exists(*path)) << *path;
    }
}

}  // namespace

namespace {

// What one screen costs in decoded atlas pages at the phone profile (1080 x 1920, 2x atlas):
// each timeline scene drawn with the dolls it can hold in their containers, from a state where
// no page is decoded. The game keeps only the current screen's pages (plus a dialog's), so this
// is what must fit, beside the frame buffer and the compositor's caches, in the 150 MB budget.
TEST(RealArtLibrary, EveryScreenFitsThePhoneMemoryBudget) {
    auto& a = RealArt::get();
    ASSERT_TRUE(a.art);
    // 110 x 1,048,576 = 115,343,360 bytes, which leaves 40 MB of the 150 for the rest.
    constexpr std::size_t kPageBudget = 110u << 20;
    auto doc = a.library.createAs<zr::Clip>("document");
    ASSERT_TRUE(doc);
    auto frame = zr::PixelBuffer::create(1080, 1920);
    const zr::Matrix toPhone = zr::Matrix::scaling(2.0, 2.0);
    for (const auto& scene : doc->scenes()) {
        SCOPED_TRACE(scene.name);
        // Without this, pages decoded by an earlier scene or test would be counted against this
        // screen.
        for (std::size_t i = 0; i < a.art->pageCount(); ++i)
            a.art->page(i)->release();
        doc->gotoAndStop(1, scene.name);
        std::vector<std::shared_ptr<zr::Clip>> dolls;
        for (const auto& child : doc->children()) {
            auto holder = std::dynamic_pointer_cast<zr::Clip>(child);
            // rfind with position 0 is a prefix test. The doll is added to the holder, not to the
            // document, so the list being looped over does not change.
            if (!holder || child->name().rfind("container_doll", 0) != 0) continue;
            const char* which =
                child->name().find("doll1") != std::string::npos ? "Doll1" : "Doll0";
            auto doll = a.library.createAs<zr::Clip>(which);
            ASSERT_TRUE(doll);
            holder->addChild(doll);
            dolls.push_back(doll);
        }
        zr::draw(*frame, *doc, toPhone);
        // Read straight after the draw, which is what makes the pages load.
        const std::size_t bytes = a.art->loadedBytes();
        std::printf("screen %-14s %3zu pages, %6.1f MB\n", scene.name.c_str(), a.art->loadedPages(),
                    bytes / 1048576.0);
        EXPECT_LE(bytes, kPageBudget);
        // A holder that lives on into the next scene would otherwise carry this doll along and add
        // its pages to that screen's count.
        for (auto& d : dolls)
            d->removeFromParent();
    }
}

}  // namespace
