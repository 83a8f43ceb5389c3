/*
 * Makes the pictures, display objects and named scenes that rendering tests draw. Pixels are
 * computed from size and seed with nothing random, so a test can build the same picture again
 * whenever it needs it. Small helpers wrap pixel buffers, text and vector shapes into placed
 * objects, and featureScenes combines these into a list of scenes, each with a function that fills
 * a stage. SceneStage creates a stage for one scene, runs that function on it, and empties the
 * stage when it is destroyed.
 */
#include "render/scenes.h"

#include <algorithm>
#include <cmath>

#include "runtime/container.h"

namespace zt {

using namespace zr;

// Red grows to the right and green downwards, so a pixel drawn in the wrong place mostly has a
// wrong colour too. The seed moves the blue wave and the stripes; the stripes repeat after four
// seeds, the wave does not.
std::shared_ptr<PixelBuffer> makePicture(int w, int h, int seed) {
    auto px = PixelBuffer::create(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            std::uint32_t r = std::uint32_t(255 * fx), g = std::uint32_t(255 * fy);
            // The sine keeps this within 1 to 255, so the conversion to unsigned never meets a
            // negative number.
            std::uint32_t b = std::uint32_t(128 + 127 * std::sin((x + y + seed * 7) * 0.15));
            // Stripes are 6 pixels wide and come every 24: seed 0 has them at x 0 to 5 and 24 to
            // 29, seed 3 at 6 to 11 and 30 to 35.
            if ((x / 6 + seed) % 4 == 0) {  // hard-edged stripes
                r = 255;
                g = 240;
                b = 40;
            }
            // Opaque for three quarters of the width, then fading: at width 40, x 30 still gives
            // 255 and x 39 gives 25.
            std::uint32_t a = fx < 0.75 ? 255 : std::uint32_t(255 * (1 - fx) / 0.25);
            // Whole-number division, so a picture under 5 pixels in either direction has no clear
            // corner.
            if (x < w / 5 && y < h / 5) a = 0;  // a transparent corner
            px->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    return px;
}

// A white disc, opaque up to a third of its radius and fading evenly to nothing at the rim: at
// size 90 it is solid for 15 pixels around the centre and gone at 45.
std::shared_ptr<PixelBuffer> makeSoftSpot(int size) {
    auto px = PixelBuffer::create(size, size, true);
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances run from pixel centres, which keeps the spot symmetric for odd and even
            // sizes.
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            // Corner pixels lie beyond distance 1 and would go negative here; the clamp must come
            // before the conversion to unsigned.
            const double a = std::clamp(1.5 - 1.5 * d, 0.0, 1.0);
            px->setPixel32(x, y, (std::uint32_t(a * 255) << 24) | 0xffffff);
        }
    return px;
}

// Position, scale and turn are set one by one, so a caller can replace a single one afterwards, as
// the mirrored picture does with its x scale.
std::shared_ptr<Bitmap> bitmapAt(std::shared_ptr<PixelBuffer> px, double x, double y, double scale,
                                 double rotation) {
    auto b = Bitmap::create(std::move(px));
    b->setPosition(x, y);
    b->setScale(scale);
    b->setRotation(rotation);
    return b;
}

std::shared_ptr<TextField> textAt(const std::string& text, double x, double y, double w, double h,
                                  double size, TextAlign align, bool wrap, bool embedded) {
    auto t = TextField::create();
    TextFormat f;
    f.size = size;
    f.color = Color{40, 20, 90, 255};
    f.align = align;
    t->setFormat(f);
    t->setEmbedFonts(embedded);
    t->setBox(w, h);
    t->setWordWrap(wrap);
    // Set whatever wrap says, because the centred sample in the text scene brings its own line
    // break.
    t->setMultiline(true);
    t->setText(text);
    t->setPosition(x, y);
    return t;
}

// The stage is made in the body, when the clock member is already constructed. Quality is set
// before the scene's function runs, so that function may replace it.
SceneStage::SceneStage(const Scene& s) {
    stage = Stage::create(s.width, s.height, clock);
    stage->setQuality(s.quality);
    s.build(*stage);
}

// Runs before the members are destroyed, so the children leave while stage and clock both still
// exist. The stage pointer must therefore still be set.
SceneStage::~SceneStage() {
    stage->removeAllChildren();
}

namespace {

// Drawn from the local origin and then moved, so x and y are the top left corner and a later
// rotation turns about that corner.
std::shared_ptr<Shape> rectShape(double x, double y, double w, double h, Color c) {
    auto s = Shape::create();
    s->editGraphics().fillRect({0, 0, w, h}, c);
    s->setPosition(x, y);
    return s;
}

// Here x and y are the centre, unlike in rectShape, since the circle is drawn around the local
// origin.
std::shared_ptr<Shape> circleShape(double x, double y, double r, Color c) {
    auto s = Shape::create();
    s->editGraphics().fillCircle({0, 0}, r, c);
    s->setPosition(x, y);
    return s;
}

// Has to be called first in a scene, as children added later are drawn over it. It takes its size
// from the stage and so fits any scene.
void background(Stage& st) {
    auto bg = Shape::create();
    bg->editGraphics().fillRect({0, 0, double(st.stageWidth()), double(st.stageHeight())},
                                Color{230, 240, 250, 255});
    st.addChild(bg);
}

}  // namespace

// The functions capture nothing and make new objects on every run, so one scene can be built many
// times without sharing state. Entries with only a name and a function keep Scene's default size
// and quality.
std::vector<Scene> featureScenes() {
    std::vector<Scene> s;
    s.push_back({"bitmaps_transformed", [](Stage& st) {
                     background(st);
                     st.addChild(bitmapAt(makePicture(60, 40), 10, 10));  // integer offset
                     st.addChild(
                         bitmapAt(makePicture(60, 40, 1), 80.4, 12.7));  // fractional offset
                     st.addChild(bitmapAt(makePicture(40, 30, 2), 150, 10, 2.3));    // scaled up
                     st.addChild(bitmapAt(makePicture(120, 90, 3), 250, 10, 0.55));  // scaled down
                     st.addChild(bitmapAt(makePicture(80, 50, 4), 60, 110, 1.4, 33));  // rotated
                     auto skew = bitmapAt(makePicture(70, 40, 5), 200, 120);
                     // The matrix replaces the whole placement, so its last two numbers have to
                     // repeat the position 200, 120.
                     skew->setMatrix(Matrix{1.2, 0.3, -0.5, 0.9, 200, 120});
                     st.addChild(skew);
                     auto mirrored = bitmapAt(makePicture(50, 50, 6), 310, 180, 1, 0);
                     // Flipped about its own left edge, the picture extends leftwards from x 310
                     // and covers 260 to 310.
                     mirrored->setScaleX(-1);
                     st.addChild(mirrored);
                 }});
    // Three pictures of the scene above once more, at medium quality and all at places or scales
    // that need filtering.
    s.push_back({"bitmaps_medium_quality",
                 [](Stage& st) {
                     background(st);
                     st.addChild(bitmapAt(makePicture(40, 30, 2), 10.3, 10, 2.37));
                     st.addChild(bitmapAt(makePicture(80, 50, 4), 150, 60, 1.3, -25));
                     st.addChild(bitmapAt(makePicture(60, 40, 1), 30.5, 150.25));
                 },
                 320, 240, RenderQuality::Medium});
    s.push_back({"sprites_from_atlas", [](Stage& st) {
                     background(st);
                     auto atlas = std::make_shared<ImageSource>(makePicture(100, 100, 7));
                     auto sh = Shape::create();
                     // The first rectangle is cut from the atlas, the second is where it lands: 40
                     // by 30 is doubled to 80 by 60. The piece has atlas pixels on all four sides,
                     // which would show if filtering reached past its edges.
                     sh->editGraphics().drawSprite(atlas, {10, 10, 40, 30}, {0, 0, 80, 60});
                     // Halved from 50 by 60 to 25 by 30. This piece ends exactly at the atlas's
                     // right and bottom edges (50 + 50 and 40 + 60 are both 100).
                     sh->editGraphics().drawSprite(atlas, {50, 40, 50, 60}, {90, 0, 25, 30});
                     sh->setPosition(20.5, 30);
                     sh->setRotation(12);
                     st.addChild(sh);
                 }});
    s.push_back({"shapes", [](Stage& st) {
                     background(st);
                     // The left edge at 10.5 covers half of its pixel column and the top edge at
                     // 10.25 three quarters of its row, so the two edges need different partial
                     // coverage.
                     st.addChild(rectShape(10.5, 10.25, 100, 50, Color{200, 30, 60, 255}));
                     auto rr = Shape::create();
                     rr->editGraphics().fillRoundRect({0, 0, 120, 60}, 18, Color{30, 160, 90, 200});
                     rr->setPosition(140, 20);
                     st.addChild(rr);
                     st.addChild(circleShape(70, 150, 45.5, Color{40, 80, 220, 255}));
                     auto turned = rectShape(220, 120, 70, 40, Color{250, 160, 0, 255});
                     turned->setRotation(30);
                     st.addChild(turned);
                 }});
    s.push_back({"alpha_and_tints", [](Stage& st) {
                     background(st);
                     auto a = bitmapAt(makePicture(80, 60), 10, 10);
                     a->setAlpha(0.45);
                     st.addChild(a);
                     auto tinted = bitmapAt(makePicture(80, 60, 1), 110, 10, 1, 15);
                     tinted->setColorTransform(ColorTransform::solidTint(Color{255, 20, 140, 255}));
                     st.addChild(tinted);
                     auto general = bitmapAt(makePicture(80, 60, 2), 210, 10);
                     // Multipliers come first, then offsets, and results can leave the range at
                     // both ends: green 240 becomes 268 and green 10 becomes -8.
                     general->setColorTransform({0.5, 1.2, 0.8, 0.9, 40, -20, 10, 0});
                     st.addChild(general);
                     auto group = Container::create();
                     group->setAlpha(0.6);
                     group->setColorTransform(ColorTransform::solidTint(Color{20, 60, 255, 255}));
                     group->addChild(bitmapAt(makePicture(60, 60, 3), 0, 0));
                     // The circle spans x 40 to 100 and overlaps the picture beneath it, so the
                     // group's colour settings meet overlapping children.
                     group->addChild(circleShape(70, 40, 30, Color{255, 255, 255, 255}));
                     group->setPosition(40, 120);
                     st.addChild(group);
                 }});
    s.push_back({"masks", [](Stage& st) {
                     background(st);
                     auto pic = bitmapAt(makePicture(140, 100), 10, 10);
                     auto m = circleShape(80, 60, 45, Color{0, 0, 0, 255});
                     st.addChild(m);
                     st.addChild(pic);
                     // The mask is itself a child of the stage and is placed in stage coordinates;
                     // its circle lies wholly inside the picture.
                     pic->setMask(m);
                     // A container masked by a soft, turned picture.
                     auto holder = Container::create();
                     holder->addChild(bitmapAt(makePicture(120, 100, 2), 0, 0));
                     holder->addChild(rectShape(30, 30, 60, 60, Color{255, 0, 0, 255}));
                     holder->setPosition(170, 20);
                     // Added to the stage and not to the holder, so 230, 40 does not include the
                     // holder's offset of 170, 20.
                     auto soft = bitmapAt(makeSoftSpot(90), 230, 40, 1.2, 20);
                     st.addChild(holder);
                     st.addChild(soft);
                     holder->setMask(soft);
                     // Half-strength mask: half the coverage.
                     auto half = PixelBuffer::create(60, 60, true, 0x80000000u);
                     auto hm = bitmapAt(half, 40, 150);
                     // Reaches 10 pixels past the mask on every side, so a missing mask would show
                     // as a border as well as in the strength.
                     auto red = rectShape(30, 140, 80, 80, Color{220, 0, 0, 255});
                     st.addChild(hm);
                     st.addChild(red);
                     red->setMask(hm);
                 }});
    s.push_back({"clip_rects", [](Stage& st) {
                     background(st);
                     // A window onto a strip wider than itself, scrolled part-way.
                     auto window = Container::create();
                     window->setPosition(12, 14);
                     window->setClipRect(Rect{0, 0, 150, 80});
                     auto strip = Container::create();
                     // The window shows the strip from x 37 to 187: the first picture is cut on
                     // the left, the fourth on the right, and the fifth is hidden.
                     strip->setPosition(-37, 0);
                     for (int i = 0; i < 5; ++i)
                         strip->addChild(bitmapAt(makePicture(50, 70, i), 5 + i * 55, 5));
                     strip->addChild(circleShape(120, 70, 30, Color{255, 255, 255, 200}));
                     window->addChild(strip);
                     st.addChild(window);
                     // Scaled, with a nested window, a masked group and a text inside.
                     auto scaled = Container::create();
                     scaled->setPosition(180, 20);
                     scaled->setScale(1.5);
                     // The clip is in the container's own units, so at scale 1.5 it covers 120 by
                     // 150 pixels of the stage.
                     scaled->setClipRect(Rect{0, 0, 80, 100});
                     scaled->addChild(bitmapAt(makePicture(120, 120, 6), -10, -10));
                     auto inner = Container::create();
                     inner->setPosition(20, 30);
                     // Starting at x 20 this reaches 110, past the outer clip's 80, so both clips
                     // have to apply together.
                     inner->setClipRect(Rect{0, 0, 90, 30});
                     inner->addChild(rectShape(-20, -20, 200, 200, Color{30, 200, 90, 255}));
                     scaled->addChild(inner);
                     // The circle reaches x 90 and y 110, beyond the clip of 80 by 100, so mask
                     // and clip both cut the picture.
                     auto m = circleShape(60, 80, 30, Color{0, 0, 0, 255});
                     auto masked = bitmapAt(makePicture(90, 60, 3), 20, 50);
                     scaled->addChild(m);
                     scaled->addChild(masked);
                     masked->setMask(m);
                     st.addChild(scaled);
                     auto label = textAt("Clipped words", 10, 100, 200, 40, 22, TextAlign::Left);
                     label->setClipRect(Rect{0, 0, 90, 40});
                     st.addChild(label);
                     // A window clipping nothing at all, and one of zero size.
                     auto none = Container::create();
                     none->setClipRect(Rect{0, 0, 0, 10});
                     // If an empty clip were taken for no clip, this red band would appear.
                     none->addChild(rectShape(0, 150, 300, 50, Color{255, 0, 0, 255}));
                     st.addChild(none);
                 }});
    s.push_back({"erase_in_layer", [](Stage& st) {
                     background(st);
                     auto layer = Container::create();
                     layer->setBlendMode(BlendMode::Layer);
                     layer->addChild(bitmapAt(makePicture(160, 120), 0, 0));
                     // Added after the picture because erasing works on what the layer already
                     // holds.
                     auto eraser = circleShape(60, 60, 35, Color{0, 0, 0, 255});
                     eraser->setBlendMode(BlendMode::Erase);
                     layer->addChild(eraser);
                     auto softEraser = bitmapAt(makeSoftSpot(70), 95, 40, 1, 10);
                     softEraser->setBlendMode(BlendMode::Erase);
                     layer->addChild(softEraser);
                     layer->setPosition(20.5, 20);
                     st.addChild(layer);
                     auto faded = Container::create();
                     faded->setBlendMode(BlendMode::Layer);
                     faded->setAlpha(0.5);
                     faded->addChild(rectShape(0, 0, 80, 80, Color{0, 120, 255, 255}));
                     // The squares overlap from 40 to 80. Faded as one layer, the overlap shows
                     // only the orange one; faded one by one, blue would shine through.
                     faded->addChild(rectShape(40, 40, 80, 80, Color{255, 120, 0, 255}));
                     faded->setPosition(190, 100);
                     st.addChild(faded);
                 }});
    s.push_back(
        {"text", [](Stage& st) {
             background(st);
             st.addChild(textAt("Left aligned, wrapping inside its box: Příliš žluťoučký kůň", 5, 5,
                                150, 90, 14, TextAlign::Left, true));
             st.addChild(textAt("Centre\nŐrült ğüzel", 160, 5, 150, 60, 18, TextAlign::Center));
             st.addChild(textAt("Right", 160, 70, 150, 30, 16, TextAlign::Right));
             // The two false arguments turn off wrapping and embedded fonts for this line of mixed
             // scripts.
             st.addChild(textAt("Привет 你好 こんにちは 안녕", 5, 110, 310, 40, 20, TextAlign::Left,
                                false, false));
             auto turned = textAt("Turned text", 60, 160, 200, 40, 22, TextAlign::Left);
             turned->setRotation(-12);
             st.addChild(turned);
         }});
    return s;
}

}  // namespace zt
