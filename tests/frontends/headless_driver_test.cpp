/*
 * Drives a small stage the way a script does and checks what the driver reports. Objects are found
 * by path, then tapped, dragged or pinched, and expectations are compared with the exact failure
 * text. World supplies the object tree and the hooks through which the driver asks for the scene
 * and settings. Time is virtual, so clock readings and frame counts are exact; only the network
 * test also measures wall time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>

#include "frontends/headless/driver.h"
#include "frontends/headless/object_path.h"
#include "runtime/log.h"
#include "runtime/shape.h"
#include "runtime/text_field.h"

namespace zf {
namespace {

using namespace zr;

// The container has no drawing, so it covers no area and cannot be tapped until a child such as
// square() gives it one.
std::shared_ptr<Container> named(const std::string& name, double x = 0, double y = 0) {
    auto c = Container::create();
    c->setName(name);
    c->setPosition(x, y);
    return c;
}

std::shared_ptr<Shape> square(double size) {
    auto s = Shape::create();
    s->editGraphics().fillRect({0, 0, size, size}, Color{1, 2, 3, 255});
    return s;
}

// menu ▸ {panel ▸ ok__posTL, ok (a second one, on top), label}
struct World {
    // Declared before the stage, which is built from it: members are set up in this order and
    // destroyed in reverse, so the clock outlives the stage.
    VirtualClock clock;
    std::shared_ptr<Stage> stage = Stage::create(640, 960, clock);
    std::shared_ptr<Container> menu = named("menu");
    std::shared_ptr<Container> panel = named("panel", 100, 100);
    std::shared_ptr<Container> nestedOk = named("ok__posTL", 10, 10);
    std::shared_ptr<Container> topOk = named("ok", 400, 400);
    std::shared_ptr<TextField> label = TextField::create();
    std::string scene = "menu";
    std::optional<std::string> coins = "50";

    // The order of addChild() decides what lies on top. topOk is added after panel and so lies
    // above nestedOk, which the path test relies on.
    World() {
        Log::setEcho(false);
        nestedOk->addChild(square(50));
        topOk->addChild(square(50));
        panel->addChild(nestedOk);
        menu->addChild(panel);
        menu->addChild(topOk);
        label->setName("label");
        label->setText("Hello there");
        menu->addChild(label);
        stage->addChild(menu);
    }
    // Runs before the members are destroyed, so the stage is emptied while the clock and the
    // containers still exist.
    ~World() { stage->removeAllChildren(); }
    // The hooks keep a pointer to this World and read scene and coins when called, so the World
    // must outlive a driver that uses them. No hook for taking frames is set, which is why "shot"
    // and "frame" fail below.
    HeadlessHooks hooks() {
        HeadlessHooks h;
        h.sceneName = [this] { return scene; };
        h.setting = [this](const std::string& g,
                           const std::string& k) -> std::optional<std::string> {
            // Only one setting exists. Any other gives no value, which a script writes as "-".
            if (g == "global" && k == "_coins") return coins;
            return std::nullopt;
        };
        return h;
    }
};

TEST(ObjectPath, FindsByBaseNameTopmostFirst) {
    World w;
    // Both buttons match, since "ok__posTL" has the base name "ok".
    EXPECT_EQ(findByPath(*w.stage, "ok"), w.topOk.get()) << "the topmost match wins";
    EXPECT_EQ(findByPath(*w.stage, "panel/ok"), w.nestedOk.get()) << "layout suffix ignored";
    EXPECT_EQ(findByPath(*w.stage, "menu/panel/ok"), w.nestedOk.get());
    // The label is a child of menu, not of panel, so a name that exists elsewhere is not enough.
    // Further down, an empty path segment matches nothing.
    EXPECT_EQ(findByPath(*w.stage, "panel/label"), nullptr);
    EXPECT_EQ(findByPath(*w.stage, "missing"), nullptr);
    EXPECT_EQ(findByPath(*w.stage, "menu//ok"), nullptr);
    // Only the part from the double underscore on is cut; single underscores belong to the name.
    EXPECT_EQ(baseName("_btn_next__posTR"), "_btn_next");
    EXPECT_EQ(baseName("plain"), "plain");
}

TEST(HeadlessDriver, TapPressesTheVisibleCentre) {
    World w;
    int clicks = 0;
    w.nestedOk->addEventListener(ev::kClick, [&](Event&) { ++clicks; });
    HeadlessDriver d(*w.stage, w.clock, w.hooks(), "/tmp");
    // "ok" alone would find the other button, so the path goes through panel. An empty string
    // means success, anything else is the reason for failure.
    EXPECT_EQ(d.tap("panel/ok"), "");
    EXPECT_EQ(clicks, 1);
    // Partly off the screen: the centre of what shows is pressed.
    w.panel->setPosition(-40, 100);  // the button spans x -30..20
    // The middle of the whole button would be x -5, outside the screen. Only x 0 to 20 shows, so
    // the press belongs at x 10.
    EXPECT_EQ(d.tap("panel/ok"), "");
    EXPECT_EQ(clicks, 2);
    w.panel->setPosition(-500, 100);
    EXPECT_EQ(d.tap("panel/ok"), "panel/ok is off the screen");
    w.panel->setVisible(false);
    // The panel is still off the screen here, so this also fixes the order of the checks: hidden
    // is reported before off the screen.
    EXPECT_EQ(d.tap("panel/ok"), "panel/ok is not shown");
    EXPECT_EQ(d.tap("nothing"), "no object at nothing");
}

TEST(HeadlessDriver, RunStopsAtTheFirstFalseExpectation) {
    struct Case {
        const char* script;
        int exitCode;
        const char* message;
    };
    // A failure message is the line number, the command as written and the reason. In the first
    // script "expect-hidden missing" passes because an object that does not exist counts as
    // hidden, and "-" passes because that setting has no value.
    const Case cases[] = {
        {"expect-scene menu\nexpect-visible ok\nexpect-hidden missing\nexpect-text label Hello "
         "there\n"
         "expect-setting global _coins 50\nexpect-setting rented track -\n",
         0, ""},
        {"wait 10\nexpect-scene home\n", 1, "line 2: expect-scene home: the scene is 'menu'"},
        {"expect-visible nowhere\n", 1, "line 1: expect-visible nowhere: no object at nowhere"},
        {"expect-hidden ok\n", 1, "line 1: expect-hidden ok: ok is shown"},
        {"expect-text label Goodbye\n", 1,
         "line 1: expect-text label Goodbye: the text is 'Hello there'"},
        {"expect-text ok 1\n", 1, "line 1: expect-text ok 1: no text field at ok"},
        {"expect-setting global _coins 51\n", 1,
         "line 1: expect-setting global _coins 51: the setting is '50'"},
        {"expect-log never written\n", 1,
         "line 1: expect-log never written: no log line contains 'never written'"},
        {"shot a.png\n", 1,
         "line 1: shot a.png: frames need the compositor, which this build does not have"},  // no
                                                                                             // hook
        {"frame\n", 1, "line 1: frame: frames need the compositor, which this build does not have"},
    };
    for (const auto& c : cases) {
        // A fresh World per case, since a script may move the clock or change the stage.
        World w;
        HeadlessDriver d(*w.stage, w.clock, w.hooks(), "/tmp");
        const auto r = d.run(parseScript(c.script));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(r.message, c.message) << c.script;
    }
}

TEST(HeadlessDriver, WaitAdvancesVirtualTimeAndDragMovesThePointer) {
    World w;
    std::vector<Point> moves;
    w.stage->addEventListener(ev::kPointerMove, [&](Event& e) {
        moves.push_back(static_cast<PointerEvent&>(e).stagePoint);
    });
    HeadlessDriver d(*w.stage, w.clock, w.hooks(), "/tmp");
    d.wait(1000);
    EXPECT_EQ(w.clock.nowMs(), 1000);
    // 1000 ms in 20 frames makes 50 ms per frame.
    EXPECT_EQ(w.stage->frameCount(), 20u);
    d.drag({0, 0}, {100, 200}, 200);
    EXPECT_EQ(w.clock.nowMs(), 1200);
    // 200 ms are four frames, so the pointer moves a quarter of the way each time. The second move
    // is halfway at 50, 100 and the last is exactly the end point.
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves.back(), (Point{100, 200}));
    EXPECT_EQ(moves[1], (Point{50, 100}));
}

TEST(HeadlessDriver, PinchSpreadsTwoFingersAroundTheCentre) {
    World w;
    // Per finger: where it went down, where it was last, and where it was lifted.
    std::map<int, std::vector<Point>> downs, ups;
    std::map<int, Point> last;
    // Builds a listener that files points under their pointer id. It keeps a reference to the map,
    // so the map must exist for as long as events arrive.
    auto record = [](std::map<int, std::vector<Point>>& into) {
        return [&into](Event& e) {
            auto& p = static_cast<PointerEvent&>(e);
            into[p.pointerId].push_back(p.stagePoint);
        };
    };
    w.stage->addEventListener(ev::kPointerDown, record(downs));
    w.stage->addEventListener(ev::kPointerUp, record(ups));
    w.stage->addEventListener(ev::kPointerMove, [&](Event& e) {
        auto& p = static_cast<PointerEvent&>(e);
        last[p.pointerId] = p.stagePoint;
    });
    HeadlessDriver d(*w.stage, w.clock, w.hooks(), "/tmp");
    d.pinch({320, 500}, 2, 250);
    EXPECT_EQ(w.clock.nowMs(), 250);
    // Fingers 1 and 2 (never the mouse's 0), a fifth of the 640 px screen apart, then twice that.
    ASSERT_EQ(downs.size(), 2u);
    // A fifth of 640 is 128, so the fingers start 64 to either side of x 320, at 256 and 384.
    // Scale 2 doubles that to 128 each way, giving 192 and 448. The size is checked first because
    // operator[] would add an empty entry for a missing finger.
    EXPECT_EQ(downs[1], (std::vector<Point>{{256, 500}}));
    EXPECT_EQ(downs[2], (std::vector<Point>{{384, 500}}));
    // The last move already reaches the full spread, so the fingers lift where they stopped and do
    // not jump.
    EXPECT_EQ(last[1], (Point{192, 500}));
    EXPECT_EQ(last[2], (Point{448, 500}));
    EXPECT_EQ(ups[1], (std::vector<Point>{{192, 500}}));
    EXPECT_EQ(ups[2], (std::vector<Point>{{448, 500}}));
}

}  // namespace
}  // namespace zf

namespace zf {
namespace {

// A request on a real network: virtual time stands still until it is answered, however long
// that takes in wall time, and no longer than the bound.
TEST(HeadlessDriverNetwork, AWaitHoldsVirtualTimeWhileARequestIsUnderWay) {
    struct Case {
        const char* name;
        // Wall time, unlike the clock given to the driver. An hour stands for never, as the wait
        // is cut off long before.
        std::chrono::milliseconds answerAfter;
        bool answered;
    };
    for (const Case& c : {Case{"answered", std::chrono::milliseconds(80), true},
                          Case{"never answered", std::chrono::hours(1), false}}) {
        SCOPED_TRACE(c.name);
        zr::VirtualClock clock;
        auto stage = zr::Stage::create(64, 64, clock);
        const auto start = std::chrono::steady_clock::now();
        bool inFlight = true;
        // Stays -1 if no answer arrives, which no reading of the clock could be mistaken for.
        std::int64_t answeredAt = -1;
        HeadlessHooks hooks;
        hooks.requestsInFlight = [&] { return inFlight ? 1 : 0; };
        // The request ends only in here, so the driver has to keep calling this hook while it
        // holds virtual time.
        hooks.deliverAnswers = [&] {
            if (inFlight && std::chrono::steady_clock::now() - start >= c.answerAfter) {
                inFlight = false;
                answeredAt = clock.nowMs();
            }
        };
        // A bound in wall time. It is longer than the 80 ms of the first case, so there the answer
        // ends the hold, while in the second the bound does.
        hooks.networkWaitMs = 300;
        HeadlessDriver driver(*stage, clock, hooks, ".");
        driver.wait(1000);
        // Holds in both cases: once the bound has passed, the wait goes on and covers its full
        // virtual time with the request still open.
        EXPECT_EQ(clock.nowMs(), 1000);
        // An answer at 0 shows that no virtual time had passed when it came.
        EXPECT_EQ(answeredAt, c.answered ? 0 : -1) << "answered before virtual time moved on";
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, c.answered ? c.answerAfter : std::chrono::milliseconds(300));
        // Wide enough for a slow machine, yet far below the hour that an unbounded wait would
        // take.
        EXPECT_LT(took, std::chrono::seconds(30)) << "bounded";
        stage->removeAllChildren();
    }
}

}  // namespace
}  // namespace zf
