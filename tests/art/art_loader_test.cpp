// The runtime's loader of the compiled art: timelines play as drawn, the atlas scale follows the
// content scale, a sprite drawn much larger than its page draws from a finer one, damaged
// libraries and pages give a log line and no crash, pages are released when idle, images become
// bitmaps of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "art/art_workspace.h"
#include "runtime/art/art_library.h"
#include "runtime/clip.h"
#include "runtime/easing.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace {

using zorvine::testing::ArtWorkspace;

// The cloth slides from y = -960 at frame 1 to 0 at frame 8, rests through frame 17, then slides
// to 960 at frame 26, where the actions stop and remove the curtain. The three keyframed stretches
// share zv:id "cloth", which is what makes them one instance. The other symbols give an image, a
// clip with a text field, and a document of two scenes.
const char* kCurtain = R"svg(
<g id="curtain" zv:symbol="curtain">
  <g zv:layer="cloth">
    <g zv:frame="1" zv:motion="regularOut">
      <use href="#curtain_cloth" zv:id="cloth" transform="translate(0,-960)"/>
    </g>
    <g zv:frame="8" zv:duration="10"><use href="#curtain_cloth" zv:id="cloth"/></g>
    <g zv:frame="18" zv:motion="regularIn"><use href="#curtain_cloth" zv:id="cloth"/></g>
    <g zv:frame="26" zv:actions="stopAll;removeSelf">
      <use href="#curtain_cloth" zv:id="cloth" transform="translate(0,960)"/>
    </g>
  </g>
</g>
<g id="curtain_cloth" zv:symbol="curtain_cloth"><rect width="640" height="960" fill="#ff7eb6"/></g>
<g zv:symbol="bg0" zv:kind="image"><rect width="640" height="960" fill="#336699"/><circle cx="100" cy="100" r="50" fill="#fff"/></g>
<g zv:symbol="badge" zv:kind="clip" transform="translate(300,300)">
  <circle r="20" fill="#fc3"/>
  <text zv:field="lbl_price" zv:box="-30 -12 60 24" zv:align="center" font-size="18" font-weight="bold"
        style="fill:#4a2c4f" font-family="Lato">25</text>
</g>
<g zv:symbol="document">
  <g zv:scene="home"><use href="#badge" zv:name="_btn_next__posTR"/></g>
  <g zv:scene="curtain" zv:frames="3"/>
</g>)svg";

// Compiles an SVG body in a workspace of its own and loads the result, so a test may damage its
// files without touching another test's. The workspace is declared first and therefore destroyed
// last, after the library and the art that were loaded from its files. A failed load leaves art
// null, so tests assert it before use.
struct LoadedArt {
    ArtWorkspace ws;
    zr::Library library;
    std::shared_ptr<zr::ArtLibrary> art;

    explicit LoadedArt(double contentScale = 1, const char* body = kCurtain) {
        zr::Log::setEcho(false);
        ws.writeSvg("art.svg", body);
        ws.write("art/assets.json",
                 R"({"sounds": {"background": {"generated": "background.ogg"}}})");
        // Only the four-byte Ogg signature: the tests look at the path and presence of the sound
        // and never play it. It has to exist before the load, which otherwise logs that the sound
        // has no file.
        ws.write("out/background.ogg", "OggS");
        artc::Diagnostics d;
        auto o = ws.options();
        o.assetsPath = (ws.root() / "art" / "assets.json").string();
        compiled = artc::compileArt(o, d);
        zr::ArtLoadOptions lo;
        lo.contentScale = contentScale;
        art = zr::ArtLibrary::load(ws.libraryPath(), library, lo);
    }
    bool compiled = false;
};

// The atlas page a graphic symbol's picture lies on.
std::size_t pageOf(const LoadedArt& a, const char* symbol) {
    // Finds the page by identity: the symbol's first drawing command must be a sprite, and its
    // image is compared with each page of the art. The result is size_t(-1) when the symbol is not
    // a shape, has no commands or draws from an image that is no page of this art.
    auto shape = std::dynamic_pointer_cast<const zr::ShapeSymbol>(a.library.find(symbol));
    if (!shape || shape->graphics().commands().empty()) return std::size_t(-1);
    const auto& s = std::get<zr::DrawSprite>(shape->graphics().commands()[0]);
    for (std::size_t i = 0; i < a.art->pageCount(); ++i)
        if (a.art->page(i) == s.image) return i;
    return std::size_t(-1);
}

std::string pageFile(const LoadedArt& a, const char* symbol, int scale) {
    return "out/atlas/page" + std::to_string(pageOf(a, symbol)) + "@" + std::to_string(scale) +
           "x.png";
}

TEST(ArtLoader, CurtainPlaysAsDrawnAndIsGoneAfterFrame26) {
    LoadedArt a;
    ASSERT_TRUE(a.compiled && a.art);
    zr::VirtualClock clock;
    auto stage = zr::Stage::create(640, 960, clock);
    auto curtain = a.library.createAs<zr::Clip>("curtain");
    ASSERT_TRUE(curtain);
    stage->addChild(curtain);
    ASSERT_EQ(curtain->totalFrames(), 26);
    auto cloth = curtain->childAt(0);
    ASSERT_TRUE(cloth);
    // The fraction is frames since the keyframe over the length of the stretch. The first runs 7
    // frames, from 1 to 8, so frame 1 is at 0 and y = -960; the second runs 8, from 18 to 26, so
    // frame 22 is at 4/8. The easing belongs to the keyframe that starts the stretch.
    auto expectedY = [](int f) {
        if (f <= 7) return -960.0 + 960.0 * zr::easing::regularOut((f - 1) / 7.0);
        if (f <= 17) return 0.0;
        if (f <= 25) return 960.0 * zr::easing::regularIn((f - 18) / 8.0);
        return 960.0;
    };
    // Each pass checks the frame and then ticks, so the tick of the last pass, at frame 25, is the
    // one that enters frame 26 and runs its actions. That is why frame 26 is checked after the
    // loop, when the curtain has already left the stage.
    for (int f = 1; f <= 25; ++f) {
        ASSERT_EQ(curtain->currentFrame(), f);
        ASSERT_EQ(curtain->childAt(0), cloth) << "the cloth continues as one instance, frame " << f;
        EXPECT_NEAR(cloth->y(), expectedY(f), 1e-6) << "frame " << f;
        stage->tick();
    }
    EXPECT_EQ(curtain->parent(), nullptr) << "frame 26 removes the curtain";
    EXPECT_FALSE(curtain->isPlaying());
    EXPECT_EQ(curtain->currentFrame(), 26);
}

