// The runtime demo: two screens in the timeline scenes of a document clip built in code, a
// button that walks between them, a flower that turns along a motion keyframe span, and sparkles
// moved by tweens. It shows the runtime working before any art is loaded.

#include <cmath>

#include "frontends/app.h"
#include "runtime/clip.h"
#include "runtime/log.h"
#include "runtime/shape.h"
#include "runtime/text_field.h"
#include "runtime/timeline.h"

namespace zf {
namespace {

using namespace zr;

// Takes a plain function pointer, so the lambdas passed in cannot capture anything; sizes and
// colours have to be constants inside them.
std::shared_ptr<ShapeSymbol> drawing(std::string name, void (*draw)(Graphics&)) {
    Graphics g;
    draw(g);
    return std::make_shared<ShapeSymbol>(std::move(name), std::move(g));
}

PlacedObject place(std::uint32_t id, std::shared_ptr<const Symbol> s, std::string name, double x,
                   double y, double scale = 1, double rotation = 0) {
    PlacedObject p;
    p.id = id;
    p.symbol = std::move(s);
    p.name = std::move(name);
    p.matrix = Matrix::compose(x, y, scale, scale, rotation);
    return p;
}

// The text is centred in a field 600 wide, so a caller centres it on `cx` by placing it at cx -
// 300 * unit with scale `unit`. On a stage 640 wide that is x = 20, and the field spans 20 to 620.
std::shared_ptr<TextSymbol> label(std::string name, std::string text, double size, Color color) {
    TextFieldSetup setup;
    setup.text = std::move(text);
    setup.format.size = size;
    setup.format.color = color;
    setup.format.align = TextAlign::Center;
    setup.width = 600;
    setup.height = size * 1.5;
    return std::make_shared<TextSymbol>(std::move(name), setup);
}

// A flower that turns once over 40 frames: two keyframes with motion between them.
std::shared_ptr<ClipSymbol> flowerSymbol() {
    auto petals = drawing("demo_petals", [](Graphics& g) {
        for (int i = 0; i < 6; ++i) {
            // Six petals a sixth of a circle apart: i = 1 gives an angle of about 1.047 and a
            // centre near (20, 34.6).
            const double a = i * 3.14159265 / 3;
            g.fillCircle({std::cos(a) * 40, std::sin(a) * 40}, 30, Color::fromRgb(0xff7eb6));
        }
        // Drawn last so that it covers the inner edges of the petals, which reach to 10 from the
        // centre.
        g.fillCircle({0, 0}, 28, Color::fromRgb(0xffd166));
    });
    auto flower = std::make_shared<ClipSymbol>("demo_flower");
    Layer layer{"petals", {}};
    Keyframe a;
    a.frame = 1;
    // Frames 1 to 39 belong to this keyframe, so the next one follows at 40 without a gap.
    a.duration = 39;
    a.motion = true;
    a.objects.push_back(place(1, petals, "petals", 0, 0, 1, 0));
    Keyframe b;
    b.frame = 40;
    // Same id, symbol, position and scale as in the first keyframe; rotation alone differs, so it
    // is all that the motion span changes.
    b.objects.push_back(place(1, petals, "petals", 0, 0, 1, 179));
    layer.keyframes = {a, b};
    flower->layers.push_back(layer);
    flower->finalize();
    return flower;
}

// Both discs are drawn white and the smaller one is tinted when placed, so a single drawing serves
// any button colour. Radius 52 under radius 44 leaves a white ring 8 wide.
std::shared_ptr<ClipSymbol> buttonSymbol(std::string name, Color color) {
    auto rim = drawing(name + "_rim", [](Graphics& g) {
        g.fillCircle({0, 0}, 52, Color::fromRgb(0xffffff));
    });
    auto fill = drawing(name + "_fill", [](Graphics& g) {
        g.fillCircle({0, 0}, 44, Color::fromRgb(0xffffff));
    });
    auto clip = std::make_shared<ClipSymbol>(name);
    Layer l{"face", {}};
    Keyframe k;
    k.objects.push_back(place(1, rim, "rim", 0, 0));
    PlacedObject tinted = place(2, fill, "fill", 0, 0);
    tinted.color = ColorTransform::solidTint(color);
    k.objects.push_back(tinted);
    l.keyframes.push_back(k);
    clip->layers.push_back(l);
    clip->finalize();
    return clip;
}

std::shared_ptr<ClipSymbol> documentSymbol(int width, int height) {
    auto bgHome = drawing("demo_bg_home", [](Graphics& g) {
        g.fillRect({0, 0, 4000, 4000}, Color::fromRgb(0xffd6e7));
    });
    auto bgMenu = drawing("demo_bg_menu", [](Graphics& g) {
        g.fillRect({0, 0, 4000, 4000}, Color::fromRgb(0xd9c6ff));
    });
    auto card = drawing("demo_card", [](Graphics& g) {
        g.fillRoundRect({-260, -160, 520, 320}, 40, Color::fromRgb(0xfff4e6));
    });
    // Layout is in fractions of the stage, with art scaled by `unit`, which is 1 at a width of 640
    // and 1.6875 at 1080. The height does not enter into `unit`.
    const double cx = width / 2.0, unit = width / 640.0;
    auto doc = std::make_shared<ClipSymbol>("document");
    // The scene entries have to agree with the keyframes below: "home" is frame 1 of the document
    // and "menu" is frame 2.
    doc->scenes = {{"home", 1, 1}, {"menu", 2, 1}};

    Layer layer{"screen", {}};
    Keyframe home;
    home.frame = 1;
    home.objects = {
        place(1, bgHome, "bg", 0, 0),
        place(2, flowerSymbol(), "flower", cx, height * 0.35, unit * 1.6),
        place(3, label("title", "Zorvine", 72, Color::fromRgb(0x4a2c4f)), "title", cx - 300 * unit,
              height * 0.58, unit),
        place(4, buttonSymbol("demo_next", Color::fromRgb(0x7fe0c3)), "_btn_next", cx, height * 0.8,
              unit * 1.4),
    };
    Keyframe menu;
    menu.frame = 2;
    menu.objects = {
        place(1, bgMenu, "bg", 0, 0),
        place(5, card, "card", cx, height * 0.45, unit),
        place(6, label("caption", "Menu", 56, Color::fromRgb(0x4a2c4f)), "caption", cx - 300 * unit,
              height * 0.42, unit),
        place(7, buttonSymbol("demo_back", Color::fromRgb(0xff8a73)), "_btn_back", 80 * unit,
              80 * unit, unit),
    };
    layer.keyframes = {home, menu};
    doc->layers.push_back(layer);
    for (const auto& problem : doc->finalize())
        Log::write("demo: " + problem);
    return doc;
}

class DemoApp final : public App {
  public:
    // The listeners keep a bare `this`, so the app has to be alive whenever the stage dispatches
    // an event. sparkle() comes after the document is created because it adds its stars to it.
    explicit DemoApp(Stage& stage) : stage_(stage) {
        document_ = Clip::create(documentSymbol(stage.stageWidth(), stage.stageHeight()));
        document_->setName("document");
        document_->stop();
        stage.addChild(document_);
        stage.addEventListener(ev::kClick, [this](Event& e) { onClick(e); });
        stage.addEventListener(ev::kKeyDown, [this](Event& e) {
            auto& key = static_cast<KeyEvent&>(e);
            if (key.keyCode != key::kBack) return;
            // Back is marked as handled on the home screen too, where go() then returns without
            // doing anything.
            key.preventDefault();
            go("home");
        });
        // A frame rate of 0 holds the timeline while the app is in the background; activation sets
        // 20, whatever the rate was before.
        stage.addEventListener(ev::kDeactivate, [this](Event&) { stage_.setFrameRate(0); });
        stage.addEventListener(ev::kActivate, [this](Event&) { stage_.setFrameRate(20); });
        sparkle();
        Log::write("demo: started on " + sceneName());
    }

