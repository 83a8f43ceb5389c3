/*
 * Runs a whole game for a test on art drawn in code, with fakes behind its ports. buildArt fills
 * the stage's library and returns the document, a clip with one frame and one scene for each
 * screen. start() creates the stage, the frame loop and the ports, then hands them to Game::start;
 * stop() takes them down again, users before what they use. The settings and the clock are not
 * reset by stop(). find() and tap() look objects up by path on the live stage, so they belong
 * between those two calls.
 */
#include "support/game_fixture.h"

#include "frontends/headless/object_path.h"
#include "runtime/art/art_library.h"
#include "runtime/shape.h"
#include "runtime/text_field.h"

namespace zv::testing {
namespace {

using namespace zr;

// Drawn from its top left corner; centred parts are placed at minus half their size.
std::shared_ptr<ShapeSymbol> rect(const std::string& name, double w, double h, unsigned rgb) {
    Graphics g;
    g.fillRect({0, 0, w, h}, Color::fromRgb(rgb));
    return std::make_shared<ShapeSymbol>(name, g);
}

PlacedObject at(std::uint32_t id, std::shared_ptr<const Symbol> s, std::string name, double x,
                double y) {
    PlacedObject p;
    p.id = id;
    p.symbol = std::move(s);
    p.name = std::move(name);
    p.matrix = Matrix::translation(x, y);
    return p;
}

// A button: a face, and (for toggles) an obj_above mark hidden as placed.
std::shared_ptr<ClipSymbol> button(const std::string& name, bool toggle, bool label = false) {
    auto b = std::make_shared<ClipSymbol>(name);
    Keyframe k;
    // Ids are fixed by role, 1 for the face, 2 for the mark and 3 for the label, so a button with
    // a label but no mark simply skips 2.
    k.objects.push_back(at(1, rect(name + "_face", 80, 80, 0x7fe0c3), "face", -40, -40));
    if (toggle) {
        PlacedObject mark = at(2, rect(name + "_mark", 20, 20, 0xffffff), "obj_above", 10, 10);
        mark.visible = false;
        k.objects.push_back(mark);
    }
    if (label) {
        TextFieldSetup setup;
        setup.text = "0";
        setup.width = 70;
        setup.height = 30;
        k.objects.push_back(at(3, std::make_shared<TextSymbol>(name + "_lbl", setup),
                               "lbl_count_diamonds", -35, -15));
    }
    b->layers.push_back({"l", {k}});
    b->finalize();
    return b;
}

// An empty holder clip (doll containers, the background container).
std::shared_ptr<ClipSymbol> holder(const std::string& name) {
    auto h = std::make_shared<ClipSymbol>(name);
    // A layer without keyframes: the clip exists and can be found by name, but starts with nothing
    // in it.
    h->layers.push_back({"l", {}});
    h->finalize();
    return h;
}

// The diamonds-won badge: cnt holds the label; on frame 121 it stops and removes itself.
std::shared_ptr<ClipSymbol> wonBadge() {
    // The label sits one clip deeper than the badge, so its path runs through cnt.
    auto cnt = std::make_shared<ClipSymbol>("won_cnt");
    Keyframe k;
    TextFieldSetup setup;
    setup.text = "+88";
    setup.width = 120;
    setup.height = 40;
    k.objects.push_back(
        at(1, std::make_shared<TextSymbol>("won_lbl", setup), "lbl_count_diamonds", -60, -20));
    cnt->layers.push_back({"l", {k}});
    cnt->finalize();
    auto won = std::make_shared<ClipSymbol>("diamonds_won_cntfinal_80");
    Keyframe w;
    // The badge has to last 121 frames, or the frame that carries its closing actions would not
    // exist.
    w.duration = 121;
    w.objects.push_back(at(1, cnt, "cnt", 0, 0));
    won->layers.push_back({"l", {w}});
    won->actions[121] = {FrameAction::of(FrameAction::Kind::StopAll),
                         FrameAction::of(FrameAction::Kind::RemoveSelf)};
    won->finalize();
    return won;
}

// Backgrounds bg0 to bg3 (each a flat colour) and the two dolls' (empty) art.
void addShowArt(Library& library) {
    const unsigned colours[] = {0xffe0f0, 0xe0ffe0, 0xe0e0ff, 0xfff0c0};
    for (int i = 0; i < 4; ++i) {
        // The colours carry no alpha, so the top byte is set to 0xff to make each page opaque.
        auto page = PixelBuffer::create(64, 96, true, 0xff000000u | colours[i]);
        Graphics g;
        auto source = std::make_shared<ImageSource>(page);
        // The whole 64 x 96 bitmap is stretched ten times each way to cover 640 x 960.
        g.drawSprite(source, {0, 0, 64, 96}, {0, 0, 640, 960});
        library.add(std::make_shared<ImageSymbol>("bg" + std::to_string(i), g, source,
                                                  IntRect{0, 0, 64, 96}, 10));
    }
    for (const char* name : {"Doll0", "Doll1"})
        library.add(holder(name));
}

}  // namespace

// Registers the curtain, the empty library clip, the backgrounds, the dolls and the document in
// the given library, and returns the document for Game::start. Symbols are shared pointers, so one
// button or holder can be placed on many screens; each placement has its own name and position.
std::shared_ptr<const ClipSymbol> GameFixture::buildArt(Library& library) {
    // The curtain plays 26 frames, then stops and removes itself.
    auto curtain = std::make_shared<ClipSymbol>("curtain");
    curtain->layers.push_back(
        {"cloth", {[] {
             // Built by a lambda called on the spot, because the keyframe needs several statements
             // while the layer is written as one braced value.
             Keyframe k;
             // Longer than the 26 frames it plays, so the frame with the closing actions lies
             // inside the clip.
             k.duration = 30;
             k.objects.push_back(at(1, rect("curtain_cloth", 640, 960, 0xff7eb6), "cloth", 0, 0));
             return k;
         }()}});
    curtain->actions[26] = {FrameAction::of(FrameAction::Kind::StopAll),
                            FrameAction::of(FrameAction::Kind::RemoveSelf)};
    curtain->finalize();
    library.add(curtain);

    auto lib = std::make_shared<ClipSymbol>("library");
    lib->layers.push_back({"t", {}});
    lib->finalize();
    library.add(lib);

    auto bg = rect("bg_art", 640, 960, 0xffd6e7);
    auto next = button("btn_next", false), back = button("btn_back", false),
         menuBtn = button("btn_menu", false), music = button("btn_music", true),
         setting = button("btn_setting", false), pick0 = button("btn_pick0", true),
         pick1 = button("btn_pick1", true), show = button("btn_show", false),
         store = button("btn_store", false), getmore = button("btn_getmore", false, true);
    addShowArt(library);
    auto dollHolder = holder("doll_holder"), bgHolder = holder("bg_holder"), won = wonBadge();
    auto switchBg = button("btn_switch_bg", false), reset = button("btn_reset", false);
    // The background container and three doll containers that the background and final_show
    // screens have in common.
    const std::vector<PlacedObject> group = {
        at(20, bgHolder, "bg_container__scNB", 0, 0),
        at(21, dollHolder, "container_doll0x1__scV", 320, 150),
        at(22, dollHolder, "container_doll0x2__scV", 185, 175),
        at(23, dollHolder, "container_doll1x2__scV", 462, 175)};
    // Takes the screen's own parts by value and puts the shared group ahead of them, so the
    // buttons come after the dolls in the list.
    auto with = [](std::vector<PlacedObject> a, const std::vector<PlacedObject>& b) {
        a.insert(a.begin(), b.begin(), b.end());
        return a;
    };

    struct Screen {
        std::string name;
        std::vector<PlacedObject> objects;
    };
    // The order here sets the frame numbers: home is 1, menu 2, and curtain, which is empty, 14.
    // An id stands for the same part on every screen that has it, such as 2 for next and 10 for
    // back, so a new part needs an unused one.
    const std::vector<Screen> screens = {
        {"home",
         {at(1, bg, "bg__scNB", 0, 0), at(2, next, "_btn_next__pos", 320, 800),
          at(3, music, "_btn_music__posTL", 60, 60),
          at(4, setting, "_btn_setting__posTR", 580, 60)}},
        {"menu",
         {at(1, bg, "bg__scNB", 0, 0), at(5, pick0, "_btn_pick_0__posX", 180, 480),
          at(6, pick1, "_btn_pick_1__posX", 460, 480), at(7, show, "_btn_show__posTR", 580, 60),
          at(8, store, "_btn_store__posTL", 60, 60), at(9, getmore, "_btn_getmore__posT", 320, 60),
          at(10, back, "_btn_back__posTL", 60, 900)}},
        {"makeup",
         {at(1, bg, "bg__scNB", 0, 0), at(2, next, "_btn_next__posTR", 580, 60),
          at(10, back, "_btn_back__posTL", 60, 60), at(11, menuBtn, "_btn_menu__posTL", 160, 60)}},
        {"hairstyle",
         {at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60)}},
        {"dressup",
         {at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60)}},
        {"shoes",
         {at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60)}},
        {"jewelry",
         {at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60)}},
        {"hairstyle_men",
         {at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60)}},
        {"dressup_men",
         {at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60)}},
        {"show",
         {at(24, dollHolder, "container_doll0__scV", 320, 128),
          at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60)}},
        {"show_men",
         {at(25, dollHolder, "container_doll1__scV", 320, 128),
          at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60)}},
        {"background",
         with({at(2, next, "_btn_next__posTR", 580, 60), at(10, back, "_btn_back__posTL", 60, 60),
               at(26, switchBg, "_btn_switch_bg__posB", 320, 880)},
              group)},
        {"final_show", with({at(10, back, "_btn_back__posTL", 60, 60), at(27, won, "won", 320, 858),
                             at(28, reset, "_btn_reset__posTR", 582, 58)},
                            group)},
        {"curtain", {}},
    };
    auto doc = std::make_shared<ClipSymbol>("document");
    Layer layer{"screens", {}};
    int frame = 1;
    for (const auto& s : screens) {
        // The scene and the keyframe below must carry the same frame number, or a screen's name
        // would lead to another screen's objects. Each scene is one frame long.
        doc->scenes.push_back({s.name, frame, 1});
        Keyframe k;
        k.frame = frame;
        k.objects = s.objects;
        layer.keyframes.push_back(k);
        ++frame;
    }
    doc->layers.push_back(layer);
    // Without this stop the document would play on from home into the menu and the screens after
    // it.
    doc->actions[1] = {FrameAction::of(FrameAction::Kind::Stop)};
    doc->finalize();
    library.add(doc);
    return doc;
}