// The cases bracket the switch: 1.49 still takes the 1x pages and 1.5 takes the 2x ones. The
// library holds no finer scale than 2, so 3.3 stays at 2.
TEST(ArtLoader, AtlasScaleFollowsTheContentScale) {
    struct Case {
        double contentScale;
        int scale;
    } cases[] = {{0.62, 1}, {1.0, 1}, {1.49, 1}, {1.5, 2}, {2.16, 2}, {3.3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentScale);
        LoadedArt a(c.contentScale);
        ASSERT_TRUE(a.art);
        EXPECT_EQ(a.art->scale(), c.scale);
        auto cloth =
            std::dynamic_pointer_cast<const zr::ShapeSymbol>(a.library.find("curtain_cloth"));
        ASSERT_TRUE(cloth);
        ASSERT_EQ(cloth->graphics().commands().size(), 1u);
        const auto& s = std::get<zr::DrawSprite>(cloth->graphics().commands()[0]);
        // The picture keeps its design size; only its pixels are finer.
        EXPECT_EQ(s.dest, (zr::Rect{-1, -1, 642, 962}));
        // The rect is 640 wide and gets a unit of margin on each side, hence 642: 642 source
        // pixels at 1x and 1284 at 2x, for the same destination of 642 units.
        EXPECT_EQ(s.source.width, 642 * c.scale);
        EXPECT_EQ(s.image->width() % c.scale, 0);
    }
}

