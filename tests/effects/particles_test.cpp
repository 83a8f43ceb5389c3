/*
 * Runs particle emitters on a real game document and checks where particles are born, how they
 * look and when emission ends. KParticles turns a source object and a named profile into an
 * emitter, and each frame update may then add particles and move the live ones. Several tests call
 * frameUpdate() directly to control the frames, while the last two let the fixture run game time.
 * The chance of a birth depends on Linker::current_performance, which is static and shared by all
 * tests, so a test that changes it relies on a later reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "app/env.h"
#include "app/linker.h"
#include "doll/item_effects.h"
#include "effects/kparticles.h"
#include "runtime/bitmap.h"
#include "runtime/shape.h"
#include "support/dialog_art.h"
#include "support/game_fixture.h"
#include "ui/garbage.h"

namespace zv {
namespace {

// A whole game for the library and the screen lists, with small spark drawings of our own.
struct ParticlesFixture : ::testing::Test {
    testing::GameFixture g;
    void SetUp() override {
        g.start();
        // Profiles name their drawing by class, so these symbols must be in the library before an
        // emitter is shown.
        for (const char* name :
             {"Spark", "SparkWhite", "SparkCyan2", "SparkCircle", "SparkA", "SparkB"}) {
            zr::Graphics dot;
            // The square is centred on the origin, so a particle's x and y are the middle of its
            // drawing.
            dot.fillRect({-2, -2, 4, 4}, zr::Color::fromRgb(0x88ccff));
            g.stage->library().add(std::make_shared<zr::ShapeSymbol>(name, dot));
        }
        Linker::current_performance = 1;
        Linker::is_active = true;
    }
    // The value is static and outlives the fixture. The preset test leaves it at 0, which would
    // keep later emitters from producing anything.
    void TearDown() override { Linker::current_performance = 1; }

    // Draws at the container's own origin and moves the container instead, so x and y are its
    // position on the document. The caller gets the container back to use as a source or to remove
    // it.
    std::shared_ptr<zr::Container> box(double x, double y, double w, double h,
                                       unsigned rgb = 0x336699) {
        auto c = zr::Container::create();
        auto s = zr::Shape::create();
        s->editGraphics().fillRect({0, 0, w, h}, zr::Color::fromRgb(rgb));
        c->addChild(s);
        c->setPosition(x, y);
        g.document->addChild(c);
        return c;
    }
};

TEST_F(ParticlesFixture, BackgroundSparksFallWhiteWithTwoInThreeChancePerAttempt) {
    // Performance above 1, infinite or missing must neither raise the count nor hang the loop.
    struct Case {
        double performance;
        double chance;
    };
    // The expected rates are those of a performance held between 0 and 1: 4 and infinity behave
    // like 1, and -1 behaves like 0.
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{1, 2.0 / 3}, {4, 2.0 / 3}, {inf, 2.0 / 3}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        auto bg = box(100, 300, 400, 200);
        auto e = KParticles::show(bg, "bg");
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->prop.isRectangleSimple);
        EXPECT_EQ(e->parent(), bg->parent()) << "beside what it decorates";
        // Set after show(), so the cases expecting 0 pass only if the emitter reads the value
        // while it runs, not just when it is built.
        Linker::current_performance = c.performance;
        const int frames = 3000;
        // Results are gathered in flags, so a broken rule gives one failure per case instead of
        // one per particle and frame.
        bool allWhiteFalling = true, allInside = true;
        for (int f = 0; f < frames; ++f) {
            e->frameUpdate();
            const auto& live = e->objs.front().particleArray;
            for (std::size_t i = 0; i < live.size(); ++i) {
                const auto& p = live[i];
                allWhiteFalling &= p.speedY > 0 && p.mc->className() == "Spark" &&
                                   p.mc->colorTransform() ==
                                       zr::ColorTransform::solidTint(zr::Color::fromRgb(0xffffff));
                // For this profile the bounds reach 25 pixels from the birth point, so boundyTop +
                // 25 is the height at which the particle was born.
                allWhiteFalling &= p.mc->y() >= p.boundyTop + 25;  // not above where it was born
                // The box covers x 100 to 500 and y 300 to 500. With the 25 pixel margin, a
                // particle born at the left edge has boundyLeft 75, the smallest value allowed.
                allInside &= p.boundyLeft >= 100 - 25 && p.boundyRight <= 500 + 25 &&
                             p.boundyTop >= 300 - 25 && p.boundyBottom <= 500 + 25;
            }
        }
        // particlesCount counts births, not live particles, so dividing by the frames gives the
        // birth rate. At 2/3 over 3000 frames the standard deviation is about 0.009, so the
        // tolerance of 0.03 leaves room for chance.
        const double rate = double(e->objs.front().particlesCount) / frames;
        EXPECT_NEAR(rate, c.chance, 0.03) << "performance " << c.performance;
        EXPECT_TRUE(allWhiteFalling) << "performance " << c.performance;
        EXPECT_TRUE(allInside) << "born inside the rectangle";
        // Back to 1 before the next case calls show(), and the emitter and its box are taken away
        // so that cases do not pile up on the document.
        Linker::current_performance = 1;
        Garbage::removeDisplay(e);
        bg->removeFromParent();
    }
}

TEST_F(ParticlesFixture, PresetEmitsFromEachOfItsChildClipsAndMovesEachParticleOncePerFrame) {
    auto container = zr::Clip::create();
    const zr::Rect places[] = {{0, 0, 30, 30}, {300, 0, 30, 30}, {0, 400, 30, 30}};
    for (const auto& r : places) {
        auto child = zr::Clip::create();
        auto s = zr::Shape::create();
        s->editGraphics().fillRect({0, 0, r.width, r.height}, zr::Color::fromRgb(0xff8800));
        child->addChild(s);
        child->setPosition(r.x, r.y);
        container->addChild(child);
    }
    // The container now has four children, but the emitter must have three sources, because a
    // plain shape does not count as one.
    container->addChild(zr::Shape::create());  // drawn content is no source
    g.document->addChild(container);
    ParticleParams params = ParticleParams::named("scene_on_enter");
    auto e = KParticles::buildPresetParticles(container, params);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->objs.size(), 3u);
    for (int f = 0; f < 40; ++f)
        e->frameUpdate();
    for (std::size_t i = 0; i < 3; ++i) {
        // Sources and child clips are expected in the same order, so places[i] is the area of
        // objs[i].
        const auto& src = e->objs[i];
        EXPECT_GT(src.particlesCount, 0) << "source " << i;
        // Here the margin around the birth point is 10, so boundyLeft + 10 is the birth x. For the
        // source at x 300 this accepts 269 to 331.
        for (const auto& p : src.particleArray)
            EXPECT_LE(std::abs(p.boundyLeft + 10 - places[i].x), places[i].width + 1)
                << "born on source " << i;
    }
    // One frame moves every live particle by exactly its speed, once.
    struct Before {
        // Holding the clip keeps it alive even if the emitter drops the particle during the next
        // frame.
        std::shared_ptr<zr::DisplayObject> mc;
        double x, speedX;
    };
    std::vector<Before> before;
    // Positions and speeds are copied, because frameUpdate() changes the particles and may remove
    // some from the arrays.
    for (const auto& src : e->objs)
        for (const auto& p : src.particleArray)
            before.push_back({p.mc, p.mc->x(), p.speedX});
    ASSERT_FALSE(before.empty());
    Linker::current_performance = 0;  // no new particles
    e->frameUpdate();
    // A particle that ended in this frame has no parent any more, and its position is not
    // compared.
    for (const auto& b : before)
        if (b.mc->parent()) {
            // With three sources, an update that moved all particles once per source would put
            // them at x + 3 * speedX and fail here.
            EXPECT_NEAR(b.mc->x(), b.x + b.speedX, 1e-9);
        }
}

TEST_F(ParticlesFixture, OverridesMergeOverProfiles) {
    // Apart from the class, a and b set different fields. A field that an override leaves unset
    // must keep the value of the profile beneath it: "bg" with b gains gravity but keeps its fade
    // speed of 0.03.
    ParticleProfileOverride a, b;
    a.particleClass = "SparkA";
    a.particleFadeSpeed = 0.5;
    b.particleClass = "SparkB";
    b.particleGravity = true;
    struct Case {
        std::string name;
        std::vector<ParticleProfileOverride> overrides;
        std::vector<std::string> classes;
        double fade;  // of the first profile
        bool gravity;
    };
    const Case cases[] = {
        // A named profile has one particle profile: only the first override counts.
        {"pointer", {a, b}, {"SparkA"}, 0.5, false},
        {"pointer", {}, {"SparkCircle"}, 0.08, false},
        {"bg", {b}, {"SparkB"}, 0.03, true},
        // Custom: each over the defaults.
        {"custom", {a, b}, {"SparkA", "SparkB"}, 0.5, true},
    };
    for (const auto& c : cases) {
        auto src = box(10, 10, 50, 50);
        ParticleParams params = ParticleParams::named(c.name);
        params.profiles = c.overrides;
        auto e = KParticles::show(src, params);
        ASSERT_TRUE(e) << c.name;
        ASSERT_EQ(e->profiles.size(), c.classes.size()) << c.name;
        for (std::size_t i = 0; i < c.classes.size(); ++i)
            EXPECT_EQ(e->profiles[i].particleClass, c.classes[i]) << c.name;
        EXPECT_DOUBLE_EQ(e->profiles[0].particleFadeSpeed, c.fade) << c.name;
        // Fade is read from the first profile and gravity from the last. For "custom" with a and
        // b, that shows 0.5 from a and true from b; a named profile has just one entry, so both
        // reads hit the same one.
        EXPECT_EQ(e->profiles.back().particleGravity, c.gravity) << c.name;
    }
    // Same length: position by position.
    std::vector<ParticleProfile> base(2);
    // With two bases and two overrides, b lands on base[1] only. It sets no fade speed, so base[1]
    // keeps the default 0.025.
    KParticles::mergeProfiles(base, {a, b});
    EXPECT_EQ(base[0].particleClass, "SparkA");
    EXPECT_EQ(base[1].particleClass, "SparkB");
    EXPECT_DOUBLE_EQ(base[1].particleFadeSpeed, 0.025);

    // A custom look without a particle profile cannot draw anything.
    auto src = box(10, 10, 50, 50);
    ParticleParams empty = ParticleParams::named("custom");
    EXPECT_FALSE(KParticles::show(src, empty));
}

TEST_F(ParticlesFixture, CustomProfilesCanEachBeDrawn) {
    ParticleProfileOverride a, b, c;
    a.particleClass = "SparkA";
    b.particleClass = "SparkB";
    c.particleClass = "SparkWhite";
    auto src = box(10, 10, 50, 50);
    ParticleParams params = ParticleParams::named("custom");
    params.prop.particlesPerPoint = 1;
    params.prop.isRectangleSimple = true;
    params.profiles = {a, b, c};
    auto e = KParticles::show(src, params);
    ASSERT_TRUE(e);
    // Counts sightings, not births: a particle that lives for ten frames adds ten. Only the
    // difference between zero and more matters.
    std::map<std::string, int> seen;
    for (int f = 0; f < 40; ++f) {
        e->frameUpdate();
        for (const auto& p : e->objs.front().particleArray)
            ++seen[p.mc->className()];
    }
    EXPECT_GT(seen["SparkA"], 0);
    EXPECT_GT(seen["SparkB"], 0);
    EXPECT_GT(seen["SparkWhite"], 0) << "the last profile is drawn too";
}

TEST_F(ParticlesFixture, ShapeModeSpawnsOnlyOnVisibleNonBlackPixels) {
    // 8 x 8: transparent, with an opaque black block top left and a red block bottom right.
    auto pixels = zr::PixelBuffer::create(8, 8, true, 0);
    // Black and transparent pixels must both be refused, which leaves the 4 red pixels out of 64
    // as birth places.
    pixels->fillRect({0, 0, 3, 3}, 0xff000000);
    pixels->fillRect({6, 6, 2, 2}, 0xffff0000);
    struct Case {
        const char* what;
        double x, y, rotation;
        double moveX, moveY;  // after the first frames; keeps x + y
    };
    const Case cases[] = {
        {"placed", 200, 300, 0, 0, 0},
        {"turned a quarter", 200, 300, 90, 0, 0},
        {"bounds summing to zero", -40, 0, 0, 0, 0},
        {"moved keeping the sum", 200, 300, 0, 60, -60},
    };
    // The last case moves the bitmap from 200, 300 to 260, 240. Both pairs add up to 500, so
    // comparing only the sum would miss the move.
    for (const auto& c : cases) {
        auto bmp = zr::Bitmap::create(pixels);
        // Each pixel becomes 5 x 5. In the "placed" case the red block then covers x 230 to 240
        // and y 330 to 340, and the tolerance of 5 below is one enlarged pixel.
        bmp->setScaleXY(5, 5);  // 40 x 40
        bmp->setRotation(c.rotation);
        bmp->setPosition(c.x, c.y);
        // The holder stays at the origin, so the bitmap's own matrix is enough to find the red
        // block for the comparison below.
        auto holder = zr::Container::create();
        holder->addChild(bmp);
        g.document->addChild(holder);

        ParticleParams params = ParticleParams::named("custom");
        params.prop.particlesPerPoint = 1;
        // Few pixels can give birth, so a high number of attempts is needed to collect more than 3
        // particles in a few frames.
        params.prop.attempts = 40;
        ParticleProfileOverride look;
        look.particleClass = "SparkWhite";
        look.particleColorBase = -2;
        look.particleColorBaseType = "";
        look.particleColorFinalType = "";
        // Without speed or fading a particle stays where it was born, so its position after
        // several frames still tells its birth place.
        look.particleMoveMaxSpeed = 0;
        look.particleFadeSpeed = 0;
        params.profiles = {look};
        auto e = KParticles::show(bmp, params);
        ASSERT_TRUE(e) << c.what;
        for (int f = 0; f < 3; ++f)
            e->frameUpdate();
        if (c.moveX != 0 || c.moveY != 0) {
            bmp->setPosition(c.x + c.moveX, c.y + c.moveY);
            // These were born at the old place and, with no fading, would never go by themselves.
            // The check loop skips whatever has no alpha left.
            for (auto& p : e->objs.front().particleArray)
                p.mc->setAlpha(0);  // clear the earlier ones
            e->frameUpdate();
            for (int f = 0; f < 3; ++f)
                e->frameUpdate();
        }
        // The red block, where the bitmap is now.
        const zr::Rect red = bmp->matrix().apply(zr::Rect{6, 6, 2, 2});
        const auto& live = e->objs.front().particleArray;
        EXPECT_GT(live.size(), 3u) << c.what;
        for (const auto& p : live) {
            if (p.mc->alpha() <= 0) continue;
            EXPECT_GE(p.mc->x(), red.x - 5) << c.what;
            EXPECT_LE(p.mc->x(), red.x + red.width + 5) << c.what;
            EXPECT_GE(p.mc->y(), red.y - 5) << c.what;
            EXPECT_LE(p.mc->y(), red.y + red.height + 5) << c.what;
            EXPECT_EQ(p.mc->colorTransform(),
                      zr::ColorTransform::solidTint(zr::Color::fromRgb(0xff0000)))
                << c.what << ": the colour it was born on";
        }
        Garbage::removeDisplay(e);
        holder->removeFromParent();
    }
}

TEST_F(ParticlesFixture, StoppedEmitterReleasesItselfOnceTheLastParticleFaded) {
    auto src = box(10, 10, 50, 50, 0xffffff);
    auto e = KParticles::show(src, "button");
    ASSERT_TRUE(e);
    bool exited = false;
    // Registered before any time passes, so the exit cannot be missed.
    e->addListener("on_exit", [&](KParticlesBase&) { exited = true; });
    g.runFor(300);
    ASSERT_FALSE(e->finished());
    EXPECT_EQ(e->objs.front().particlesCount, 1) << "one sparkle per button";
    ASSERT_EQ(e->liveParticles(), 1u);
    // This reference points into the emitter's array and is good only while the particle lives, so
    // it is not used after the loop below.
    const Particle& p = e->objs.front().particleArray.front();
    EXPECT_EQ(p.speedX, 0);
    EXPECT_EQ(p.speedY, 0);
    // Then the particle fades at its own random pace.
    for (int s = 0; s < 600 && !e->finished(); ++s)
        g.runFor(1000);
    // The test's own pointer keeps the emitter alive, so it can still be asked about its state
    // after it has left the document.
    EXPECT_TRUE(e->finished());
    EXPECT_TRUE(exited);
    EXPECT_FALSE(e->parent()) << "released";
    EXPECT_EQ(e->liveParticles(), 0u);
}

// A set item's sparkles: the generic one on the part clip and a category's own preset, both
// stopped by the doll model when the next item comes.
TEST_F(ParticlesFixture, ItemEffectsEmitUntilStoppedThenLetTheirParticlesPlayOut) {
    namespace art = testing::dialog_art;
    // A preset of two spots to sparkle from, two seconds long.
    auto preset = std::make_shared<zr::ClipSymbol>("PPItemTest");
    zr::Keyframe k;
    // 40 frames in two seconds is 20 per second. Emission is stopped after 500 ms and watched for
    // another 500 ms, so the preset's own end cannot be what stops the births.
    k.duration = 40;  // a preset emits until its container's last frame
    for (std::uint32_t i = 0; i < 2; ++i) {
        // The spots are clips, not bare shapes, because child clips are what a preset emits from.
        // Two of them give the two sources expected below.
        auto spot = std::make_shared<zr::ClipSymbol>("PPItemSpot" + std::to_string(i));
        zr::Keyframe sk;
        sk.objects.push_back(art::at(1, art::rect("spot" + std::to_string(i), 20, 20), "", 0, 0));
        spot->layers.push_back({"l", {sk}});
        spot->finalize();
        k.objects.push_back(art::at(i + 1, spot, "spot" + std::to_string(i), 100.0 * i, 0));
    }
    preset->layers.push_back({"l", {k}});
    preset->finalize();
    g.stage->library().add(preset);
    zr::Graphics dot;
    dot.fillRect({-2, -2, 4, 4}, zr::Color::fromRgb(0xffffff));
    // The fixture's set of drawings does not include this class, so it is added before the effects
    // start.
    g.stage->library().add(std::make_shared<zr::ShapeSymbol>("SparkCircle2", dot));

    auto part = zr::Clip::create();
    auto drawn = zr::Shape::create();
    drawn->editGraphics().fillRect({0, 0, 60, 60}, zr::Color::fromRgb(0xff3366));
    part->addChild(drawn);
    part->setPosition(200, 200);
    g.document->addChild(part);

    auto& effects = ItemEffects::current();
    struct Case {
        const char* name;
        // A function rather than a finished effect, so that each effect starts inside the loop,
        // after the document's children have been noted.
        std::function<std::shared_ptr<ItemEffect>()> start;
        std::string profile;
        double scaleBase, attempts;
        std::size_t sources;
    };
    // generic() takes the scale before the attempts, while the preset's description has the
    // attempts before the scale: 0.5, 7 against 9, 0.75.
    const Case cases[] = {
        {"generic", [&] { return effects.generic(part, 0.5, 7); }, "doll_item", 0.5, 7, 1},
        {"preset",
         [&] {
             return effects.preset({"PPItemTest", 0, 0, "pp_doll_item2", 9, 0.75}, {300, 300});
         },
         "pp_doll_item2", 0.75, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the list. An emitter of the first case may still be playing out its particles,
        // and this keeps the search from taking it for the new one.
        auto before = g.document->children();
        auto effect = c.start();
        ASSERT_TRUE(effect);
        std::shared_ptr<KParticles> emitter;
        // A std::function, because the lambda has to call itself to look inside nested containers.
        std::function<void(const zr::Container&)> find = [&](const zr::Container& in) {
            for (const auto& child : in.children()) {
                if (auto e = std::dynamic_pointer_cast<KParticles>(child))
                    if (std::find(before.begin(), before.end(), child) == before.end()) emitter = e;
                if (auto sub = std::dynamic_pointer_cast<zr::Container>(child)) find(*sub);
            }
        };
        find(*g.document);
        ASSERT_TRUE(emitter) << "an emitter of the particle system on the document";
        EXPECT_EQ(emitter->prop.profileName, c.profile);
        EXPECT_EQ(emitter->prop.scaleBase, c.scaleBase);
        EXPECT_EQ(emitter->prop.attempts, c.attempts);
        EXPECT_EQ(emitter->objs.size(), c.sources);
        g.runFor(500);
        // Births are summed over all sources and counted again after stop(). Live particles would
        // not do, as they go on fading.
        int made = 0;
        for (const auto& src : emitter->objs)
            made += src.particlesCount;
        EXPECT_GT(made, 0) << "started";
        effect->stop();
        int after = 0;
        g.runFor(500);
        for (const auto& src : emitter->objs)
            after += src.particlesCount;
        EXPECT_EQ(after, made) << "no new particles once stopped";
    }
}

}  // namespace
}  // namespace zv
