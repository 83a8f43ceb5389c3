/*
 * Builds the display trees of the simulated ads: a filled shape for the background and centred
 * bold text on top. Children go in from back to front, so the background is added before the text
 * that lies on it. Sizes come from the caller, either as pixels or as multiples of `unit`, and
 * nothing is remembered between calls: each call returns a new tree.
 */
#include "platform/test_ad_views.h"

#include "platform/simulated_ad_network.h"
#include "runtime/shape.h"

namespace zp::testads {
namespace {

const zr::Color kInk = zr::Color::fromRgb(0xffffff);
const zr::Color kMarkColor = zr::Color::fromRgb(0xffd23f);

}  // namespace

// Centring happens inside the given width, so the callers pass the full width of the parent and
// then set only y. The field takes no touches itself, which keeps the words from getting between a
// finger and the view they lie on.
std::shared_ptr<zr::TextField> label(std::string name, std::string text, double size,
                                     zr::Color color, double width, double height) {
    auto t = zr::TextField::create();
    t->setName(std::move(name));
    zr::TextFormat f;
    f.size = size;
    f.color = color;
    f.bold = true;
    f.align = zr::TextAlign::Center;
    t->setFormat(f);
    t->setBox(width, height);
    t->setText(std::move(text));
    t->setMouseEnabled(false);
    return t;
}

std::shared_ptr<zr::Container> banner(double widthPx, double heightPx,
                                      const std::string& sizeText) {
    auto c = zr::Container::create();
    c->setName(std::string(SimulatedAdNetwork::kBannerName));
    // A touch on the strip is reported for this named container and not for the shape inside it.
    c->setMouseChildren(false);
    auto back = zr::Shape::create();
    back->editGraphics().fillRect({0, 0, widthPx, heightPx}, zr::Color::fromRgb(0x1b4d89));
    // The lighter rectangle leaves a border of 6% of the height, but at least one pixel: 3 px on a
    // strip 50 high, and 1 px instead of 0.6 on one 10 high.
    const double inset = std::max(1.0, heightPx * 0.06);
    back->editGraphics().fillRect({inset, inset, widthPx - 2 * inset, heightPx - 2 * inset},
                                  zr::Color::fromRgb(0x2f6fb8));
    c->addChild(back);
    const double size = heightPx * 0.42;
    auto text =
        label("test_ad_banner_text", "TEST AD  " + sizeText, size, kMarkColor, widthPx, size * 1.4);
    // Centres the text box vertically. For a height of 100 the font size is 42, the box is 58.8
    // high and y becomes 20.6.
    text->setY((heightPx - size * 1.4) / 2);
    c->addChild(text);
    return c;
}

std::shared_ptr<zr::Container> fullScreen(std::string name, int stageWidth, int stageHeight,
                                          double unit, const std::string& title,
                                          const std::string& detail) {
    const double w = stageWidth, h = stageHeight;
    auto c = zr::Container::create();
    c->setName(std::move(name));
    auto back = zr::Shape::create();
    back->setName("test_ad_backdrop");
    back->editGraphics().fillRect({0, 0, w, h}, zr::Color::fromRgb(0x14142b));
    back->editGraphics().fillRoundRect({40 * unit, h * 0.25, w - 80 * unit, h * 0.42}, 36 * unit,
                                       zr::Color::fromRgb(0x2b2b55));
    c->addChild(back);
    auto mark = label("test_ad_mark", "TEST AD", 96 * unit, kMarkColor, w, 130 * unit);
    mark->setY(h * 0.30);
    c->addChild(mark);
    auto head = label("test_ad_title", title, 44 * unit, kInk, w, 64 * unit);
    // The three texts hang from the same line at 30% of the height. In units below it the marking
    // takes 0 to 130, the title 150 to 214 and the detail 230 to 274, so their boxes do not
    // overlap.
    head->setY(h * 0.30 + 150 * unit);
    c->addChild(head);
    auto info =
        label("test_ad_detail", detail, 30 * unit, zr::Color::fromRgb(0xb8b8e0), w, 44 * unit);
    info->setY(h * 0.30 + 230 * unit);
    c->addChild(info);
    return c;
}

std::shared_ptr<zr::Container> closeButton(double unit) {
    auto c = zr::Container::create();
    c->setName(std::string(SimulatedAdNetwork::kCloseName));
    c->setMouseChildren(false);
    auto face = zr::Shape::create();
    // The corner radius is half of the 72 unit height, which makes both ends of the button round.
    face->editGraphics().fillRoundRect({0, 0, 170 * unit, 72 * unit}, 36 * unit,
                                       zr::Color::fromRgb(0xffffff));
    c->addChild(face);
    auto text = label("test_ad_close_text", "Close", 34 * unit, zr::Color::fromRgb(0x14142b),
                      170 * unit, 48 * unit);
    text->setY(14 * unit);
    c->addChild(text);
    c->setVisible(false);
    return c;
}

}  // namespace zp::testads