TEST(ArtLoader, RegistersSymbolsTextScenesAndSounds) {
    LoadedArt a;
    ASSERT_TRUE(a.art);
    for (const char* n : {"curtain", "curtain_cloth", "bg0", "badge", "document"})
        EXPECT_TRUE(a.library.find(n)) << n;
    auto doc = std::dynamic_pointer_cast<const zr::ClipSymbol>(a.library.find("document"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->scenes.size(), 2u);
    EXPECT_EQ(doc->scenes[0].name, "home");
    EXPECT_EQ(doc->scenes[1].name, "curtain");
    // Scenes lie one after another in a single run of frames counted from 1. Home gives no frame
    // count and takes one frame, so the curtain scene starts at 2.
    EXPECT_EQ(doc->scenes[1].firstFrame, 2);
    EXPECT_EQ(doc->scenes[1].numFrames, 3);
    auto docClip = a.library.createAs<zr::Clip>("document");
    ASSERT_TRUE(docClip);
    auto button = std::dynamic_pointer_cast<zr::Clip>(docClip->childByName("_btn_next__posTR"));
    ASSERT_TRUE(button);
    // The instance name and the symbol's name are separate: the child is looked up by the name
    // given where it is placed, and its class name is still the symbol it was made from.
    EXPECT_EQ(button->className(), "badge");
    auto label = std::dynamic_pointer_cast<zr::TextField>(button->childByName("lbl_price"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "25");
    EXPECT_EQ(label->format().size, 18);
    EXPECT_TRUE(label->format().bold);
    EXPECT_EQ(label->format().font, "Lato");
    EXPECT_EQ(label->format().align, zr::TextAlign::Center);
    EXPECT_EQ(label->format().color, (zr::Color{0x4a, 0x2c, 0x4f, 255}));
    EXPECT_EQ(label->boxWidth(), 60);
    // Position and width come from the corner and size in zv:box, in the badge's own space. The
    // translate(300,300) on the symbol itself is not added.
    EXPECT_EQ(label->x(), -30);
    EXPECT_EQ(label->y(), -12);
    const std::string* music = a.library.assetPath("background");
    ASSERT_TRUE(music);
    EXPECT_EQ(*music, a.ws.outPath("background.ogg"));
}

// Spoils one thing at a time in a library that is otherwise good, and expects a refusal as a
// whole: a null result, nothing registered, and a log line that names the trouble.
TEST(ArtLoader, DamagedLibrariesAreRefusedWithALogLine) {
    LoadedArt good;
    ASSERT_TRUE(good.art);
    std::string valid;
    {
        std::ifstream in(good.ws.libraryPath());
        valid.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Changes the first occurrence only, which is why the page case is reported for drawing 0. The
    // search text must match the spacing of the written JSON exactly; if it is not found, the
    // expectation fails here, and an unchanged, valid library does not pass unnoticed as a damaged
    // one.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = valid;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string content;
        const char* expected;
    } cases[] = {
        {"not JSON", "{\"format\": ", "is not valid JSON"},
        {"empty", "", "is not valid JSON"},
        {"another format", "{\"format\": \"other\"}", "is not a compiled art library"},
        {"a later version", replaced("\"version\": 1", "\"version\": 7"), "library version"},
        {"nested too deeply", std::string(200, '[') + std::string(200, ']'), "nested too deeply"},
        {"page out of range", replaced("\"page\": 0", "\"page\": 99"), "drawing 0.page"},
        {"file outside the folder", replaced("\"atlas/page0@1x.png\"", "\"../../etc/passwd\""),
         "is not a plain relative path"},
        {"unknown symbol", replaced("\"symbol\": \"curtain_cloth\"", "\"symbol\": \"nothing\""),
         "instance of unknown symbol \"nothing\""},
        {"frames not a number", replaced("\"frames\": 26", "\"frames\": \"many\""),
         "symbol curtain.frames: not a whole number"},
        {"truncated", valid.substr(0, valid.size() / 2), "is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The damaged text goes to a folder of its own, overwritten by each case, so the good
        // library stays as it was.
        good.ws.write("broken/library.json", c.content);
        // The log is shared and keeps its lines, so without this a message from an earlier case
        // could satisfy the check of this one.
        zr::Log::clear();
        zr::Library lib;
        auto art = zr::ArtLibrary::load((good.ws.root() / "broken" / "library.json").string(), lib);
        EXPECT_EQ(art, nullptr);
        EXPECT_TRUE(lib.names().empty()) << "nothing is registered from a damaged library";
        EXPECT_TRUE(zr::Log::contains(c.expected))
            << (zr::Log::lines().empty() ? "" : zr::Log::lines().back());
        EXPECT_TRUE(zr::Log::contains("Art: "));
    }
    zr::Log::clear();
    zr::Library lib;
    EXPECT_EQ(zr::ArtLibrary::load(good.ws.outPath("missing.json"), lib), nullptr);
    EXPECT_TRUE(zr::Log::contains("cannot be read"));
}

std::string packedFile(const LoadedArt& a, const char* symbol, int scale) {
    auto png = pageFile(a, symbol, scale);
    return png.replace(png.size() - 3, 3, "zpg");
}

// Files are damaged after the library has loaded and before anything is drawn. This works because
// a page is read only when first drawn, so the load succeeds and the trouble shows up in zr::draw.
TEST(ArtLoader, DamagedOrWrongPagesGiveALogLineAndDrawNothing) {
    namespace fs = std::filesystem;
    const char* cloth = "curtain_cloth";
    // Damages the PNG alone; the packed page goes, or it would be read instead.
    auto png = [=](std::function<void(LoadedArt&)> damage) {
        // Captures by value: the returned function is kept in the table and runs long after the
        // parameter "damage" of the outer lambda is gone.
        return [=](LoadedArt& a) {
            fs::remove(a.ws.root() / packedFile(a, cloth, 1));
            damage(a);
        };
    };
    struct Case {
        const char* what;
        std::function<void(LoadedArt&)> damage;
        const char* expected;
        bool drawn;  // the PNG stands in for a damaged packed page
    } cases[] = {
        {"garbage", png([=](LoadedArt& a) { a.ws.write(pageFile(a, cloth, 1), "not a png"); }),
         "cannot be read", false},
        {"missing", png([=](LoadedArt& a) { fs::remove(a.ws.root() / pageFile(a, cloth, 1)); }),
         "cannot be read", false},
        {"wrong size", png([=](LoadedArt& a) {
             // The 2x page is a sound PNG, so it decodes; only its size disagrees with the one
             // listed in the library for the 1x page.
             fs::copy_file(a.ws.root() / pageFile(a, cloth, 2), a.ws.root() / pageFile(a, cloth, 1),
                           fs::copy_options::overwrite_existing);
         }),
         "the library expects", false},
        {"garbage packed page",
         [=](LoadedArt& a) { a.ws.write(packedFile(a, cloth, 1), "ZPG1 but nothing more"); },
         "is not a packed page; reading", true},
        {"packed page of another size",
         [=](LoadedArt& a) {
             fs::copy_file(a.ws.root() / packedFile(a, cloth, 2),
                           a.ws.root() / packedFile(a, cloth, 1),
                           fs::copy_options::overwrite_existing);
         },
         "the library expects", true},
        {"both damaged",
         [=](LoadedArt& a) {
             a.ws.write(packedFile(a, cloth, 1), "garbage");
             a.ws.write(pageFile(a, cloth, 1), "garbage");
         },
         "cannot be read", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedArt a;
        ASSERT_TRUE(a.art);
        c.damage(a);
        // Cleared after the load and the damage, so that the line looked for can only come from
        // creating and drawing the clip.
        zr::Log::clear();
        auto clip = a.library.create(cloth);
        ASSERT_TRUE(clip);
        auto target = zr::PixelBuffer::create(64, 64);
        zr::draw(*target, *clip);  // must not crash
        EXPECT_TRUE(zr::Log::contains(c.expected))
            << (zr::Log::lines().empty() ? "" : zr::Log::lines().front());
        // 0xffff7eb6 is the cloth's fill #ff7eb6 at full opacity. Zero is the untouched target,
        // meaning that the sprite was skipped and not drawn with wrong pixels.
        EXPECT_EQ(target->getPixel32(10, 10), c.drawn ? 0xffff7eb6u : 0u);
    }
}

// Either file may serve a page, as the PNG stands in for a damaged packed one, so the two must
// agree byte for byte at both scales.
TEST(ArtLoader, PackedAndPngPagesDrawTheSame) {
    for (int scale : {1, 2}) {
        LoadedArt a(scale);
        ASSERT_TRUE(a.art);
        zr::Library pngLibrary;
        zr::ArtLoadOptions pngOnly;
        pngOnly.contentScale = scale;
        // Makes the second library read the PNG files even though the packed ones are present; the
        // first library keeps the default.
        pngOnly.packedPages = false;
        auto png = zr::ArtLibrary::load(a.ws.libraryPath(), pngLibrary, pngOnly);
        ASSERT_TRUE(png);
        ASSERT_EQ(png->pageCount(), a.art->pageCount());
        for (std::size_t i = 0; i < png->pageCount(); ++i) {
            // Asking for pixels() decodes the page without drawing it, so whole pages are
            // compared, including parts that no sprite of this test shows.
            const auto& fast = a.art->page(i)->pixels();
            const auto& slow = png->page(i)->pixels();
            ASSERT_TRUE(fast && slow);
            EXPECT_EQ(0, std::memcmp(fast->data(), slow->data(), slow->byteSize()))
                << "page " << i << " at " << scale << "x";
        }
    }
}

// The browser puts the art in in parts: a page whose file is still on its way draws nothing,
// with no log line and no lasting failure, and draws once its file is in; so does a sound.
TEST(ArtLoader, FilesStillArrivingAreNoFailureAndAreReadOnceIn) {
    namespace fs = std::filesystem;
    const char* cloth = "curtain_cloth";
    struct Case {
        const char* what;
        bool packed;  // the page is read from its packed file, else from its PNG
    } cases[] = {{"packed page", true}, {"PNG page", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedArt a;
        ASSERT_TRUE(a.art);
        const fs::path packed = a.ws.root() / packedFile(a, cloth, 1);
        const fs::path png = a.ws.root() / pageFile(a, cloth, 1);
        const fs::path music = a.ws.outPath("background.ogg");
        // The one file this case reads. Its counterpart is moved away too, so the page cannot be
        // had from the other format in the meantime.
        const fs::path own = c.packed ? packed : png;
        // The page's files and the music are not in yet.
        const fs::path away = a.ws.root() / "away";
        // The files are moved aside and not deleted, so that exactly the same ones can come in
        // later.
        fs::create_directories(away);
        for (const auto& f : {packed, png, music})
            fs::rename(f, away / f.filename());
        bool coming = true;
        zr::ArtLoadOptions o;
        o.packedPages = c.packed;
        // Answers true only for the page's own file and the music, and only while "coming" is set.
        // It compares file names, so the form in which the loader passes the path does not matter.
        // The locals it refers to are declared before "art" and so outlive it.
        o.arriving = [&](const std::string& path) {
            const fs::path p(path);
            return coming && (p.filename() == own.filename() || p.filename() == music.filename());
        };
        zr::Log::clear();
        zr::Library library;
        // Loads the compiled library a second time, into a library of its own; the art held by the
        // fixture is not the one under test.
        auto art = zr::ArtLibrary::load(a.ws.libraryPath(), library, o);
        ASSERT_TRUE(art);
        EXPECT_FALSE(zr::Log::contains("has no file")) << "the music is on its way, not missing";
        auto clip = library.create(cloth);
        ASSERT_TRUE(clip);
        auto before = zr::PixelBuffer::create(64, 64);
        zr::draw(*before, *clip);
        EXPECT_EQ(before->getPixel32(10, 10), 0u) << "nothing to draw yet";
        EXPECT_TRUE(zr::Log::lines().empty())
            << "a file on its way is no failure: " << zr::Log::lines().front();

        for (const auto& f : {packed, png, music})
            fs::rename(away / f.filename(), f);
        coming = false;
        // The same clip is drawn again without loading anything anew, which shows that the earlier
        // empty drawing was not remembered as a failure.
        auto after = zr::PixelBuffer::create(64, 64);
        zr::draw(*after, *clip);
        EXPECT_EQ(after->getPixel32(10, 10), 0xffff7eb6u) << "drawn once the file is in";
        // The message after << is built only when the check fails, that is when there is at least
        // one line, so front() has something to return.
        EXPECT_TRUE(zr::Log::lines().empty()) << zr::Log::lines().front();
    }
    // Without the hint a missing sound is reported.
    LoadedArt a;
    // The same load with no "arriving" callback: now the absent sound counts as missing.
    fs::remove(a.ws.outPath("background.ogg"));
    zr::Log::clear();
    zr::Library library;
    ASSERT_TRUE(zr::ArtLibrary::load(a.ws.libraryPath(), library));
    EXPECT_TRUE(zr::Log::contains("has no file"));
}

// Follows two pages through decoding and release. releaseUnused compares the stamps of the
// drawings, trimTo works to a budget in bytes, and both return how many pages they let go. Neither
// ever takes the page drawn last.
TEST(ArtLoader, IdlePagesAreReleasedAndDecodeAgain) {
    LoadedArt a;
    ASSERT_TRUE(a.art);
    ASSERT_GE(a.art->pageCount(), 2u) << "the fixture's image and cloth need two pages";
    const std::size_t clothPage = pageOf(a, "curtain_cloth"), imagePage = pageOf(a, "bg0");
    ASSERT_NE(clothPage, imagePage);
    EXPECT_EQ(a.art->loadedPages(), 0u) << "nothing is decoded before it is drawn";
    auto cloth = a.library.create("curtain_cloth");
    auto target = zr::PixelBuffer::create(64, 64);
    zr::draw(*target, *cloth);
    EXPECT_EQ(a.art->loadedPages(), 1u);
    EXPECT_EQ(a.art->loadedBytes(), a.art->page(clothPage)->loadedBytes());
    // Width times height is a quarter of the page's full size, since a pixel takes four bytes. The
    // 64 × 64 target needs far less of a page that is over 642 by 962 pixels.
    EXPECT_LT(a.art->loadedBytes(),
              std::size_t(a.art->page(clothPage)->width()) * a.art->page(clothPage)->height())
        << "the cloth covers its whole page, of which the small target shows a corner: only "
           "the tiles of that corner are decoded";
    EXPECT_NE(target->getPixel32(10, 10), 0u);
    const std::uint64_t drawnAt = a.art->page(clothPage)->lastUse();
    EXPECT_GT(drawnAt, 0u) << "the compositor stamps the pages it draws";

    // Recently drawn pages stay, and the page drawn last survives any budget.
    EXPECT_EQ(a.art->releaseUnused(60), 0u);
    // Even a budget of zero bytes leaves this page, as it is both the only one loaded and the one
    // drawn last.
    EXPECT_EQ(a.art->trimTo(0), 0u);
    // A page decoded but never drawn, and one drawn long before the latest drawing, go.
    a.art->page(imagePage)->pixels();
    EXPECT_EQ(a.art->loadedPages(), 2u);
    // The image page was decoded just now but carries no stamp of a drawing, and it is the stamp
    // that counts, so it goes while the cloth stays.
    EXPECT_EQ(a.art->releaseUnused(60), 1u);
    EXPECT_FALSE(a.art->page(imagePage)->loaded());
    a.art->page(imagePage)->pixels();
    // Stands in for a much later drawing. The latest stamp is now drawnAt + 100, which puts the
    // cloth 100 behind; that is more than the 60 allowed, so the cloth is released next.
    a.art->page(imagePage)->setLastUse(drawnAt + 100);
    EXPECT_EQ(a.art->releaseUnused(60), 1u);
    EXPECT_FALSE(a.art->page(clothPage)->loaded());
    EXPECT_TRUE(a.art->page(imagePage)->loaded());
    EXPECT_EQ(a.art->trimTo(0), 0u) << "spares the page drawn at the latest tick";
    a.art->page(clothPage)->pixels();
    a.art->page(clothPage)->setLastUse(drawnAt);
    // A budget one byte below what is loaded forces out one page and no more. The cloth has the
    // older stamp, as it was set back to drawnAt above.
    EXPECT_EQ(a.art->trimTo(a.art->loadedBytes() - 1), 1u) << "the least recently drawn goes first";
    EXPECT_FALSE(a.art->page(clothPage)->loaded());

    // A released page decodes again when drawn.
    auto again = zr::PixelBuffer::create(64, 64);
    zr::draw(*again, *cloth);
    EXPECT_TRUE(a.art->page(clothPage)->loaded());
    EXPECT_EQ(again->getPixel32(10, 10), target->getPixel32(10, 10));
}

// Two pictures of 600 × 400 share one page and are drawn one after the other, which shows the
// decoded size growing with what is drawn.
TEST(ArtLoader, APageDecodesOnlyTheRowsThatAreDrawn) {
    LoadedArt a(1, R"svg(
<g zv:symbol="upper"><rect width="600" height="400" fill="#ff0000"/></g>
<g zv:symbol="lower"><rect width="600" height="400" fill="#0000ff"/></g>)svg");
    ASSERT_TRUE(a.art);
    ASSERT_EQ(pageOf(a, "upper"), pageOf(a, "lower")) << "one file, one page";
    const auto& page = *a.art->page(pageOf(a, "upper"));
    // The fully decoded page at four bytes a pixel, the measure for both bounds below.
    const std::size_t whole = std::size_t(page.width()) * std::size_t(page.height()) * 4;
    auto target = zr::PixelBuffer::create(700, 500);
    zr::draw(*target, *a.library.create("lower"));
    EXPECT_EQ(target->getPixel32(300, 200), 0xff0000ffu);
    // The lower picture takes up roughly half of the page. The bound of three quarters leaves room
    // for the tiles at the border, which reach into rows it does not need itself.
    EXPECT_LT(a.art->loadedBytes(), whole * 3 / 4) << "the upper picture's rows stay packed";
    target->fill(0);
    zr::draw(*target, *a.library.create("upper"));
    EXPECT_EQ(target->getPixel32(300, 200), 0xffff0000u);
    // Nothing was released in between, so the rows decoded for the lower picture are still there
    // and the two drawings together make up the whole page.
    EXPECT_GE(a.art->loadedBytes(), whole);
}

// The times passed to releaseIdle are milliseconds, and drawing itself carries no time. A page's
// idle time runs from the last releaseIdle call that still found it in the latest frame, and it
// must exceed the limit, not just reach it.
TEST(ArtLoader, PagesGoAWhileAfterTheLatestFrameStoppedDrawingThem) {
    LoadedArt a;
    ASSERT_TRUE(a.art);
    const std::size_t clothPage = pageOf(a, "curtain_cloth"), imagePage = pageOf(a, "bg0");
    auto cloth = a.library.create("curtain_cloth");
    auto image = a.library.create("bg0");
    auto target = zr::PixelBuffer::create(64, 64);
    zr::draw(*target, *cloth);
    EXPECT_EQ(a.art->releaseIdle(0, 2000), 0u);
    EXPECT_EQ(a.art->releaseIdle(5000, 2000), 0u) << "the latest frame's page stays";
    zr::draw(*target, *image);  // the screen changes at 5 s
    EXPECT_EQ(a.art->releaseIdle(5000, 2000), 0u);
    // The cloth was last seen in the latest frame by the call at 5000. 7000 - 5000 = 2000 only
    // equals the limit; one millisecond more releases it.
    EXPECT_EQ(a.art->releaseIdle(7000, 2000), 0u) << "not idle long enough";
    EXPECT_TRUE(a.art->page(clothPage)->loaded());
    EXPECT_EQ(a.art->releaseIdle(7001, 2000), 1u);
    EXPECT_FALSE(a.art->page(clothPage)->loaded());
    EXPECT_TRUE(a.art->page(imagePage)->loaded());
    zr::draw(*target, *cloth);  // back: it decodes again and counts as fresh
    EXPECT_TRUE(a.art->page(clothPage)->loaded());
    EXPECT_EQ(a.art->releaseIdle(8000, 2000), 0u);
    // The image was last current at the call at 7001, and 9500 - 7001 = 2499 exceeds 2000. Had the
    // count started at the call at 8000, the first to find it replaced, only 1500 would have
    // passed and the page would stay.
    EXPECT_EQ(a.art->releaseIdle(9500, 2000), 1u) << "the image page, idle since 7 s";
}

TEST(ArtLoader, ImagesBecomeBitmapsOfTheirOwn) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        LoadedArt a(scale);
        ASSERT_TRUE(a.art);
        auto bmp = zr::ArtLibrary::createBitmap(a.library, "bg0");
        ASSERT_TRUE(bmp);
        ASSERT_TRUE(bmp->bitmapData());
        // The bitmap data has the pixels of the chosen atlas scale, 1280 × 1920 at 2x, while the
        // bitmap on the stage keeps its design width of 640.
        EXPECT_EQ(bmp->bitmapData()->width(), int(640 * scale));
        EXPECT_EQ(bmp->bitmapData()->height(), int(960 * scale));
        EXPECT_DOUBLE_EQ(bmp->width(), 640);
        EXPECT_EQ(bmp->className(), "bg0");
        // Stored pixels are premultiplied by their alpha, so they are converted back before they
        // are compared with the colours of the SVG. The first sample is the middle of the white
        // circle, the second lies well outside it on the background; both are scaled from design
        // units to pixels.
        const auto centre = zr::Color::fromArgb(zr::PixelBuffer::unpremultiply(
            bmp->bitmapData()->getPixel32(int(100 * scale), int(100 * scale))));
        EXPECT_EQ(centre, (zr::Color{255, 255, 255, 255}));
        const auto edge = zr::Color::fromArgb(zr::PixelBuffer::unpremultiply(
            bmp->bitmapData()->getPixel32(int(600 * scale), int(900 * scale))));
        EXPECT_EQ(edge, (zr::Color{0x33, 0x66, 0x99, 255}));
        // Disposing the first bitmap must not reach the atlas page, so a second one made from the
        // same symbol still has its pixels.
        bmp->bitmapData()->dispose();
        auto second = zr::ArtLibrary::createBitmap(a.library, "bg0");
        ASSERT_TRUE(second && !second->bitmapData()->disposed())
            << "the page was not disposed with the copy";
    }
    LoadedArt a;
    zr::Log::clear();
    // The cloth exists but is a drawing without zv:kind="image", and bg99 does not exist at all;
    // both give null, not an exception.
    EXPECT_EQ(zr::ArtLibrary::createBitmap(a.library, "curtain_cloth"), nullptr);
    EXPECT_EQ(zr::ArtLibrary::createBitmap(a.library, "bg99"), nullptr);
    EXPECT_TRUE(zr::Log::contains("is not an image of the art library"));
}

// Lashes: strokes thinner than a pixel of the 1x page, whose 2x pixels differ visibly.
const char* kLashes = R"svg(
<g zv:symbol="lashes">
  <path d="M2 20 L10 2 M8 21 L16 3 M14 21 L22 3 M20 20 L28 2" stroke="#222" stroke-width="0.7"/>
  <ellipse cx="15" cy="24" rx="13" ry="5" fill="#d33" stroke="#611" stroke-width="0.6"/>
</g>)svg";

// The same library.json with only its 1x scale listed, as a library holding one scale (the
// browser's) has it.
std::string oneScaleLibrary(const LoadedArt& a) {
    std::ifstream in(a.ws.libraryPath());
    nlohmann::json j = nlohmann::json::parse(in);
    j["scales"] = {1};
    const std::string path = a.ws.outPath("library-1x.json");
    std::ofstream(path) << j.dump();
    return path;
}

// The result of one drawing, compared byte for byte. The sizes are compared first, so memcmp never
// reads past the end of the smaller buffer.
struct Drawn {
    std::shared_ptr<zr::PixelBuffer> pixels;
    bool operator==(const Drawn& o) const {
        return pixels->byteSize() == o.pixels->byteSize() &&
               std::memcmp(pixels->data(), o.pixels->data(), pixels->byteSize()) == 0;
    }
};

// The symbol must exist, as the result of create is dereferenced at once. The target holds the
// lashes at every scale used here: at 3.4 the lower edge of the ellipse, stroke included, lies at
// (24 + 5 + 0.3) × 3.4 = 99.6, just within 100.
Drawn drawAt(const zr::Library& library, const char* symbol, double scale) {
    auto target = zr::PixelBuffer::create(100, 100);
    zr::draw(*target, *library.create(symbol), zr::Matrix::scaling(scale, scale));
    return {target};
}

// Draws one symbol from three loads of the same art: one at 1x that may reach for the 2x page, one
// at 2x, and one that knows of 1x only. The latter two serve as references, so a match tells which
// page the first one used.
TEST(ArtLoader, ASpriteDrawnLargerThanItsPageDrawsFromTheFinerPage) {
    LoadedArt a(1, kLashes);
    ASSERT_TRUE(a.art);
    ASSERT_EQ(a.art->scale(), 1);
    zr::Library at2x, only1x;
    zr::ArtLoadOptions two;
    two.contentScale = 2;
    auto fine = zr::ArtLibrary::load(a.ws.libraryPath(), at2x, two);
    auto coarse = zr::ArtLibrary::load(oneScaleLibrary(a), only1x);
    ASSERT_TRUE(fine && coarse);
    const auto& page = a.art->page(pageOf(a, "lashes"));
    ASSERT_TRUE(page->finer()) << "the 1x page carries its 2x page";
    EXPECT_EQ(page->finerFactor(), 2);
    EXPECT_FALSE(coarse->page(0)->finer()) << "a library of one scale has nothing finer";
    EXPECT_FALSE(fine->page(0)->finer()) << "nor has the finest scale";
    // The switch lies at 1.5 times the page's own size: 1.49 still draws from the 1x page and 1.5
    // from the 2x page.
    struct Case {
        double scale;
        bool fromFiner;  // the 2x page (as the 2x library draws it), else the 1x page
    } cases[] = {{0.6, false}, {1, false}, {1.26, false}, {1.49, false},
                 {1.5, true},  {2, true},  {2.5, true},   {3.4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // Both pages start each case undecoded, so the loaded flags checked below reflect this
        // case's drawing alone. The reference libraries have pages of their own and do not disturb
        // them.
        page->release();
        page->finer()->release();
        const Drawn drawn = drawAt(a.library, "lashes", c.scale);
        const Drawn from2x = drawAt(at2x, "lashes", c.scale);
        const Drawn from1x = drawAt(only1x, "lashes", c.scale);
        // Without this difference a drawing would equal both references, and the comparisons that
        // follow would prove nothing.
        ASSERT_FALSE(from2x == from1x) << "the pages differ, so the pixels tell which was drawn";
        EXPECT_EQ(drawn == from2x, c.fromFiner);
        EXPECT_EQ(drawn == from1x, !c.fromFiner);
        // Only the page drawn from is decoded.
        EXPECT_EQ(page->finer()->loaded(), c.fromFiner);
        EXPECT_EQ(page->loaded(), !c.fromFiner);
    }
}

// A finer page is no entry of its own in the page list but hangs on its 1x page. The counts,
// releaseIdle and trimTo must include it all the same, or zooming in would hold memory that
// nothing gives back.
TEST(ArtLoader, FinerPagesAreCountedAndReleasedLikeTheOthers) {
    LoadedArt a(1, kLashes);
    ASSERT_TRUE(a.art);
    const auto& page = a.art->page(pageOf(a, "lashes"));
    ASSERT_TRUE(page->finer());
    drawAt(a.library, "lashes", 2);  // zoomed in at 0 s
    // Only the 2x page is in: drawing at scale 2 leaves the 1x page undecoded.
    EXPECT_EQ(a.art->loadedPages(), 1u);
    EXPECT_EQ(a.art->loadedBytes(), page->finer()->loadedBytes());
    EXPECT_GT(a.art->loadedBytes(), 0u);
    EXPECT_EQ(a.art->releaseIdle(0, 2000), 0u);
    drawAt(a.library, "lashes", 1);  // and out again at 1 s
    EXPECT_EQ(a.art->releaseIdle(1000, 2000), 0u);
    EXPECT_EQ(a.art->releaseIdle(2000, 2000), 0u) << "not idle long enough";
    // 2001 - 0 exceeds the limit of 2000, counted from the call at 0, the last that found the 2x
    // page in the latest frame. The two pages of one sprite age separately, so the 1x page stays.
    EXPECT_EQ(a.art->releaseIdle(2001, 2000), 1u) << "the 2x page, last drawn at 0 s";
    EXPECT_FALSE(page->finer()->loaded());
    EXPECT_TRUE(page->loaded()) << "the latest frame's page stays";
    drawAt(a.library, "lashes", 2);
    EXPECT_TRUE(page->finer()->loaded()) << "it decodes again when next drawn";
    // The roles are reversed now: the latest frame drew the 2x page, so the zero budget takes the
    // 1x page although the finer one hangs on it.
    EXPECT_EQ(a.art->trimTo(0), 1u) << "the 1x page, not drawn by the latest frame";
    EXPECT_TRUE(page->finer()->loaded());
}

// The finer page is an extra: when it is damaged or not listed, the sprite must come out exactly
// as from a library with the 1x scale alone, with a log line.
TEST(ArtLoader, AFinerPageThatCannotBeHadLeavesTheSpriteOnItsOwnPage) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(LoadedArt&)> damage;
        const char* expected;
    } cases[] = {
        {"the 2x page damaged",
         [](LoadedArt& a) {
             a.ws.write(packedFile(a, "lashes", 2), "garbage");
             a.ws.write(pageFile(a, "lashes", 2), "garbage");
         },
         "cannot be read"},
        {"the 2x file not named",
         [](LoadedArt& a) {
             std::ifstream in(a.ws.libraryPath());
             nlohmann::json j = nlohmann::json::parse(in);
             // Closed before the same file is opened for writing below.
             in.close();
             for (auto& p : j["pages"])
                 p["files"].erase("2");
             std::ofstream(a.ws.libraryPath()) << j.dump();
         },
         "is drawn from its 1x file at every size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedArt a(1, kLashes);
        ASSERT_TRUE(a.art);
        zr::Library only1x;
        ASSERT_TRUE(zr::ArtLibrary::load(oneScaleLibrary(a), only1x));
        c.damage(a);
        zr::Log::clear();
        zr::Library library;
        // Loaded anew after the damage, since the list of files is taken from library.json; the
        // art inside the fixture was read before the change.
        auto art = zr::ArtLibrary::load(a.ws.libraryPath(), library);
        ASSERT_TRUE(art) << "the library loads without its finer pages";
        EXPECT_TRUE(drawAt(library, "lashes", 2) == drawAt(only1x, "lashes", 2));
        EXPECT_TRUE(zr::Log::contains(c.expected))
            << (zr::Log::lines().empty() ? "" : zr::Log::lines().front());
        // The second drawing takes the path after a failed attempt and must still give the 1x
        // picture.
        EXPECT_TRUE(drawAt(library, "lashes", 2) == drawAt(only1x, "lashes", 2))
            << "and again, without trying the finer page each frame";
    }
}

}  // namespace

namespace {

// Frame 1 of the skirts is empty, frame 2 holds a white shape tinted by zv:multiply, and frame 3
// reuses that drawing through zv:same-as with another tint. The two icons are defined outside the
// library clip and join it through zv:place-in. The note has a field of two lines in a device
// font.
const char* kItems = R"svg(
<g id="skirts" zv:symbol="skirts" zv:kind="clip"><g zv:layer="items">
  <g zv:frame="1" zv:label="x"/>
  <g zv:frame="2" zv:label="gold#ffcc00" zv:multiply="#ffcc00"><path d="M0 0 H40 L30 30 H10 Z" fill="#fff"/></g>
  <g zv:frame="3" zv:label="#00ff00" zv:same-as="2" zv:multiply="#00ff00"/>
</g></g>
<g zv:symbol="library" zv:kind="clip"><rect width="4" height="4"/></g>
<g zv:symbol="icon_top" zv:place-in="library"><circle r="10" fill="#f0f"/></g>
<g zv:symbol="icon_hair" zv:place-in="library"><circle r="12" fill="#0ff"/></g>
<g zv:symbol="note" zv:kind="clip">
  <text zv:field="lines" zv:box="0 0 200 60" zv:wrap="true" zv:font="device" font-size="14">
    <tspan x="0" y="14">Please take a moment</tspan><tspan x="0" y="32">to rate us.</tspan></text>
</g>)svg";

// Uses EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. The
// result is null when the child is not a shape, so callers assert it.
std::shared_ptr<zr::Shape> onlyShape(zr::Clip& clip) {
    EXPECT_EQ(clip.numChildren(), 1);
    return std::dynamic_pointer_cast<zr::Shape>(clip.childAt(0));
}

TEST(ArtLoader, ARetintedVariantDrawsTheSameBitmapInAnotherColour) {
    LoadedArt a(2, kItems);
    ASSERT_TRUE(a.art);
    auto skirts = a.library.createAs<zr::Clip>("skirts");
    ASSERT_TRUE(skirts);
    skirts->gotoAndStop("gold#ffcc00");
    auto gold = onlyShape(*skirts);
    ASSERT_TRUE(gold);
    // The tint and the sprite are copied before the clip moves on, so the comparison does not
    // depend on what becomes of the gold shape at frame 3.
    const zr::ColorTransform goldColor = gold->colorTransform();
    const zr::DrawSprite goldSprite = std::get<zr::DrawSprite>(gold->graphics().commands().at(0));
    skirts->gotoAndStop(3);
    auto green = onlyShape(*skirts);
    ASSERT_TRUE(green);
    const auto& g2 = std::get<zr::DrawSprite>(green->graphics().commands().at(0));
    EXPECT_EQ(goldSprite.image, g2.image);
    EXPECT_EQ(goldSprite.source, g2.source);
    // The tint as multipliers for red, green, blue and alpha, then four offsets of zero: #ffcc00
    // gives 255/255 = 1, 204/255 = 0.8 and 0. As the drawing is white, multiplying gives the tint
    // itself.
    EXPECT_EQ(goldColor, (zr::ColorTransform{1, 0.8, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(green->colorTransform(), (zr::ColorTransform{0, 1, 0, 1, 0, 0, 0, 0}));
    skirts->gotoAndStop("x");
    EXPECT_EQ(skirts->numChildren(), 0);
}

// The library symbol draws only a rect; the icons become its children solely through zv:place-in,
// with the symbol's name serving as both instance name and class name.
TEST(ArtLoader, PlacedTemplatesJoinTheirClipByName) {
    LoadedArt a(1, kItems);
    ASSERT_TRUE(a.art);
    auto library = a.library.createAs<zr::Clip>("library");
    ASSERT_TRUE(library);
    for (const char* n : {"icon_top", "icon_hair"}) {
        auto child = library->childByName(n);
        ASSERT_TRUE(child) << n;
        EXPECT_EQ(child->className(), n);
    }
}

TEST(ArtLoader, TextFieldsKeepTheirLinesAndSettings) {
    LoadedArt a(1, kItems);
    ASSERT_TRUE(a.art);
    auto note = a.library.createAs<zr::Clip>("note");
    ASSERT_TRUE(note);
    auto t = std::dynamic_pointer_cast<zr::TextField>(note->childByName("lines"));
    ASSERT_TRUE(t);
    // Each tspan becomes a line, joined by a single line break with none at the end.
    EXPECT_EQ(t->text(), "Please take a moment\nto rate us.");
    EXPECT_TRUE(t->wordWrap());
    EXPECT_TRUE(t->multiline());
    // The field asks for zv:font="device", so it does not use embedded fonts.
    EXPECT_FALSE(t->embedFonts());
    EXPECT_EQ(t->boxWidth(), 200);
    EXPECT_EQ(t->boxHeight(), 60);
}

// The circle is 600 across but the clip path leaves only 80 × 120 of it. The slider moves that
// card from x = 0 at frame 1 to x = 100 at frame 11 with the motion "none".
const char* kClippedAndLinear = R"svg(
<defs><clipPath id="card"><rect x="-40" y="-60" width="80" height="120"/></clipPath></defs>
<g zv:symbol="card">
  <g clip-path="url(#card)"><circle r="300" fill="#f7b"/></g>
</g>
<g zv:symbol="slider">
  <g zv:layer="l">
    <g zv:frame="1" zv:duration="10" zv:motion="none"><use href="#card" zv:id="c"/></g>
    <g zv:frame="11"><use href="#card" zv:id="c" transform="translate(100,0)"/></g>
  </g>
</g>
<g zv:symbol="document"><g zv:scene="home"><use href="#slider" zv:name="s"/></g></g>)svg";

// A drawing cut by a clip path is as large as what shows, not as what was cut away.
TEST(ArtLoader, DrawingsAreBoundedByTheirPixels) {
    LoadedArt a(1, kClippedAndLinear);
    ASSERT_TRUE(a.art);
    auto card = a.library.create("card");
    ASSERT_TRUE(card);
    // Bounds taken from the uncut circle would be about 600 on a side. The tolerance of 2.01
    // allows one unit of margin on each side, and the centre check makes sure that the margin does
    // not shift the picture.
    const zr::Rect b = card->contentBounds();
    EXPECT_NEAR(b.width, 80, 2.01) << "the clip's width, plus at most a unit of margin a side";
    EXPECT_NEAR(b.height, 120, 2.01);
    EXPECT_NEAR(b.center().x, 0, 1.01);
    EXPECT_NEAR(b.center().y, 0, 1.01);
}

// "none" is an easing like the others: linear motion, not no motion.
TEST(ArtLoader, MotionWithoutEasingMovesEvenly) {
    LoadedArt a(1, kClippedAndLinear);
    ASSERT_TRUE(a.art);
    auto slider = a.library.createAs<zr::Clip>("slider");
    ASSERT_TRUE(slider);
    // Frame 6 is 5 of the 10 frames from keyframe 1 to keyframe 11, so even motion gives 100 ×
    // 5/10 = 50. If "none" meant no motion, x would still be 0 here.
    slider->gotoAndStop(6);
    ASSERT_EQ(slider->numChildren(), 1);
    EXPECT_NEAR(slider->childAt(0)->x(), 50, 1e-9);
}

}  // namespace
