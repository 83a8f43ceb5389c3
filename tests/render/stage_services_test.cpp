// Each stage has services of its own (text measurer, sprite hit test, fonts): two stages side
// by side, one with the renderer's services and one with others, each give their own answers,
// and a tree moved from one to the other answers as its new stage does.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/clock.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/shape.h"
#include "runtime/stage.h"
#include "runtime/text/fonts.h"
#include "runtime/text_field.h"

namespace zr {
namespace {

// Every text is 100 x 10, whatever it says.
class FixedMeasurer final : public TextMeasurer {
  public:
    Point measure(const TextField&) const override { return {100, 10}; }
};

std::shared_ptr<TextField> label(const std::string& text) {
    auto t = TextField::create();
    TextFormat f;
    f.size = 24;
    t->setFormat(f);
    t->setEmbedFonts(true);
    t->setBox(1000, 100);
    t->setText(text);
    return t;
}

// A sprite over a page whose left half is transparent.
std::shared_ptr<Shape> halfOpaqueSprite() {
    auto px = PixelBuffer::create(20, 20, true);
    px->fillRect({10, 0, 10, 20}, 0xffff0000u);
    auto s = Shape::create();
    s->editGraphics().drawSprite(std::make_shared<ImageSource>(px), {0, 0, 20, 20}, {0, 0, 20, 20});
    return s;
}

struct TwoStages {
    VirtualClock clock;
    std::shared_ptr<Stage> drawn = Stage::create(200, 200, clock);  // the renderer's services
    std::shared_ptr<Stage> other = Stage::create(200, 200, clock);  // services of its own
    TwoStages() {
        Log::setEcho(false);
        installRenderer(*drawn);
        other->services().measurer = std::make_shared<FixedMeasurer>();
    }
    ~TwoStages() {
        drawn->removeAllChildren();
        other->removeAllChildren();
    }
};

TEST(StageServices, TwoStagesMeasureTextAndHitSpritesEachTheirOwnWay) {
    TwoStages w;
    ASSERT_NE(w.drawn->services().fonts, nullptr);
    EXPECT_EQ(w.other->services().fonts, nullptr) << "the renderer was installed on one stage";

    auto a = label("Hello world, hello again");
    auto b = label("Hello world, hello again");
    w.drawn->addChild(a);
    w.other->addChild(b);
    EXPECT_EQ(b->textWidth(), 100) << "the other stage's measurer";
    EXPECT_NE(a->textWidth(), 100) << "the fonts' own measure";
    EXPECT_GT(a->textWidth(), 24 * 5);

    auto sa = halfOpaqueSprite(), sb = halfOpaqueSprite();
    w.drawn->addChild(sa);
    w.other->addChild(sb);
    EXPECT_FALSE(sa->hitTestPoint({4, 10}, true)) << "pixels tested: transparent there";
    EXPECT_TRUE(sa->hitTestPoint({14, 10}, true));
    EXPECT_TRUE(sb->hitTestPoint({4, 10}, true)) << "no pixel test on the other stage: its box";

    // Moved to the other stage, the text and the sprite answer as that stage does.
    const double before = a->textWidth();
    w.other->addChild(a);
    w.other->addChild(sa);
    EXPECT_EQ(a->textWidth(), 100);
    EXPECT_TRUE(sa->hitTestPoint({4, 10}, true));
    w.drawn->addChild(a);
    EXPECT_EQ(a->textWidth(), before);
}

TEST(StageServices, EachStageHasFontsOfItsOwn) {
    TwoStages w;
    installRenderer(*w.other);
    ASSERT_NE(w.other->services().fonts, w.drawn->services().fonts);
    auto a = label("Hello world");
    auto b = label("Hello world");
    w.drawn->addChild(a);
    w.other->addChild(b);
    EXPECT_EQ(b->textWidth(), 100) << "a measurer set before the renderer stays";

    // Fonts from a folder with none in it: that stage's text has no glyphs to draw, the other
    // stage's still has them.
    const auto empty = std::filesystem::temp_directory_path() / "zorvine-no-fonts";
    std::filesystem::create_directories(empty);
    auto third = Stage::create(200, 200, w.clock);
    installRenderer(*third);
    third->services().fonts->setFolder(empty.string());
    auto c = label("Hello world");
    third->addChild(c);
    EXPECT_NE(c->textWidth(), a->textWidth()) << "no font: letters estimated by their size";
    EXPECT_TRUE(w.drawn->services().fonts->hasEmbeddedFont());
    EXPECT_FALSE(third->services().fonts->hasEmbeddedFont());
    third->removeAllChildren();
}

TEST(StageServices, WhatAStagesLibraryMakesMeasuresAsThatStageBeforeItIsShown) {
    TwoStages w;
    // A dialog: a container with a label inside, made by the other stage's library.
    w.other->library().bindClass("dialog", [](const auto&) {
        auto box = Container::create();
        box->addChild(label("Hello world"));
        box->addChild(Shape::create());
        return box;
    });
    auto dialog = w.other->library().createAs<Container>("dialog");
    ASSERT_TRUE(dialog);
    auto text = std::dynamic_pointer_cast<TextField>(dialog->childAt(0));
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->isOnStage());
    EXPECT_EQ(text->textWidth(), 100) << "made for the other stage, before it is shown";
    // Made in code for no stage: the estimate from the font size.
    auto loose = label("Hello world");
    EXPECT_NE(loose->textWidth(), 100);

    // Shown on the stage that draws with fonts, then put away: it keeps that stage's measure.
    w.drawn->addChild(dialog);
    const double shown = text->textWidth();
    EXPECT_NE(shown, 100);
    w.drawn->removeChild(dialog.get());
    EXPECT_EQ(text->textWidth(), shown);
}

}  // namespace
}  // namespace zr
