/*
 * Checks how a clip turns its symbol's keyframes, labels, actions and scenes into live children
 * and a current frame. Each test builds a ClipSymbol by hand, filling layers, labels and actions
 * first and calling finalize last, and then creates a Clip from it. Frames count from 1, and a new
 * clip already shows frame 1 and has run its actions. Tests move the clip either by ticking a
 * stage it was added to or by jumping with gotoAndStop, which needs no stage.
 */
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace zr {
namespace {

using testing::boxSymbol;
using testing::keyframe;
using testing::placed;
using testing::StageFixture;

// A part clip of ten frames, each its own keyframe, labelled f1..f10.
std::shared_ptr<ClipSymbol> partSymbol() {
    auto part = std::make_shared<ClipSymbol>("Part");
    Layer l{"art", {}};
    for (int f = 1; f <= 10; ++f) {
        const std::string n = std::to_string(f);
        // The id stays 1, but each frame gets a symbol of its own, so the art is replaced from
        // frame to frame instead of carried over.
        l.keyframes.push_back(
            keyframe(f, 1, {placed(1, boxSymbol(std::string("Box").append(n)), "art")}));
        part->labels.push_back({f, std::string("f").append(n)});
    }
    part->layers.push_back(l);
    part->finalize();
    return part;
}

// A holder that keeps the same part instance (id 7) over three keyframes, moving it.
std::shared_ptr<ClipSymbol> holderSymbol() {
    auto holder = std::make_shared<ClipSymbol>("Holder");
    // One symbol shared by all three keyframes. Together with the constant id 7 this lets the
    // instance carry on; a separate partSymbol() call per keyframe would make a new part each
    // time.
    auto part = partSymbol();
    Layer l{"parts", {}};
    // Each keyframe lasts four frames, so they cover 1..4, 5..8 and 9..12, and the clip has 12
    // frames.
    l.keyframes.push_back(keyframe(1, 4, {placed(7, part, "part", 0, 0)}));
    l.keyframes.push_back(keyframe(5, 4, {placed(7, part, "part", 50, 0)}));
    l.keyframes.push_back(keyframe(9, 4, {placed(7, part, "part", 100, 0)}));
    holder->layers.push_back(l);
    holder->finalize();
    return holder;
}

TEST(Timeline, InstancesContinueAcrossKeyframesKeepingTheirState) {
    StageFixture f;
    auto holder = Clip::create(holderSymbol());
    f.stage->addChild(holder);
    auto part = as<Clip>(holder->childByName("part"));
    ASSERT_NE(part, nullptr);
    // Stops the part on a frame the holder's keyframes know nothing about, so a part rebuilt on
    // the way would be caught by showing another frame.
    part->gotoAndStop(5);
    // Eleven steps from frame 1 lead to 12, the last frame, and cross both keyframe changes.
    for (int i = 0; i < 11; ++i)
        f.stage->tick();  // the holder plays through all its frames
    EXPECT_EQ(holder->currentFrame(), 12);
    EXPECT_EQ(as<Clip>(holder->childByName("part")), part) << "the same instance continues";
    EXPECT_EQ(part->currentFrame(), 5) << "and keeps its frame";
    EXPECT_EQ(part->x(), 100) << "while the keyframes still place it";
    f.stage->tick();  // loops back to frame 1
    EXPECT_EQ(holder->currentFrame(), 1);
    EXPECT_EQ(as<Clip>(holder->childByName("part")), part);
    EXPECT_EQ(part->x(), 0);
}

TEST(Timeline, CodeThatMovesAnObjectTakesItFromTheTimeline) {
    StageFixture f;
    auto holder = Clip::create(holderSymbol());
    f.stage->addChild(holder);
    auto part = holder->childByName("part");
    // From here on the timeline no longer places the part: the keyframe at 9 would put it at x
    // 100, yet it stays at -30.
    part->setX(-30);
    holder->gotoAndStop(9);
    EXPECT_EQ(part->x(), -30);
}

TEST(Timeline, ANewIdOrSymbolMakesANewInstance) {
    auto sym = std::make_shared<ClipSymbol>("Swap");
    auto a = boxSymbol("A"), b = boxSymbol("B");
    Layer l{"l", {}};
    l.keyframes.push_back(keyframe(1, 1, {placed(1, a, "thing")}));
    l.keyframes.push_back(keyframe(2, 1, {placed(1, b, "thing")}));  // other symbol
    l.keyframes.push_back(keyframe(3, 1, {placed(2, b, "thing")}));  // other id
    sym->layers.push_back(l);
    sym->finalize();
    auto clip = Clip::create(sym);
    // These references keep the old instances alive after they leave the clip, so a new instance
    // cannot reuse an address and compare equal by chance.
    auto first = clip->childByName("thing");
    clip->gotoAndStop(2);
    auto second = clip->childByName("thing");
    clip->gotoAndStop(3);
    auto third = clip->childByName("thing");
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    // Each replacement also removes its predecessor, so the instances do not pile up.
    EXPECT_EQ(clip->numChildren(), 1);
}

TEST(Timeline, LabelsNameFrames) {
    auto part = Clip::create(partSymbol());
    part->gotoAndStop("f7");
    EXPECT_EQ(part->currentFrame(), 7);
    EXPECT_EQ(part->currentFrameLabel(), "f7");
    EXPECT_FALSE(part->isPlaying());
    // Emptied first, so the message found below must come from this jump.
    Log::clear();
    part->gotoAndStop("nope");
    // An unknown label leaves the clip where it was, while a frame number past the end is clamped.
    EXPECT_EQ(part->currentFrame(), 7);
    EXPECT_TRUE(Log::contains("no frame labelled 'nope'"));
    part->gotoAndStop(99);  // clamped to the last frame
    EXPECT_EQ(part->currentFrame(), 10);
}

TEST(Timeline, CurrentLabelIsTheNearestLabelAtOrBefore) {
    auto sym = std::make_shared<ClipSymbol>("Sparse");
    sym->labels = {{2, "two"}, {6, "six"}};
    sym->layers.push_back({"l", {keyframe(1, 9, {})}});
    sym->finalize();
    auto c = Clip::create(sym);
    struct Case {
        int frame;
        std::string label, exact;
    };
    // currentLabel looks back to the nearest earlier label, while currentFrameLabel wants one on
    // the frame itself. Frame 5 therefore gives "two" and nothing, and frame 1 has no label to
    // look back to.
    const Case cases[] = {
        {1, "", ""}, {2, "two", "two"}, {5, "two", ""}, {6, "six", "six"}, {9, "six", ""}};
    for (const auto& k : cases) {
        c->gotoAndStop(k.frame);
        EXPECT_EQ(c->currentLabel(), k.label) << k.frame;
        EXPECT_EQ(c->currentFrameLabel(), k.exact) << k.frame;
    }
}

// The curtain's life: plays 26 frames, then stops everything inside and removes itself.
TEST(Timeline, FrameActionsStopAndRemoveSelf) {
    StageFixture f;
    auto inner = std::make_shared<ClipSymbol>("Spinner");
    inner->layers.push_back({"l", {keyframe(1, 1, {}), keyframe(2, 1, {}), keyframe(3, 1, {})}});
    inner->finalize();
    auto curtain = std::make_shared<ClipSymbol>("curtain");
    curtain->layers.push_back({"l", {keyframe(1, 30, {placed(1, inner, "spinner")})}});
    // Both actions sit on the same frame and run in this order: everything inside is stopped
    // first, then the clip leaves its parent.
    curtain->actions[26] = {FrameAction::of(FrameAction::Kind::StopAll),
                            FrameAction::of(FrameAction::Kind::RemoveSelf)};
    curtain->finalize();

    // Held here as well as by the stage, so the clip can still be examined once it has removed
    // itself.
    auto clip = Clip::create(curtain);
    auto spinner = as<Clip>(clip->childByName("spinner"));
    f.stage->addChild(clip);
    // 24 steps from frame 1 lead to 25, one frame before the actions.
    for (int i = 0; i < 24; ++i)
        f.stage->tick();
    EXPECT_EQ(clip->currentFrame(), 25);
    EXPECT_EQ(clip->parent(), f.stage.get());
    f.stage->tick();
    EXPECT_EQ(clip->currentFrame(), 26);
    EXPECT_EQ(clip->parent(), nullptr);
    EXPECT_FALSE(clip->isPlaying());
    // The spinner would loop over its three frames for ever, so only the stop that reaches inside
    // the curtain can end it.
    EXPECT_FALSE(spinner->isPlaying());
}

TEST(Timeline, GotoActionsJumpAndFrameScriptsRun) {
    auto sym = std::make_shared<ClipSymbol>("Looper");
    sym->layers.push_back({"l", {keyframe(1, 6, {})}});
    sym->labels = {{2, "loop"}};
    // Runs while the clip is being created, so the clip stands still until play is called.
    sym->actions[1] = {FrameAction::of(FrameAction::Kind::Stop)};
    // The jump happens within the tick that reaches frame 5, so that tick already ends on frame 2.
    sym->actions[5] = {FrameAction::gotoLabel(FrameAction::Kind::GotoAndPlay, "loop")};
    sym->finalize();
    StageFixture f;
    auto c = Clip::create(sym);
    f.stage->addChild(c);
    EXPECT_FALSE(c->isPlaying()) << "frame 1 stops it at once";
    std::vector<int> seen;
    c->addFrameScript(3, [&] { seen.push_back(c->currentFrame()); });
    c->play();
    for (int i = 0; i < 8; ++i)
        f.stage->tick();
    // 2 3 4 5->2 3 4 5->2 3 : the script on frame 3 ran three times; frame 6 never came.
    EXPECT_EQ(seen, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(c->currentFrame(), 3);
    c->addFrameScript(3, nullptr);
    // Moves away first, so that the next call really enters frame 3 again and would run a script
    // left there.
    c->gotoAndStop(2);
    c->gotoAndStop(3);
    EXPECT_EQ(seen.size(), 3u) << "a removed script does not run";
}

TEST(Timeline, ActionsThatJumpForeverAreCutOff) {
    auto sym = std::make_shared<ClipSymbol>("PingPong");
    sym->layers.push_back({"l", {keyframe(1, 2, {})}});
    // Frames 1 and 2 send the clip to each other, and the chain starts as soon as create enters
    // frame 1. A depth limit breaks it off, logs the fact and leaves the clip stopped.
    sym->actions[1] = {FrameAction::gotoFrame(FrameAction::Kind::GotoAndPlay, 2)};
    sym->actions[2] = {FrameAction::gotoFrame(FrameAction::Kind::GotoAndPlay, 1)};
    sym->finalize();
    Log::clear();
    auto c = Clip::create(sym);  // must return
    EXPECT_TRUE(Log::contains("frame actions jump too deep"));
    EXPECT_FALSE(c->isPlaying());
}

TEST(Timeline, MotionMovesBetweenKeyframes) {
    auto sym = std::make_shared<ClipSymbol>("Mover");
    auto dot = boxSymbol("Dot");
    Keyframe a = keyframe(1, 10, {placed(1, dot, "dot", 0, 0)});
    // Motion blends this keyframe with the one that follows it, matching objects by id and symbol;
    // without it the dot would stay put until frame 11.
    a.motion = true;
    PlacedObject end = placed(1, dot, "dot", 100, 50);
    end.matrix = Matrix::compose(100, 50, 2, 2, 90);
    end.color = ColorTransform::alpha(0);
    sym->layers.push_back({"l", {a, keyframe(11, 1, {end})}});
    sym->finalize();
    auto c = Clip::create(sym);
    auto obj = c->childByName("dot");
    // Frame 6 is (6 - 1) / 10 = 0.5 of the way from keyframe 1 to keyframe 11.
    c->gotoAndStop(6);  // half way
    EXPECT_EQ(c->childByName("dot"), obj);
    EXPECT_NEAR(obj->x(), 50, 1e-9);
    EXPECT_NEAR(obj->y(), 25, 1e-9);
    // Scale and angle are blended separately. Averaging the matrix entries instead would give a
    // scale of about 1.12 and an angle of about 63 degrees in place of 1.5 and 45.
    EXPECT_NEAR(obj->scaleX(), 1.5, 1e-9);
    EXPECT_NEAR(obj->rotation(), 45, 1e-9);
    EXPECT_NEAR(obj->colorTransform().alphaMultiplier, 0.5, 1e-9);
    c->gotoAndStop(11);
    EXPECT_NEAR(obj->x(), 100, 1e-9);
    EXPECT_NEAR(obj->rotation(), 90, 1e-9);
}

TEST(Timeline, ChildrenAddedByCodeStayAndTimelineChildrenComeAndGo) {
    auto sym = std::make_shared<ClipSymbol>("Blinker");
    // The first keyframe lasts one frame and the next starts at 3, so frame 2 is covered by
    // neither and shows no timeline object.
    sym->layers.push_back(
        {"l", {keyframe(1, 1, {placed(1, boxSymbol("On"), "on")}), keyframe(3, 1, {})}});
    sym->finalize();
    auto c = Clip::create(sym);
    auto mine = testing::box(0, 0, 1, 1);
    mine->setName("mine");
    c->addChild(mine);
    c->gotoAndStop(2);
    EXPECT_EQ(c->childByName("on"), nullptr) << "its keyframe span ended";
    EXPECT_EQ(c->childByName("mine"), mine);
    c->gotoAndStop(1);
    EXPECT_NE(c->childByName("on"), nullptr);
    // The timeline object is created anew on the way back, yet it goes below the child added by
    // code instead of on top.
    EXPECT_EQ(c->childIndex(c->childByName("on").get()), 0) << "timeline objects keep their depth";
    // Taken away by code, it stays away while its span lasts.
    auto on = c->childByName("on");
    c->removeChild(on.get());
    auto sym2 = std::make_shared<ClipSymbol>("Long");
    sym2->layers.push_back({"l", {keyframe(1, 5, {placed(1, boxSymbol("Long"), "long")})}});
    sym2->finalize();
    auto d = Clip::create(sym2);
    d->removeChild(d->childByName("long").get());
    // Frame 4 belongs to the same span, 1..5, in which the object was removed, so the jump does
    // not put it back.
    d->gotoAndStop(4);
    EXPECT_EQ(d->childByName("long"), nullptr);
}

TEST(Timeline, ScenesSpanFramesOfTheDocument) {
    auto doc = std::make_shared<ClipSymbol>("document");
    // Each scene gives its name, its first frame in the whole document and its length: "menu"
    // covers frames 2 and 3.
    doc->scenes = {{"home", 1, 1}, {"menu", 2, 2}, {"curtain", 4, 1}};
    doc->layers.push_back(
        {"l",
         {keyframe(1, 1, {placed(1, boxSymbol("H"), "home_bg")}),
          keyframe(2, 2, {placed(1, boxSymbol("M"), "menu_bg")}), keyframe(4, 1, {})}});
    doc->finalize();
    auto c = Clip::create(doc);
    c->stop();
    EXPECT_EQ(c->currentScene().name, "home");
    // The number counts within the named scene, so frame 1 of "menu" is absolute frame 2 + 1 - 1 =
    // 2.
    c->gotoAndStop(1, "menu");
    EXPECT_EQ(c->currentScene().name, "menu");
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_EQ(c->absoluteFrame(), 2);
    EXPECT_NE(c->childByName("menu_bg"), nullptr);
    c->gotoAndStop(2);  // within the scene
    EXPECT_EQ(c->absoluteFrame(), 3);
    // "menu" has two frames, so 5 becomes 2 and the clip does not run on into "curtain".
    c->gotoAndStop(5);  // clamped to the scene
    EXPECT_EQ(c->absoluteFrame(), 3);
    c->gotoAndStop(1, "curtain");
    // The keyframe at 4 places nothing, so the menu's background is gone.
    EXPECT_EQ(c->numChildren(), 0);
    Log::clear();
    c->gotoAndStop(1, "nowhere");
    // An unknown scene is logged and changes nothing, just as an unknown label does.
    EXPECT_EQ(c->currentScene().name, "curtain");
    EXPECT_TRUE(Log::contains("no scene named 'nowhere'"));
}

TEST(Timeline, FinalizeReportsBrokenTimelines) {
    auto sym = std::make_shared<ClipSymbol>("Broken");
    sym->labels = {{1, "a"}, {2, "a"}};
    // The first keyframe covers frames 1..3, so the one at 2 falls inside it.
    sym->layers.push_back({"l", {keyframe(1, 3, {}), keyframe(2, 1, {})}});
    const auto problems = sym->finalize();
    // ASSERT rather than EXPECT, because the lines below index into the list.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("overlap"), std::string::npos);
    EXPECT_NE(problems[1].find("duplicate label a"), std::string::npos);
}

}  // namespace
}  // namespace zr