void GameFixture::start(const DeviceSetup& d) {
    // The stage must come first, since the loop, the library, the fake http and the simulated ads
    // are all made from it. It gets only the visible height: a device 1000 high with 960 visible
    // has a stage of 960, and its profile below reports 1000 and a difference of 40.
    stage = Stage::create(d.width, d.visibleHeight, clock);
    loop = std::make_unique<FrameLoop>(*stage);
    auto art = buildArt(stage->library());
    stage->library().addAsset("background", "/music/background.ogg");
    Ports ports;
    ports.settings = &settings;
    ports.music = &music;
    http = std::make_unique<zp::FakeHttp>(stage->scheduler());
    ports.http = http.get();
    ports.links = &links;
    if (simulatedAds) ads = std::make_unique<zp::SimulatedAdNetwork>(*stage, 3, *simulatedAds, 7);
    // Simulated ads win over customAds when both are set. The ports hold plain pointers; the
    // fixture owns only the simulated network.
    ports.ads = ads ? ads.get() : customAds;
    ports.photos = photos;
    ports.device.profile = {"test", d.os,    d.width, d.height,
                            d.dpi,  "en-US", 0,       d.height - d.visibleHeight};
    ports.device.preferredLanguages = d.languages;
    // Read anew at each call, so a test can move the day by changing wallClockMs or let time pass
    // through the clock. The lambda keeps this, so the fixture must outlive the game and stay
    // where it is.
    ports.wallClock = [this] { return wallClockMs + static_cast<double>(clock.nowMs()); };
    document = Game::start(*stage, std::move(ports), art);
}

