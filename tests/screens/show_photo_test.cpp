// The camera button of the shows, in a whole game on art drawn in code: what the picture holds,
// where it goes, and what the log says when it cannot go there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/linker.h"
#include "app/nav.h"
#include "doll/doll.h"
#include "platform/photo_saver.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"
#include "runtime/shape.h"
#include "runtime/timeline.h"
#include "screens/show_photo.h"
#include "support/game_fixture.h"
#include "ui/ui.h"

namespace zv {
namespace {

// Colours are 0xAARRGGBB with full alpha, the form at() returns, so a pixel can be compared with
// them directly. box() masks the alpha off before it calls fromRgb.
constexpr std::uint32_t kBackground = 0xffffd6e7;
constexpr std::uint32_t kDollColour = 0xff3366ccu;
constexpr std::uint32_t kMarkColour = 0xff00ff00u;

// Keeps what it is given and answers when the test says so, as a worker thread would later.
struct KeepingSaver : zp::PhotoSaver {
    std::vector<std::shared_ptr<zr::PixelBuffer>> pictures;
    std::vector<std::string> names;
    std::vector<Done> waiting;
    void save(std::shared_ptr<zr::PixelBuffer> pixels, std::string name, Done done) override {
        pictures.push_back(std::move(pixels));
        names.push_back(std::move(name));
        waiting.push_back(std::move(done));
    }
    // Takes the callbacks out of the member before calling them, so one that leads to another
    // save() adds to the now empty list and not to the one being walked. Each callback gets the
    // same outcome and is called once.
    void answer(const zp::PhotoOutcome& out) {
        auto w = std::move(waiting);
        waiting.clear();
        for (auto& d : w)
            d(out);
    }
};

std::shared_ptr<zr::Shape> box(double w, double h, std::uint32_t argb) {
    auto s = zr::Shape::create();
    s->editGraphics().fillRect({0, 0, w, h}, zr::Color::fromRgb(argb & 0xffffff));
    return s;
}

// Rounds outward, so a partly covered pixel counts, then cuts to the picture: x 10.4 with width 5
// runs from floor 10 to ceil 16, giving width 6. An area off the picture comes out with width or
// height 0, and loops over it do nothing.
zr::IntRect pixelsOf(const zr::Rect& r, const zr::PixelBuffer& p) {
    const int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
    const int x1 = std::min(p.width(), int(std::ceil(r.x + r.width)));
    const int y1 = std::min(p.height(), int(std::ceil(r.y + r.height)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool inside(const zr::IntRect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

std::uint32_t at(const zr::PixelBuffer& p, int x, int y) {
    return p.data()[std::size_t(y) * std::size_t(p.width()) + std::size_t(x)];
}

// Doll 0's show, with a drawing standing for the dressed doll and the game's mark in the art.
std::shared_ptr<zr::Shape> openShow(testing::GameFixture& g, zp::PhotoSaver* photos) {
    g.photos = photos;
    g.start();
    Nav::go("pick", 0);
    g.runFor(1500);
    Nav::go("show", 0);
    g.runFor(1500);
    EXPECT_EQ(g.scene(), "show");
    // A backdrop behind everything, as a show's background is.
    g.document->addChildAt(box(4000, 4000, kBackground), 0);
    auto dollArt = box(100, 300, kDollColour);
    Doll::getInstance(0)->mc->addChild(dollArt);
    zr::Graphics mark;
    mark.fillRect({0, 0, 200, 60}, zr::Color::fromRgb(kMarkColour & 0xffffff));
    g.stage->library().add(std::make_shared<zr::ShapeSymbol>("ui_logo", mark));
    return dollArt;
}

struct PhotoFixture : ::testing::Test {
    KeepingSaver saver;  // outlives the game, which may still answer into it
    testing::GameFixture g;
    std::shared_ptr<zr::Shape> dollArt;

    void start(zp::PhotoSaver* photos) { dollArt = openShow(g, photos); }
    // Looks at the document's direct children only and leaves out hidden ones. Bounds taken
    // against nullptr are used as picture pixels, which needs the picture to have the stage's own
    // resolution.
    std::vector<zr::IntRect> buttonRects(const zr::PixelBuffer& p) {
        std::vector<zr::IntRect> out;
        for (const auto& c : g.document->children())
            if (c->visible() && UI::baseName(c->name()).starts_with("_btn_"))
                out.push_back(pixelsOf(c->getBounds(nullptr), p));
        return out;
    }
};

TEST_F(PhotoFixture, ThePictureHoldsTheShowWithoutItsButtonsAndWithTheMark) {
    start(&saver);
    auto frame = zr::composeFrame(*g.stage);
    ASSERT_TRUE(frame);
    ShowPhoto::take();  // on the same frame: nothing moved in between
    // ASSERT, because front() on an empty list is undefined. The picture is there already, with no
    // time run since take().
    ASSERT_EQ(saver.pictures.size(), 1u);
    const zr::PixelBuffer& photo = *saver.pictures.front();
    ASSERT_EQ(photo.width(), g.stage->stageWidth()) << "the screen's own resolution";
    ASSERT_EQ(photo.height(), g.stage->stageHeight());
    EXPECT_TRUE(saver.names.front().starts_with("zorvine-20261220-1200")) << saver.names.front();

    if (const char* dump = std::getenv("ZORVINE_PHOTO_DUMP")) {
        zr::writePng(photo, std::string(dump) + "/photo.png");
        zr::writePng(*frame, std::string(dump) + "/frame.png");
    }
    const auto buttons = buttonRects(photo);
    ASSERT_GE(buttons.size(), 2u) << "the show's next and back buttons";
    // The mark: 20 % of the width, in the bottom right corner.
    const zr::IntRect mark{int(photo.width() * 0.75), int(photo.height() - photo.width() * 0.15),
                           int(photo.width() * 0.25), int(photo.width() * 0.15)};
    const zr::IntRect doll = pixelsOf(dollArt->getBounds(nullptr), photo);
    ASSERT_GT(doll.width, 0);

    // Each button area is checked twice. In the photo the pixels must all be backdrop; in the
    // frame more than half must not be, or the first check would pass for a button that was never
    // drawn.
    for (const auto& b : buttons) {
        int shownInFrame = 0;
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x) {
                // Where the doll overlaps a button, neither image is bound to show the backdrop.
                if (inside(doll, x, y)) continue;
                ASSERT_EQ(at(photo, x, y), kBackground) << "a button's pixel at " << x << "," << y;
                shownInFrame += at(*frame, x, y) != kBackground;
            }
        EXPECT_GT(shownInFrame, b.width * b.height / 2) << "the frame shows the button";
    }
    int different = 0, markPixels = 0;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const bool onButton =
                std::any_of(buttons.begin(), buttons.end(),
                            [&](const zr::IntRect& b) { return inside(b, x, y); });
            // This area is larger than the mark, to leave room for its margins: on a picture 1000
            // wide it is 250 by 150, while the mark is 200 by 60.
            if (inside(mark, x, y)) {
                const std::uint32_t c = at(photo, x, y);
                // Strong green with little red, not the exact colour, so blended edge pixels may
                // count. The backdrop fails on red (0xff) and the doll on green (0x66).
                markPixels += ((c >> 8) & 0xff) > 200 && ((c >> 16) & 0xff) < 80;
            } else if (!onButton) {
                different += at(photo, x, y) != at(*frame, x, y);
            }
        }
    EXPECT_EQ(different, 0) << "away from the buttons and the mark, the picture is the frame";
    // More than half the mark's area: 20 % of the width, with the art's 60 to 200 as height. A
    // width of 1000 gives 200 by 60, 12000 pixels, so about 6000 are asked for.
    EXPECT_GT(markPixels, int(photo.width() * 0.2 * photo.width() * 0.2 * 0.3 * 0.5));
    EXPECT_EQ(at(photo, doll.x + doll.width / 2, doll.y + doll.height / 2), kDollColour);
    EXPECT_TRUE(UI::getObjByName("_btn_next")->visible()) << "the screen keeps its buttons";
}

TEST_F(PhotoFixture, TheCameraButtonTakesOnePhotoAtATime) {
    start(&saver);
    auto camera = zr::Container::create();
    camera->addChild(box(80, 80, 0xff8844));
    camera->setName("_btn_photo__posTL");
    camera->setPosition(100, 400);
    g.document->addChild(camera);
    ShowPhoto::wire();
    ASSERT_TRUE(g.tap("_btn_photo"));
    ASSERT_TRUE(g.tap("_btn_photo"));
    EXPECT_EQ(saver.pictures.size(), 1u) << "the second tap came while the first was saving";
    EXPECT_TRUE(zr::Log::contains("Photo: the last one is still being saved"));
    // Only this answer ends the saving; the next tap is then free to take a second photo.
    saver.answer({true, "/home/player/Pictures/zorvine.png", ""});
    EXPECT_TRUE(zr::Log::contains("Photo saved: /home/player/Pictures/zorvine.png"));
    ASSERT_TRUE(g.tap("_btn_photo"));
    EXPECT_EQ(saver.pictures.size(), 2u);
    // The saver's list holds the one remaining reference, so the game keeps no hold on a large
    // buffer once it has been handed over.
    EXPECT_EQ(saver.pictures.front().use_count(), 1) << "the game handed its pixels over";
}

TEST(ShowPhotoFolders, AFolderThatCannotBeWrittenIsSaidAndTheShowGoesOn) {
    // The process id keeps test runs going on side by side out of each other's folder.
    const auto root =
        std::filesystem::temp_directory_path() / ("zorvine-photo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // A plain file where a folder is needed makes creating anything below it fail whatever rights
    // the user has, root included.
    std::ofstream(root / "a-file") << "not a folder";
    struct Case {
        std::string folder;
        std::string logged;
        bool written;
    };
    const Case cases[] = {
        {(root / "pictures").string(), "Photo saved: " + (root / "pictures").string() + "/zorvine-",
         true},
        {(root / "a-file" / "pictures").string(),
         "Photo not saved: the folder " + (root / "a-file" / "pictures").string() +
             " cannot be made",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        zp::FolderPhotoSaver folder(c.folder);
        testing::GameFixture g;
        openShow(g, &folder);
        ShowPhoto::take();
        EXPECT_TRUE(zr::Log::contains(c.logged)) << zr::Log::lines().back();
        // No time has been run since take(), so this saver answers before take() returns.
        EXPECT_FALSE(ShowPhoto::busy());
        // With an error code these calls report failure as false and do not throw; the second path
        // runs through a plain file. is_empty is asked only when the folder exists.
        std::error_code ec;
        EXPECT_EQ(
            std::filesystem::is_directory(c.folder, ec) && !std::filesystem::is_empty(c.folder, ec),
            c.written);
        g.runFor(1000);
        EXPECT_EQ(g.scene(), "show") << "the game goes on";
        if (c.written) {
            for (const auto& e : std::filesystem::directory_iterator(c.folder)) {
                auto png = zr::readPng(e.path().string());
                ASSERT_TRUE(png);
                EXPECT_EQ(png->width(), g.stage->stageWidth());
            }
        }
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zv
