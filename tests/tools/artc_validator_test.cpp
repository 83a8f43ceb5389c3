// The art compiler's checks: every kind of broken art stops the compile with a message that
// names the file, the symbol and the frame, and the sound art passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art/art_workspace.h"

namespace {

using zorvine::testing::ArtWorkspace;

// A small tree doll: Doll > body (a clip) > the part clip "bottom" (symbol skirts) and the
// animated part lips_cnt; labels and frame counts come from the case.
struct DollArt {
    // Entry i becomes frame i + 1, so these four make frames 1 to 4. "skirt" sits on frame 2, the
    // default that kDollRequired sets for "bottom"; a case that drops below two entries breaks
    // that rule as well.
    std::vector<std::string> bottomLabels = {"x", "skirt", "25$gold#ffcc00", "#00ff00"};
    // Exactly the minFrames that kDollRequired asks of lips_cnt, so any lower number fails the
    // check.
    int lipsFrames = 27;
    std::string extra;  // more SVG, for cases that need it

    // Builds the art as text without an <svg> root, so it goes through writeSvg and not write. The
    // extra text is appended after the closing tag of Doll, which makes its symbols siblings of
    // the doll and leaves the doll itself sound.
    std::string svg() const {
        std::string frames;
        for (std::size_t i = 0; i < bottomLabels.size(); ++i) {
            frames += "<g zv:frame=\"" + std::to_string(i + 1) + "\"";
            // An empty entry still makes a frame, only one without a zv:label.
            if (!bottomLabels[i].empty()) frames += " zv:label=\"" + bottomLabels[i] + "\"";
            // The width grows with the frame (10 on frame 1, 13 on frame 4), so no two frames hold
            // the same drawing.
            frames +=
                "><rect width=\"" + std::to_string(10 + i) + "\" height=\"10\" fill=\"#fff\"/></g>";
        }
        return "<g id=\"Doll\" zv:symbol=\"Doll\">"
               "  <g zv:symbol=\"body\" zv:name=\"body_cnt\">"
               "    <g zv:symbol=\"skirts\" zv:name=\"bottom\" zv:kind=\"clip\">" +
               frames +
               "</g>"
               "    <g zv:symbol=\"lips\" zv:name=\"lips_cnt\" zv:kind=\"clip\" zv:frames=\"" +
               std::to_string(lipsFrames) +
               "\"><circle r=\"4\"/></g>"
               "  </g>"
               "</g>" +
               extra;
    }
};

// The rules the default DollArt just meets: "bottom" needs a frame 2 and lips_cnt needs 27 frames.
// Changing a number here means changing DollArt and the messages that quote it.
const char* kDollRequired = R"({
  "dolls": {"Doll": {"format": "tree", "directChildren": ["body_cnt"],
                     "categories": {"bottom": {"def": 2}},
                     "parts": {"lips_cnt": {"minFrames": 27}}}}
})";

// One way to fail: the art, the list it is checked against and the message it must give. Either
// side may be the broken one; some cases keep the doll sound and only ask for something it lacks.
struct BrokenCase {
    const char* what;
    DollArt art;
    std::string required;
    std::string expected;  // the start of one message, "file: symbol: frame: ..."
};

