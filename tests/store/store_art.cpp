/*
 * Draws the store's dialogs from plain rectangles and text fields and puts them in a library under
 * the names the dialog code asks for. Helpers make a symbol, place it with a name and position,
 * and wrap the placed parts in a clip that stops on its first frame. Only clips go into the
 * library; shapes and texts live on through the shared pointers of the parts that use them. Shared
 * symbols such as the thumbnail and the price block are built first, then placed in more than one
 * clip.
 */
#include "store_art.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/shape.h"
#include "runtime/text_field.h"
#include "runtime/timeline.h"

namespace zv::testing {
namespace {

using namespace zr;

std::shared_ptr<ShapeSymbol> rect(const std::string& name, double x, double y, double w, double h,
                                  unsigned rgb) {
    Graphics g;
    g.fillRect({x, y, w, h}, Color::fromRgb(rgb));
    return std::make_shared<ShapeSymbol>(name, g);
}

PlacedObject at(std::uint32_t id, std::shared_ptr<const Symbol> s, std::string name, double x,
                double y, bool visible = true) {
    PlacedObject p;
    p.id = id;
    p.symbol = std::move(s);
    p.name = std::move(name);
    p.matrix = Matrix::translation(x, y);
    p.visible = visible;
    return p;
}

std::shared_ptr<TextSymbol> text(const std::string& name) {
    TextFieldSetup setup;
    setup.text = "0";
    setup.width = 80;
    setup.height = 30;
    return std::make_shared<TextSymbol>(name, setup);
}

std::shared_ptr<ClipSymbol> clip(Library& library, const std::string& name,
                                 std::vector<PlacedObject> objects, int frames = 1) {
    auto c = std::make_shared<ClipSymbol>(name);
    Keyframe k;
    k.duration = frames;
    k.objects = std::move(objects);
    c->layers.push_back({"l", {k}});
    // Frames count from 1. The stop on the first one keeps a clip still.
    c->actions[1] = {FrameAction::of(FrameAction::Kind::Stop)};
    // Called when layers and actions are complete, and before the library can hand the clip out.
    c->finalize();
    library.add(c);
    return c;
}

// A box of the given size with its top-left corner at its origin.
std::shared_ptr<ClipSymbol> box(Library& library, const std::string& name, double w, double h,
                                unsigned rgb) {
    return clip(library, name, {at(1, rect(name + "_fill", 0, 0, w, h, rgb), "fill", 0, 0)});
}

// A button drawn around its centre.
std::shared_ptr<ClipSymbol> button(Library& library, const std::string& name, unsigned rgb,
                                   bool label = false) {
    std::vector<PlacedObject> parts = {
        at(1, rect(name + "_face", -40, -30, 80, 60, rgb), "face", 0, 0)};
    if (label) parts.push_back(at(2, text(name + "_lbl"), "lbl_count_diamonds", -30, -15));
    return clip(library, name, parts);
}

}  // namespace

void addStoreArt(Library& library) {
    clip(library, "overlay", {at(1, rect("overlay_fill", 0, 0, 640, 960, 0x4a2c4f), "fill", 0, 0)});

    // The field is 80 by 30, so placing it at -40, -15 centres it on the clip's origin.
    auto info = clip(library, "t_info", {at(1, text("t_price"), "lbl_price", -40, -15)});
    auto thumb = box(library, "t_thumb", 170, 100, 0xffffff);
    auto cell = clip(library, "t_store_item",
                     {at(1, rect("t_cell_face", -100, -75, 200, 150, 0xece3ff), "face", 0, 0),
                      at(2, thumb, "thumb_cnt", -85, -70),
                      at(3, box(library, "t_rented", 30, 30, 0x35b8a8), "rented", 60, -70),
                      at(4, info, "info_container", 0, 50)});
    // Everything is measured from the dialog's centre: the face of 490 by 710 starts at -245,
    // -355, and the bars of 451 at -225.5. The item cell is placed hidden, as it serves as a
    // template for the cells in the grid.
    clip(library, "StoreDialog",
         {at(1, rect("t_store_face", -245, -355, 490, 710, 0xfff6fa), "face", 0, 0),
          at(2, button(library, "t_getmore", 0xb28cff, true), "btn_getmore", 0, -317),
          at(3, button(library, "t_close", 0xff5a5a), "btn_close", 200, -317),
          at(4, box(library, "t_bar_cats", 451, 90, 0xece3ff), "bar_cats", -225.5, -266),
          at(5, box(library, "t_bar_items", 451, 478, 0xffffff), "bar_items", -225.5, -157),
          at(6, cell, "store_item", -112, 40, false)});

    // The rent button: still on "normal", a waiting animation from "wait" on.
    auto rent = std::make_shared<ClipSymbol>("t_showvideo");
    // The first picture stands on frame 1 and the second runs from frame 2 to 4. Only frame 1 has
    // a stop, so the clip plays on once it is sent to "wait".
    Keyframe still, waiting;
    still.objects = {at(1, rect("t_rent_face", -60, -30, 120, 60, 0x7fe0c3), "face", 0, 0)};
    waiting.frame = 2;
    waiting.duration = 3;
    waiting.objects = {at(1, rect("t_rent_wait", -60, -30, 120, 60, 0xffd166), "face", 0, 0)};
    rent->layers.push_back({"l", {still, waiting}});
    rent->labels = {{1, "normal"}, {2, "wait"}};
    rent->actions[1] = {FrameAction::of(FrameAction::Kind::Stop)};
    rent->finalize();
    library.add(rent);

    // Two pairs share a place, buy with get more and rent with its disabled form, so the dialog
    // has to show one of each pair and hide the other.
    clip(library, "StoreConfirmDialog",
         {at(1, rect("t_confirm_face", -220, -250, 440, 500, 0xfff6fa), "face", 0, 0),
          at(2, button(library, "t_confirm_close", 0xff5a5a), "btn_close", 190, -220),
          at(3, thumb, "thumb_cnt", -85, -200), at(4, info, "info_container", 0, -60),
          at(5, button(library, "t_purchase", 0xff7eb6), "btn_purchase", -100, 150),
          at(6, button(library, "t_getmore_small", 0xb28cff), "btn_getmore", -100, 150),
          at(7, rent, "btn_showvideo", 100, 150),
          at(8, button(library, "t_rent_off", 0xcccccc), "btn_showvideo_disabled", 100, 150)});

    box(library, "icon_pet", 60, 60, 0xffd166);
    box(library, "icon_lips", 70, 50, 0xff7eb6);
}

}  // namespace zv::testing