    std::string sceneName() const override { return document_->currentScene().name; }

  private:
    // Leaving early when the scene is already showing also protects the sparkles: a second
    // sparkle() without stopSparkles() would replace `stars_` while the old container stayed in
    // the document and its tweens kept running.
    void go(const std::string& scene) {
        if (scene == sceneName()) return;
        // The frame is counted within the scene, so 1 with "menu" means frame 2 of the document.
        document_->gotoAndStop(1, scene);
        Log::write("demo: now on " + scene);
        if (scene == "home")
            sparkle();
        else
            stopSparkles();
    }

    void onClick(Event& e) {
        // A click may land on the rim or fill inside a button, so the search climbs through the
        // parents until a button's name turns up. A target that is not a display object gives null
        // and the loop does not run.
        for (auto* o = dynamic_cast<DisplayObject*>(e.target()); o; o = o->parent()) {
            if (o->name() == "_btn_next") return go("menu");
            if (o->name() == "_btn_back") return go("home");
        }
    }

    // Little stars drifting up and fading, each a tween pair that starts over when it ends.
    void sparkle() {
        stars_ = Container::create();
        stars_->setName("stars");
        // The stars lie above the document's own art, so mouse input is turned off for them and
        // for their container.
        stars_->setMouseChildren(false);
        stars_->setMouseEnabled(false);
        document_->addChild(stars_);
        for (int i = 0; i < 12; ++i) {
            auto star = Shape::create();
            star->editGraphics().fillCircle({0, 0}, 6 + i % 4 * 2, Color::fromRgb(0xffffff));
            // Spreads the stars from 10 % of the width (i = 0) to 92.5 % (i = 11).
            const double x = stage_.stageWidth() * (0.1 + 0.075 * i);
            star->setPosition(x, stage_.stageHeight() * 0.55);
            stars_->addChild(star);
            // Durations cycle through 1.5, 1.9, 2.3, 2.7 and 3.1 seconds, so neighbouring stars
            // drift out of step.
            const double seconds = 1.5 + (i % 5) * 0.4;
            auto rise =
                Tween::create(stage_.tweens(), star, TweenProperty::Y, easing::regularOut,
                              stage_.stageHeight() * 0.55, stage_.stageHeight() * 0.15, seconds);
            auto fade = Tween::create(stage_.tweens(), star, TweenProperty::Alpha, easing::none, 1,
                                      0, seconds);
            // The listener is stored on `fade` itself; a shared pointer captured there would form
            // a cycle and keep the tween alive for good. One listener restarts both tweens because
            // they have the same duration.
            std::weak_ptr<Tween> weakRise = rise, weakFade = fade;
            fade->addEventListener(ev::kTweenFinish, [weakRise, weakFade](Event&) {
                if (auto r = weakRise.lock()) r->start();
                if (auto f = weakFade.lock()) f->start();
            });
            tweens_.push_back(rise);
            tweens_.push_back(fade);
        }
    }

    void stopSparkles() {
        // Stopping has to come before clear(), which drops the pointers needed to reach the
        // tweens.
        for (auto& t : tweens_)
            t->stop();
        tweens_.clear();
        if (stars_) stars_->removeFromParent();
        stars_.reset();
    }

    // A reference, so the stage must outlive the app.
    Stage& stage_;
    std::shared_ptr<Clip> document_;
    std::shared_ptr<Container> stars_;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace

std::unique_ptr<App> startDemoApp(Stage& stage) {
    return std::make_unique<DemoApp>(stage);
}

}  // namespace zf