std::vector<BrokenCase> brokenCases() {
    std::vector<BrokenCase> cases;
    // The edit parameter is auto because each lambda passed in has its own type. A case that gives
    // no list of its own is checked against kDollRequired.
    auto add = [&](const char* what, auto edit, std::string expected,
                   std::string required = kDollRequired) {
        // Each case starts from a fresh sound doll, so an edit can't leak into the next case and
        // the message can be traced to that edit alone.
        DollArt a;
        edit(a);
        cases.push_back({what, a, std::move(required), std::move(expected)});
    };
    // A label that begins with "#" is only a colour and belongs to the item before it; on frame 1
    // there is none. The second entry keeps default frame 2 in place.
    add(
        "colour label before any item",
        [](DollArt& a) {
            a.bottomLabels = {"#ff0000", "skirt"};
        },
        "art/doll.svg: skirts: frame 1: label \"#ff0000\" of category \"bottom\" comes before any "
        "item");
    // A bare colour may follow only an item that names its own colour, as "25$gold#ffcc00" does.
    // Here "skirt" has none, so the fault is reported on frame 3, where the colour stands, not on
    // the item.
    add(
        "colour label after an item without colour",
        [](DollArt& a) {
            a.bottomLabels = {"x", "skirt", "#00ff00"};
        },
        "art/doll.svg: skirts: frame 3: label \"#00ff00\" follows item \"skirt\", whose label has "
        "no colour");
    // The length is right and only the letters "zz" are wrong. "dots#101010" carries a colour, so
    // the rule of the case above is not the one that fails.
    add(
        "colour label that is not six hex digits",
        [](DollArt& a) {
            a.bottomLabels = {"x", "dots#101010", "#12zz45"};
        },
        "art/doll.svg: skirts: frame 3: colour label \"#12zz45\" must be \"#\" and six hexadecimal "
        "digits");
    // One label makes one frame, so "def": 2 points past the end. The message gives the frame that
    // was wanted, not one that exists.
    add(
        "default frame missing", [](DollArt& a) { a.bottomLabels = {"skirt"}; },
        "art/doll.svg: skirts: frame 2: the default frame 2 of category \"bottom\" does not exist");
    // 20 frames against a minFrames of 27: again the frame in the message is the wanted one, 27.
    add(
        "animation end frame missing", [](DollArt& a) { a.lipsFrames = 20; },
        "art/doll.svg: lips: frame 27: frame 27 of \"lips_cnt\" does not exist: the clip has 20 "
        "frames");
    // The later frame is reported, and the earlier one is given in brackets.
    add(
        "duplicate label",
        [](DollArt& a) {
            a.bottomLabels = {"x", "skirt", "skirt"};
        },
        "art/doll.svg: skirts: frame 3: duplicate label \"skirt\" (also on frame 2)");
    add(
        "instance of an unknown symbol",
        [](DollArt& a) {
            a.extra = "<g zv:symbol=\"holder\"><use href=\"#nothing\" zv:name=\"n\"/></g>";
        },
        "art/doll.svg: holder: frame 1: instance of unknown symbol \"nothing\"");
    // The doll is untouched. No art file can be blamed for a symbol that is nowhere, so the
    // message is filed under required.json with "-" for the frame.
    add(
        "required symbol missing", [](DollArt&) {},
        "required.json: curtain: -: required symbol \"curtain\" is missing",
        R"({"symbols": {"curtain": {"kind": "clip"}}})");
    // The doll has a part named "bottom" but none named "top", so asking for that category is
    // enough to fail.
    add(
        "category without its part clip", [](DollArt&) {},
        "art/doll.svg: Doll: frame 1: category \"top\" has no part clip",
        R"({"dolls": {"Doll": {"format": "tree", "categories": {"top": {}}}}})");
    // "btn_close:clip" is a child's name and the kind it must have. The child exists, but its
    // symbol "flat" has no zv:kind and counts as graphic. "flat" is also defined after its use, so
    // the kind can't be settled while reading "dlg".
    add(
        "required child of the wrong kind",
        [](DollArt& a) {
            a.extra =
                "<g zv:symbol=\"dlg\" zv:kind=\"clip\"><use href=\"#flat\" "
                "zv:name=\"btn_close\"/></g>"
                "<g zv:symbol=\"flat\"><rect width=\"5\" height=\"5\"/></g>";
        },
        "art/doll.svg: dlg: frame 1: \"btn_close\" must be an instance of a clip symbol, but is an "
        "instance of graphic symbol \"flat\"",
        R"({"symbols": {"dlg": {"kind": "clip", "children": ["btn_close:clip"]}}})");
    // "other" is an instance of a clip, so only the name is wrong. The place in the message is the
    // scene and the frame within it.
    add(
        "scene instance missing",
        [](DollArt& a) {
            a.extra =
                "<g zv:symbol=\"document\"><g zv:scene=\"menu\"><use href=\"#skirts\" "
                "zv:name=\"other\"/></g></g>";
        },
        "art/doll.svg: document: scene menu, frame 1: missing \"_btn_show__posTR\" (an instance of "
        "a clip symbol)",
        R"({"symbols": {"document": {"kind": "clip", "scenes": {"menu": {"required": ["_btn_show__posTR:clip"]}}}}})");
    // The child's path is relative to the instance that holds it, and the message joins the two
    // with a slash. obj_above is present and nothing in the art hides it, so its visibility is
    // what fails.
    add(
        "a mark that must be placed hidden is shown",
        [](DollArt& a) {
            a.extra =
                "<g zv:symbol=\"document\"><g zv:scene=\"menu\"><g zv:symbol=\"pick\" "
                "zv:name=\"_btn_pick_0__posX\">"
                "<use href=\"#skirts\" zv:name=\"obj_above\"/></g></g></g>";
        },
        "art/doll.svg: document: scene menu, frame 1: \"_btn_pick_0__posX/obj_above\" must be "
        "placed hidden",
        R"({"symbols": {"document": {"scenes": {"menu": {"required": [
             {"name": "_btn_pick_0__posX", "kind": "clip", "children": [{"path": "obj_above", "visible": false}]}]}}}}})");
    add(
        "frame action without its label",
        [](DollArt& a) {
            a.extra =
                "<g zv:symbol=\"jump\"><g zv:frame=\"1\" "
                "zv:actions=\"gotoAndPlay(nowhere)\"><circle r=\"2\"/></g></g>";
        },
        "art/doll.svg: jump: frame 1: frame action gotoAndPlay(nowhere): no frame has that label");
    return cases;
}

