// The closer look at the face on the makeup step, in the whole game with the compiled art: a
// double tap, a pinch and the mouse wheel on the doll zoom its holder to at most twice its size,
// a drag pans without leaving the doll, and the item bar goes on working while zoomed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/global.h"
#include "app/kscene.h"
#include "app/nav.h"
#include "doll/doll.h"
#include "runtime/art/art_library.h"
#include "runtime/render/compositor.h"
#include "runtime/shape.h"
#include "support/game_fixture.h"
#include "ui/ui.h"

namespace zv {
namespace {

struct FaceZoomGame : ::testing::Test {
    testing::GameFixture g;
    testing::DeviceSetup device;  // the phone unless a test sets another before SetUp
    std::shared_ptr<Doll> doll;
    std::shared_ptr<zr::DisplayObject> holder;
    double baseScale = 0;
    zr::Point face;

    void SetUp() override {
        g.artLibrary = ZORVINE_ART_LIBRARY;
        g.start(device);
        ASSERT_TRUE(g.loadedArt);
        Nav::go("pick", 0);  // doll 0's first step: the makeup screen with the lips
        g.runFor(2000);
        ASSERT_EQ(g.scene(), "makeup");
        doll = Doll::getInstance(0);
        holder = UI::getObjByName("container_doll0");
        ASSERT_TRUE(doll && holder);
        baseScale = holder->scaleX();
        // Between the eyes, in the middle of the screen: away from the wheels at the sides,
        // whose slots take touches a finger's width around them.
        const zr::Point left = doll->getItemMC("eyes", 0)->getBounds(nullptr).center();
        const zr::Point right = doll->getItemMC("eyes", 1)->getBounds(nullptr).center();
        face = {(left.x + right.x) / 2, (left.y + right.y) / 2};
        const zr::DisplayObject* hit = g.stage->hitTarget(face);
        ASSERT_TRUE(hit && hit->isDescendantOf(doll->mc.get()));
    }
    double zoom() const { return holder->scaleX() / baseScale; }
    void tap(zr::Point p) {
        g.stage->pointerDown(p);
        g.stage->pointerUp(p);
    }
    void doubleTap(zr::Point p) {
        tap(p);
        g.runFor(100);
        tap(p);
    }
    // Two fingers around p, their distance multiplied by `factor` over 250 ms.
    void pinch(zr::Point p, double factor) {
        const double half = 100;
        g.stage->pointerDown({p.x - half, p.y}, 1);
        g.stage->pointerDown({p.x + half, p.y}, 2);
        for (int i = 1; i <= 5; ++i) {
            g.runFor(50);
            const double d = half * (1 + (factor - 1) * i / 5.0);
            g.stage->pointerMove({p.x - d, p.y}, 1);
            g.stage->pointerMove({p.x + d, p.y}, 2);
        }
        g.stage->pointerUp({p.x - half * factor, p.y}, 1);
        g.stage->pointerUp({p.x + half * factor, p.y}, 2);
    }
};

TEST_F(FaceZoomGame, GesturesZoomToTwiceAndBackNeverBelowTheStart) {
    struct Case {
        const char* name;
        std::function<void(FaceZoomGame&)> gesture;
        double zoom;
    };
    const Case cases[] = {
        {"a double tap zooms", [](FaceZoomGame& t) { t.doubleTap(t.face); }, 2},
        {"a second double tap returns",
         [](FaceZoomGame& t) {
             t.doubleTap(t.face);
             t.g.runFor(600);
             t.doubleTap(t.face);
         },
         1},
        {"two taps far apart in time are no double tap",
         [](FaceZoomGame& t) {
             t.tap(t.face);
             t.g.runFor(700);
             t.tap(t.face);
         },
         1},
        {"a pinch closing below 1x stays at 1x", [](FaceZoomGame& t) { t.pinch(t.face, 0.3); }, 1},
        {"a pinch spreading far stops at 2x", [](FaceZoomGame& t) { t.pinch(t.face, 4); }, 2},
        {"a pinch spreading a little zooms a little", [](FaceZoomGame& t) { t.pinch(t.face, 1.5); },
         1.5},
        {"zoomed, a pinch closing returns to 1x",
         [](FaceZoomGame& t) {
             t.doubleTap(t.face);
             t.g.runFor(600);
             t.pinch(t.face, 0.2);
         },
         1},
        {"the wheel zooms", [](FaceZoomGame& t) { t.g.stage->wheel(t.face, 1); }, 2},
        {"the wheel back returns",
         [](FaceZoomGame& t) {
             t.g.stage->wheel(t.face, 1);
             t.g.runFor(600);
             t.g.stage->wheel(t.face, -1);
         },
         1},
        {"a double tap beside the doll does nothing",
         [](FaceZoomGame& t) {
             t.doubleTap({5, t.face.y});
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        g.stop();
        SetUp();
        c.gesture(*this);
        g.runFor(600);  // longer than the 250 ms the zoom takes
        EXPECT_NEAR(zoom(), c.zoom, 0.01);
    }
}

TEST_F(FaceZoomGame, TheZoomTakesAQuarterSecondAroundTheTappedPoint) {
    const zr::Point local = holder->globalToLocal(face);
    doubleTap(face);
    g.runFor(100);
    const double midway = zoom();
    EXPECT_GT(midway, 1.05);
    EXPECT_LT(midway, 1.99);
    g.runFor(200);
    EXPECT_NEAR(zoom(), 2, 1e-9);
    // The face stays under the finger (the point is well inside the doll, so nothing clamps).
    const zr::Point now = holder->localToGlobal(local);
    EXPECT_NEAR(now.x, face.x, 1);
    EXPECT_NEAR(now.y, face.y, 1);
}

TEST_F(FaceZoomGame, ADragPansWithinTheDoll) {
    const zr::Rect screen{0, 0, double(g.stage->stageWidth()), double(g.stage->stageHeight())};
    const zr::Rect area = doll->mc->getBounds(nullptr).intersected(screen);
    // Unzoomed, a drag on the doll moves nothing.
    const double x0 = holder->x();
    g.stage->pointerDown(face);
    g.stage->pointerMove({face.x + 200, face.y});
    g.stage->pointerUp({face.x + 200, face.y});
    EXPECT_EQ(holder->x(), x0);

    doubleTap(face);
    g.runFor(600);
    for (double dx : {5000.0, -5000.0}) {
        SCOPED_TRACE(dx);
        const double before = holder->x();
        g.stage->pointerDown(face);
        g.runFor(50);
        g.stage->pointerMove({face.x + dx / 100, face.y});
        g.stage->pointerMove({face.x + dx, face.y + dx});
        g.stage->pointerUp({face.x + dx, face.y + dx});
        EXPECT_NE(holder->x(), before) << "the drag pans";
        // However far the finger goes, the zoomed doll still covers what it covered.
        const zr::Rect zoomed = doll->mc->getBounds(nullptr);
        EXPECT_LE(zoomed.left(), area.left() + 1);
        EXPECT_GE(zoomed.right(), area.right() - 1);
        EXPECT_LE(zoomed.top(), area.top() + 1);
        EXPECT_GE(zoomed.bottom(), area.bottom() - 1);
        EXPECT_NEAR(zoom(), 2, 1e-9);
    }
}

TEST_F(FaceZoomGame, ATapOnAnItemWhileZoomedPutsItOn) {
    doubleTap(face);
    g.runFor(600);
    ASSERT_NEAR(zoom(), 2, 1e-9);
    auto lips = doll->getItemMC("lips");
    const int before = lips->currentFrame();
    auto scene = Global::currentScene;
    ASSERT_TRUE(scene);
    // The first item of the strip that is not worn now and not premium.
    std::shared_ptr<zr::DisplayObject> thumb;
    for (const auto& [index, item] : doll->item_tree.at("lips")) {
        const auto& key = item.firstKey();
        auto slot = scene->bar_items_objs.find(std::to_string(index));
        if (key.find('$') == std::string::npos && slot != scene->bar_items_objs.end() &&
            doll->item_dic.at("lips")->frameOf(key) != before) {
            thumb = slot->second;
            break;
        }
    }
    ASSERT_TRUE(thumb);
    const zr::Rect screen{0, 0, double(g.stage->stageWidth()), double(g.stage->stageHeight())};
    tap(thumb->getBounds(nullptr).intersected(screen).center());
    g.runFor(300);
    EXPECT_NE(lips->currentFrame(), before) << "the lips changed";
    EXPECT_NEAR(zoom(), 2, 1e-9) << "and the face stays zoomed";
}

// The sprites under `root` in a frame composed now: how many times their own page's pixels each
// is shown, and which of the pages it may draw from (its own, then the finer ones) the frame
// drew (the runtime stamps the pages it draws from; a page holds many pictures, so another
// sprite may have drawn it too).
struct SpriteDrawn {
    std::string name;  // of the shape and its parent
    double magnified = 0;
    std::map<int, bool> drawn;  // atlas scale -> that page drew in the frame
};
std::vector<SpriteDrawn> spritesDrawn(testing::GameFixture& g, const zr::DisplayObject& root) {
    zr::composeFrame(*g.stage);
    const std::uint64_t latest = g.loadedArt->latestUse();
    std::vector<SpriteDrawn> out;
    std::function<void(const zr::DisplayObject&)> visit = [&](const zr::DisplayObject& o) {
        if (!o.visible()) return;  // not drawn
        if (const auto* shape = dynamic_cast<const zr::Shape*>(&o)) {
            const double onScreen = std::sqrt(std::abs(o.concatenatedMatrix().determinant()));
            for (const auto& c : shape->graphics().commands()) {
                const auto* s = std::get_if<zr::DrawSprite>(&c);
                if (!s || !s->image) continue;
                SpriteDrawn d;
                d.name = (o.parent() ? o.parent()->name() + "/" : "") + o.name();
                d.magnified = onScreen * std::sqrt(s->dest.width / s->source.width *
                                                   s->dest.height / s->source.height);
                int scale = g.loadedArt->scale();
                for (const zr::ImageSource* p = s->image.get(); p; p = p->finer().get()) {
                    d.drawn[scale] = p->lastUse() == latest;
                    scale *= p->finerFactor();
                }
                out.push_back(std::move(d));
            }
        }
        if (const auto* box = dynamic_cast<const zr::Container*>(&o))
            for (int i = 0; i < box->numChildren(); ++i)
                visit(*box->childAt(i));
    };
    visit(root);
    return out;
}

TEST_F(FaceZoomGame, TheFaceDrawsFromTheFinestPagesTheArtHasForItsSize) {
    // The profiles' screens (the visible height without Android's bars).
    const testing::DeviceSetup phone{"android", 1080, 1920, 1704, 480, {"en-US"}};
    const testing::DeviceSetup tablet{"android", 1600, 2560, 2416, 320, {"en-US"}};
    const testing::DeviceSetup iphone{"ios", 640, 1136, 1136, 326, {"en-US"}};
    const testing::DeviceSetup smallPhone{"android", 480, 800, 692, 240, {"en-US"}};
    struct Case {
        const char* profile;
        testing::DeviceSetup device;
        bool zoomed;
        int loaded;  // the atlas scale the profile loads
        int face;    // the scale the face is drawn from
    } cases[] = {
        // The makeup step shows the face larger than the 1x pages even at rest (1.8 times on
        // the small phone, 3 times on the iPhone), so on the small screens it takes the 2x
        // pages, the finest the art has, zoomed or not.
        {"small-phone", smallPhone, false, 1, 2},
        {"small-phone", smallPhone, true, 1, 2},
        {"iphone", iphone, false, 1, 2},
        {"iphone", iphone, true, 1, 2},
        // The large screens load the 2x pages; there is nothing finer.
        {"phone", phone, false, 2, 2},
        {"phone", phone, true, 2, 2},
        {"tablet", tablet, true, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + (c.zoomed ? " zoomed" : " at rest"));
        TearDown();
        g.stop();
        device = c.device;
        SetUp();
        ASSERT_EQ(g.loadedArt->scale(), c.loaded);
        if (c.zoomed) {
            doubleTap(face);
            g.runFor(600);
            ASSERT_NEAR(zoom(), 2, 1e-9);
        }
        int faceSprites = 0;
        for (const auto& part :
             {doll->getItemMC("lips"), doll->getItemMC("eyes", 0), doll->getItemMC("eyes", 1)}) {
            ASSERT_TRUE(part);
            for (const auto& d : spritesDrawn(g, *part)) {
                EXPECT_TRUE(d.drawn.count(c.face) && d.drawn.at(c.face))
                    << part->name() << " " << d.name << " not drawn from its " << c.face
                    << "x page";
                // Nothing finer than the art has.
                EXPECT_EQ(d.drawn.rbegin()->first, c.face);
                ++faceSprites;
            }
        }
        EXPECT_GT(faceSprites, 0);
        // The whole screen follows one rule: a sprite shown at 1.5 times its page's pixels or
        // more takes the finer page where there is one; the others keep the profile's pages.
        int nearTheirSize = 0;
        for (const auto& d : spritesDrawn(g, *g.stage)) {
            if (std::none_of(d.drawn.begin(), d.drawn.end(), [](auto& kv) { return kv.second; }))
                continue;  // off the screen, or under something opaque
            const bool finer = d.drawn.size() > 1 && d.magnified >= 1.5;
            const int expected = finer ? std::next(d.drawn.begin())->first : c.loaded;
            EXPECT_TRUE(d.drawn.at(expected))
                << d.name << ", shown at " << d.magnified << " times its " << c.loaded
                << "x pixels, did not draw from the " << expected << "x page";
            nearTheirSize += !finer;
        }
        EXPECT_GT(nearTheirSize, 0) << "some of the screen is drawn near its pages' size";
    }
}

}  // namespace
}  // namespace zv
