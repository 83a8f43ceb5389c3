/*
 * Checks how an object's name decides its place and size on screen. The text before the first "__"
 * is the base name used for lookups; the "pos" and "sc" parts after it choose an anchor and a
 * scale rule. setAutoPosition reads them and turns coordinates of a 640 by 960 design into screen
 * coordinates, using the size and factor that useScreen puts into Linker.
 */
#include <gtest/gtest.h>

#include "app/linker.h"
#include "runtime/shape.h"
#include "support/game_fixture.h"
#include "ui/ui.h"

namespace zv {
namespace {

TEST(NameGrammar, BaseNamesAndParameters) {
    struct Case {
        const char* name;
        const char* key;
        // Optional, to tell a parameter that is absent (nullopt) from one that is there without a
        // value, as in "appname__pos".
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"_btn_back__posTL", "name", "_btn_back"},
        {"_btn_back__posTL", "pos", "TL"},
        {"_btn_back__posTL", "sc", std::nullopt},
        {"bg__scNB", "sc", "NB"},
        {"bg__scNB", "pos", std::nullopt},
        {"thing__posBR__scV", "sc", "V"},
        {"thing__scV__posBR", "pos", "BR"},
        {"appname__pos", "pos", ""},
        {"____curtain__scNB", "name", ""},
        {"____curtain__scNB", "sc", "NB"},
        {"plain", "", "plain"},
        {"itxt_never__posTL", "name", "itxt_never"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UI::getParamFromObjName(c.name, c.key), c.value) << c.name << " " << c.key;
}

// The rectangle starts at the shape's own origin, so x and y are its top left corner.
std::shared_ptr<zr::Shape> placed(const std::string& name, double x, double y, double w = 100,
                                  double h = 50, double scale = 1) {
    auto s = zr::Shape::create();
    s->editGraphics().fillRect({0, 0, w, h}, zr::Color{1, 1, 1, 255});
    s->setName(name);
    s->setPosition(x, y);
    s->setScale(scale);
    return s;
}

// Sets static values that outlive the test, so whoever calls this must call Linker::reset() at the
// end or later tests inherit the screen.
void useScreen(double w, double h, double c) {
    Linker::screenWidth = w;
    Linker::screenHeight = h;
    Linker::content_scale_factor = c;
}

TEST(Layout, AnchorsAndScaleModesOnTwoScreens) {
    struct Case {
        const char* name;
        double x, y, scale;  // as placed
        double wantX, wantY, wantScale;
    };
    struct Screen {
        double w, h, c;
        std::vector<Case> cases;
    };
    // On the first screen both ratios equal the factor: 1280 / 640 = 1920 / 960 = 2. The second
    // tells them apart: 1.6875 across, about 2.083 down and a factor of 2.16. Anchors keep the
    // distance to their edge times the factor: x 600 is 40 from the right, so 1080 - 40 * 2.16 =
    // 1080 - 86.4.
    const Screen screens[] = {
        {1280,
         1920,
         2,
         {
             {"_btn_back__posTL", 40, 30, 1, 80, 60, 2},
             {"_btn_next__posTR", 600, 30, 1, 1280 - 80, 60, 2},
             {"cat_wheel__posBL", 40, 900, 1, 80, 1920 - 120, 2},
             {"color_wheel__posBR", 600, 900, 1, 1280 - 80, 1920 - 120, 2},
             {"_btn_getmore__posT", 320, 30, 1, 640, 60, 2},
             {"_btn_switch_bg__posB", 320, 900, 1, 640, 1920 - 120, 2},
             {"x__posL", 40, 480, 1, 80, 960, 2},
             {"x__posR", 600, 480, 1, 1280 - 80, 960, 2},
             {"_btn_pick_0__posX", 160, 480, 1, 320, 960, 2},
             {"appname__pos", 320, 240, 0.8, 640, 480, 1.6},
             {"won", 320, 240, 1, 640, 480, 2},
             {"container_doll0__scV", 320, 480, 1, 640, 960, 2},
             {"strip__scH", 320, 480, 0.5, 640, 960, 1},
         }},
        {1080,
         2000,
         2.16,
         {
             {"_btn_back__posTL", 40, 30, 1, 86.4, 64.8, 2.16},
             {"_btn_next__posTR", 600, 30, 1, 1080 - 86.4, 64.8, 2.16},
             {"container_doll0__scV", 320, 480, 1, 540, 1000, 2000.0 / 960},
             {"strip__scH", 0, 0, 1, 0, 0, 1080.0 / 640},
             {"dialog__pos", 320, 480, 1, 540, 1000, 2.16},
         }},
    };
    for (const auto& s : screens) {
        useScreen(s.w, s.h, s.c);
        for (const auto& c : s.cases) {
            // The wanted scale is a multiple of the placed one: 0.8 becomes 1.6 at a factor of 2,
            // and "strip__scH" goes from 0.5 to 0.5 * 1280 / 640 = 1.
            auto o = placed(c.name, c.x, c.y, 100, 50, c.scale);
            UI::setAutoPosition(o.get());
            EXPECT_NEAR(o->x(), c.wantX, 1e-9) << c.name << " on " << s.w << "x" << s.h;
            EXPECT_NEAR(o->y(), c.wantY, 1e-9) << c.name << " on " << s.w << "x" << s.h;
            EXPECT_NEAR(o->scaleX(), c.wantScale, 1e-9) << c.name;
            EXPECT_NEAR(o->scaleY(), c.wantScale, 1e-9) << c.name;
        }
    }
    Linker::reset();
}

TEST(Layout, CoverScalesToTheLargerRatioAndCentres) {
    useScreen(1080, 1920, 2.16);
    // The placed scale must not matter: all three end at 1280 by 1920. That is 200 wider than the
    // screen, so centring puts x at -100.
    for (double placedScale : {1.0, 0.5, 2.0}) {
        auto bg = placed("bg__scNB__posTL", 0, 0, 640, 960, placedScale);
        UI::setAutoPosition(bg.get());
        // 1080/640 = 1.6875 < 1920/960 = 2: the height decides; the anchor is ignored.
        EXPECT_NEAR(bg->height(), 1920, 1e-6) << placedScale;
        EXPECT_NEAR(bg->width(), 1280, 1e-6) << placedScale;
        EXPECT_NEAR(bg->x(), (1080 - 1280) / 2.0, 1e-6);
        EXPECT_NEAR(bg->y(), 0, 1e-6);
    }
    Linker::reset();
}

TEST(Layout, LookupsByBaseNameSkipNamesWithoutOne) {
    testing::GameFixture g;
    g.start();
    auto overlay = placed("____overlay__scNB", 0, 0);
    g.document->addChild(overlay);
    // The name starts with "__", so it has no base name, and neither spelling of "overlay" may
    // find it.
    EXPECT_EQ(UI::getObjByName("overlay"), nullptr);
    EXPECT_EQ(UI::getObjByName("____overlay"), nullptr);
    EXPECT_EQ(UI::getObjByName(""), g.document->childAt(UI::getObjIndexByName("")));
    EXPECT_EQ(UI::getObjIndexByName("nothing"), -1);
    EXPECT_NE(UI::getObjByName("_btn_next"), nullptr);
}

}  // namespace
}  // namespace zv