void GameFixture::stop() {
    // A fixture that never started, or has already stopped, has nothing to take down, so a
    // repeated call does nothing.
    if (!stage) return;
    document.reset();
    // The game goes before http and ads, to which its ports hold plain pointers. The stage goes
    // last because the loop, http and ads were all built on it.
    Game::shutdown();
    http.reset();
    ads.reset();
    loop.reset();
    stage.reset();
}

zr::DisplayObject* GameFixture::find(const std::string& path) {
    // Dereferences the stage, so it must not be called before start() or after stop().
    return zf::findByPath(*stage, path);
}

bool GameFixture::tap(const std::string& path) {
    zr::DisplayObject* o = find(path);
    // A missing or hidden object is refused, so a test cannot press something the player would not
    // see.
    if (!o || !zf::isShown(*o)) return false;
    const zr::Rect screen{0, 0, double(stage->stageWidth()), double(stage->stageHeight())};
    // Only the part on screen counts. An 80 wide button centred on x 0 spans -40 to 40, shows 0 to
    // 40 and is pressed at 20; its own centre would lie on the very edge. An object wholly outside
    // gives false.
    const zr::Rect visible = o->getBounds(nullptr).intersected(screen);
    if (visible.isEmpty()) return false;
    stage->pointerDown(visible.center());
    // The point was worked out before the press, so the release lands on the same spot even if the
    // press moved the object. True means that both events were sent, not that the object reacted.
    stage->pointerUp(visible.center());
    return true;
}

}  // namespace zv::testing