TEST(ArtcValidator, SoundArtPasses) {
    ArtWorkspace ws;
    ws.writeSvg("doll.svg", DollArt{}.svg());
    artc::Diagnostics d;
    EXPECT_TRUE(ws.compile(d, kDollRequired, true));
    // Any message at all fails this test, not just an error, so sound art has to compile without a
    // word.
    for (const auto& x : d.all())
        ADD_FAILURE() << x.text();
}

TEST(ArtcValidator, EveryBrokenCaseIsCaughtWithItsMessage) {
    for (const auto& c : brokenCases()) {
        SCOPED_TRACE(c.what);
        // A new workspace for each case keeps the doll.svg of one case out of the next.
        ArtWorkspace ws;
        ws.writeSvg("doll.svg", c.art.svg());
        artc::Diagnostics d;
        EXPECT_FALSE(ws.compile(d, c.required, true));
        bool found = false;
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // entry must also be an error. Other messages beside it are accepted, since one fault may
        // cause several.
        for (const auto& x : d.all())
            found = found || (x.error && x.text().rfind(c.expected, 0) == 0);
        if (!found) {
            std::string all;
            for (const auto& x : d.all())
                all += "\n  " + x.text();
            ADD_FAILURE() << "expected a message starting\n  " << c.expected << "\ngot:" << all;
        }
    }
}

// "#00ff00" stands on frames 3 and 5 but belongs to "skirt" and then to "dress". A colour has to
// be unique only within its item, unlike the repeated "skirt" in the broken cases.
TEST(ArtcValidator, ColourLabelsMayRepeatAcrossItems) {
    ArtWorkspace ws;
    DollArt a;
    a.bottomLabels = {"x", "skirt#ff0000", "#00ff00", "dress#ff0000", "#00ff00"};
    ws.writeSvg("doll.svg", a.svg());
    artc::Diagnostics d;
    EXPECT_TRUE(ws.compile(d, kDollRequired, true));
    EXPECT_FALSE(d.hasErrors());
}

// Malformed attributes name what is wrong and where.
TEST(ArtcValidator, MalformedAttributesAreReported) {
    struct Case {
        const char* body;
        const char* expected;
    } cases[] = {
        {"<g zv:symbol=\"a\"><g zv:frame=\"zero\"/></g>",
         "art/a.svg: a: line 2: zv:frame \"zero\" is not a frame number"},
        {"<g zv:symbol=\"a\"><g zv:frame=\"1\" zv:duration=\"3\"><circle r=\"1\"/></g><g "
         "zv:frame=\"2\"><circle r=\"2\"/></g></g>",
         "art/a.svg: a: frame 1: keyframe lasts 3 frames and runs into the keyframe at frame 2"},
        {"<g zv:symbol=\"a\"><g zv:frame=\"1\" zv:motion=\"wobbly\"><circle r=\"1\"/></g></g>",
         "art/a.svg: a: frame 1: zv:motion \"wobbly\" is not a known easing"},
        {"<g zv:symbol=\"a\"><g zv:frame=\"2\" zv:same-as=\"5\"><circle r=\"1\"/></g></g>",
         "art/a.svg: a: frame 2: zv:same-as=\"5\": layer \"\" shows nothing on that frame"},
        {"<g zv:symbol=\"a\"><use href=\"#b\" zv:mask=\"m\"/></g><g zv:symbol=\"b\"><circle "
         "r=\"1\"/></g>",
         "art/a.svg: a: frame 1: zv:mask=\"m\": the clip has no child of that name on this frame"},
        {"<g zv:symbol=\"a\"><text zv:field=\"t\">hi</text></g>",
         "art/a.svg: a: frame 1: text field \"t\" needs zv:box"},
        {"<g zv:symbol=\"a\"><g zv:frame=\"1\" zv:actions=\"explode\"/></g>",
         "art/a.svg: a: frame 1: unknown frame action \"explode\""},
        {"<g zv:symbol=\"a\"/><g zv:symbol=\"a\"/>", "art/a.svg: a: line 2: symbol defined twice"},
        {"<g zv:symbol=\"a\"><g zv:layer=\"l\"><g><g zv:frame=\"1\"/></g></g></g>",
         "art/a.svg: a: frame 1: a keyframe (zv:frame) group must be a direct child"},
        {"<g zv:symbol=\"a\" zv:kind=\"image\"><use href=\"#b\"/></g><g zv:symbol=\"b\"><circle "
         "r=\"1\"/></g>",
         "art/a.svg: a: line 2: an image holds only drawing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ArtWorkspace ws;
        ws.writeSvg("a.svg", c.body);
        artc::Diagnostics d;
        EXPECT_FALSE(ws.compile(d, "", true));
        // The lambda runs only when the expectation fails, because gtest evaluates what is
        // streamed in only then.
        EXPECT_TRUE(d.contains(c.expected)) << [&] {
            std::string all;
            for (const auto& x : d.all())
                all += "\n  " + x.text();
            return all;
        }();
    }
}

TEST(ArtcValidator, DamagedInputsAreReportedNotCrashedOn) {
    struct Case {
        const char* file;
        const char* content;
        const char* expected;
    } cases[] = {
        {"art/bad.svg", "<svg xmlns:zv=\"urn:zorvine:art\"><g zv:symbol=\"a\">",
         "art/bad.svg: -: line 1: not well-formed XML"},
        {"art/bad.svg", "<html/>", "art/bad.svg: -: -: the root element is not <svg>"},
        {"required.json", "{ not json",
         "required.json: -: -: the list of required names is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ArtWorkspace ws;
        // A sound file lies beside the damaged one, so the failure can't come from an empty art
        // folder.
        ws.writeSvg("ok.svg", "<g zv:symbol=\"ok\"><circle r=\"3\"/></g>");
        // write stores the text as it is; these cases need whole files with a broken or wrong
        // root.
        ws.write(c.file, c.content);
        artc::Diagnostics d;
        auto o = ws.options();
        o.checkOnly = true;
        // Only the last case sets the path of the list itself; the two SVG cases keep what
        // options() gives.
        if (std::string(c.file) == "required.json")
            o.requiredPath = (ws.root() / "required.json").string();
        EXPECT_FALSE(artc::compileArt(o, d));
        EXPECT_TRUE(d.contains(c.expected)) << (d.all().empty() ? "" : d.all().front().text());
    }
}

// The tool itself: broken art makes it fail (so the build stops) with the message on stderr
// and no library left behind; sound art writes the library.
TEST(ArtcTool, StopsTheBuildOnBrokenArtAndWritesSoundArt) {
    const std::string tool = ARTC_TOOL;
    ASSERT_TRUE(std::filesystem::exists(tool));
    // Runs the tool from inside the workspace, so its messages carry relative paths such as
    // art/doll.svg. popen reads only stdout, hence the 2>&1. The result is the exit code, or -1 if
    // there was no normal exit, which neither block below accepts.
    auto run = [&](const ArtWorkspace& ws, std::string& output) {
        const std::string cmd = "cd '" + ws.root().string() + "' && '" + tool +
                                "' --art art --out out --required required.json 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        while (p && fgets(buf, sizeof buf, p))
            output += buf;
        // pclose waits for the command and yields its status, so it comes after the output is read
        // to its end.
        const int status = p ? pclose(p) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    {
        ArtWorkspace ws;
        DollArt a;
        a.bottomLabels = {"#ff0000", "skirt"};
        ws.writeSvg("doll.svg", a.svg());
        ws.write("required.json", kDollRequired);
        std::string out;
        EXPECT_EQ(run(ws, out), 1);
        EXPECT_NE(out.find("art/doll.svg: skirts: frame 1: label \"#ff0000\""), std::string::npos)
            << out;
        EXPECT_FALSE(std::filesystem::exists(ws.libraryPath()));
    }
    {
        // A separate workspace, so the library found at the end can only come from this run.
        ArtWorkspace ws;
        ws.writeSvg("doll.svg", DollArt{}.svg());
        ws.write("required.json", kDollRequired);
        std::string out;
        EXPECT_EQ(run(ws, out), 0) << out;
        EXPECT_TRUE(std::filesystem::exists(ws.libraryPath()));
    }
}

}  // namespace
