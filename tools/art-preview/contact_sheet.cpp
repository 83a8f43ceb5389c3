/*
 * Draws display objects into pixel buffers and lays such pictures out as a captioned grid.
 * renderFitted scales an object to fill a picture, while renderCanvas keeps its size on a canvas
 * of given dimensions; both can draw a second layer with the names of the object's direct
 * children. composeSheet takes finished pictures in its cells, builds one tree of backgrounds,
 * bitmaps and labels, and draws it in a single pass. A buffer that cannot be created comes back as
 * null, and composeSheet shows a cell without a picture as an outlined box.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "runtime/bitmap.h"
#include "runtime/container.h"
#include "runtime/render/compositor.h"
#include "runtime/shape.h"
#include "runtime/text_field.h"

namespace preview {

namespace {

const zr::Color kInk{0x4a, 0x2c, 0x4f, 255};
const zr::Color kPaper{0xfb, 0xf7, 0xfa, 255};
const zr::Color kCellBack{0xe9, 0xe4, 0xea, 255};
// Alpha 200 of 255 lets a little of the picture show through the marks.
const zr::Color kOutline{0xe0, 0x20, 0x70, 200};

std::shared_ptr<zr::TextField> label(const std::string& text, double size, zr::Color color,
                                     double width) {
    auto t = zr::TextField::create();
    zr::TextFormat f;
    f.size = size;
    f.color = color;
    t->setFormat(f);
    t->setEmbedFonts(true);
    t->setBox(width, size * 1.4);
    t->setText(text);
    return t;
}

// Checks so that transparent parts of a picture read as transparent.
void drawChecks(zr::Graphics& g, double x, double y, double w, double h) {
    // Only every other square is painted, so the background drawn before shows in between. The
    // last column and row are cut to the area: at a width of 100 the column starting at 96 is 4
    // wide.
    const double s = 8;
    for (double yy = 0; yy < h; yy += s)
        for (double xx = 0; xx < w; xx += s)
            if ((int(xx / s) + int(yy / s)) % 2)
                g.fillRect({x + xx, y + yy, std::min(s, w - xx), std::min(s, h - yy)},
                           zr::Color{0xdd, 0xd6, 0xde, 255});
}

// The four bars lie inside the rectangle, so an outline never reaches into a neighbouring cell.
void outline(zr::Graphics& g, const zr::Rect& r, zr::Color c, double t) {
    g.fillRect({r.x, r.y, r.width, t}, c);
    g.fillRect({r.x, r.bottom() - t, r.width, t}, c);
    g.fillRect({r.x, r.y, t, r.height}, c);
    g.fillRect({r.right() - t, r.y, t, r.height}, c);
}

// Outlines and names every named child of a container, in the space `toTarget` maps to pixels.
void nameChildren(const zr::DisplayObject& object, const zr::Matrix& toTarget,
                  zr::Container& overlay, double canvasWidth, double canvasHeight) {
    // An object that is no container has no children to name, and the overlay stays empty.
    // Children of children are not visited.
    auto* c = dynamic_cast<const zr::Container*>(&object);
    if (!c) return;
    auto marks = zr::Shape::create();
    // Names whose places coincide are moved down until they no longer cover each other.
    std::vector<zr::Rect> taken;
    auto freeSpot = [&](double x, double y, double w) {
        // Kept on the canvas, so that objects reaching past its edges still show their names.
        zr::Rect r{std::clamp(x, 0.0, std::max(0.0, canvasWidth - w)),
                   std::clamp(y, 0.0, std::max(0.0, canvasHeight - 14)), w, 14};
        // Each move is tested against all names placed so far. After 8 moves, 112 px down, the
        // place is taken even if it is covered, so a crowded picture cannot hold up the loop.
        for (int tries = 0; tries < 8; ++tries) {
            bool clash = false;
            for (const auto& t : taken)
                clash = clash || t.intersects(r);
            if (!clash) break;
            r.y += 14;
        }
        taken.push_back(r);
        return r;
    };
    for (const auto& child : c->children()) {
        if (child->name().empty()) continue;
        const zr::Rect b = toTarget.apply(child->boundsInParent());
        // A child without any area, such as an empty container, has no box to outline, so a dot
        // marks its origin. Its x and y are in the parent's space, like the bounds, and go through
        // the same matrix.
        if (b.isEmpty()) {
            const zr::Point p = toTarget.apply(zr::Point{child->x(), child->y()});
            marks->editGraphics().fillCircle(p, 3, kOutline);
            auto t = label(child->name(), 10, kInk, 200);
            const zr::Rect spot = freeSpot(p.x + 4, p.y - 6, t->textWidth() + 4);
            t->setPosition(spot.x, spot.y);
            overlay.addChild(t);
            continue;
        }
        outline(marks->editGraphics(), b, kOutline, 1);
        auto back = zr::Shape::create();
        auto t =
            label(child->name(), 10, zr::Color{255, 255, 255, 255}, std::max(40.0, b.width + 60));
        // The plate follows the measured text and not the object's box, with 3 px on either side,
        // and is never wider than 260.
        const double w = std::min(t->textWidth() + 6, 260.0);
        const zr::Rect spot = freeSpot(b.x, b.y, w);
        back->editGraphics().fillRect(spot, zr::Color{0x4a, 0x2c, 0x4f, 190});
        t->setPosition(spot.x + 3, spot.y);
        // The plate goes in before its text, or it would cover the name.
        overlay.addChild(back);
        overlay.addChild(t);
    }
    // Put at the bottom once all names are in, so that no outline runs across a name.
    overlay.addChildAt(marks, 0);
}

}  // namespace

std::shared_ptr<zr::PixelBuffer> renderFitted(const zr::DisplayObject& object,
                                              const RenderOptions& o) {
    auto target = zr::PixelBuffer::create(o.width, o.height, true, 0);
    if (!target) return nullptr;
    const zr::Rect b = o.view.isEmpty() ? object.getBounds(&object) : o.view;
    // Nothing to show still gives a transparent picture, not null, and the divisions by width and
    // height below never meet a zero.
    if (b.isEmpty()) return target;
    const double margin = 6;
    // The tighter side decides: bounds of 400 x 100 in a 200 x 100 picture give 188 / 400 = 0.47
    // against 88 / 100 = 0.88, so 0.47. maxScale keeps small objects from being blown up.
    const double s = std::min(
        {(o.width - 2 * margin) / b.width, (o.height - 2 * margin) / b.height, o.maxScale});
    // Half the leftover space centres the result, and taking off b.x * s and b.y * s brings the
    // corner of the bounds there wherever the object's origin lies.
    const zr::Matrix m{
        s, 0, 0, s, (o.width - b.width * s) / 2 - b.x * s, (o.height - b.height * s) / 2 - b.y * s};
    zr::draw(*target, object, m);
    if (o.nameChildren) {
        auto overlay = zr::Container::create();
        nameChildren(object, m, *overlay, o.width, o.height);
        // The names are already placed in pixels, so they are drawn without the matrix and keep
        // their size at any scale.
        zr::draw(*target, *overlay, {});
    }
    return target;
}

std::shared_ptr<zr::PixelBuffer> renderCanvas(const zr::DisplayObject& object, int width,
                                              int height, bool centre, bool names) {
    auto target = zr::PixelBuffer::create(width, height, true, 0);
    if (!target) return nullptr;
    // Centring puts the object's origin, not the middle of its bounds, at the middle of the
    // canvas.
    const zr::Matrix m = centre ? zr::Matrix::translation(width / 2.0, height / 2.0) : zr::Matrix{};
    zr::draw(*target, object, m);
    if (names) {
        auto overlay = zr::Container::create();
        nameChildren(object, m, *overlay, width, height);
        zr::draw(*target, *overlay, {});
    }
    return target;
}

std::shared_ptr<zr::PixelBuffer> composeSheet(const std::string& title,
                                              const std::vector<Cell>& cells,
                                              const SheetLayout& l) {
    const int gap = 8, titleHeight = 34, captionHeight = 14 * l.captionLines + 4;
    // At least one column even without cells, since the row count divides by it.
    const int columns = std::max(1, std::min(l.columns, int(cells.size())));
    // Rounded up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = int((cells.size() + std::size_t(columns) - 1) / std::size_t(columns));
    const int width = std::max(320, gap + columns * (l.cellWidth + gap));
    const int height = titleHeight + gap + std::max(1, rows) * (l.cellHeight + captionHeight + gap);
    auto sheet = zr::PixelBuffer::create(width, height, false, kPaper.argb());
    if (!sheet) return nullptr;
    auto root = zr::Container::create();
    auto t = label(title, 18, kInk, width - 2 * gap);
    t->setPosition(gap, 6);
    root->addChild(t);
    // One shape holds the backgrounds of all cells. It is added before any bitmap, so it stays
    // beneath them although it is filled during the loop.
    auto backs = zr::Shape::create();
    root->addChild(backs);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int col = int(i % std::size_t(columns)), row = int(i / std::size_t(columns));
        const double x = gap + col * (l.cellWidth + gap);
        const double y = titleHeight + gap + row * (l.cellHeight + captionHeight + gap);
        backs->editGraphics().fillRect({x, y, double(l.cellWidth), double(l.cellHeight)},
                                       kCellBack);
        drawChecks(backs->editGraphics(), x, y, l.cellWidth, l.cellHeight);
        if (const auto& pic = cells[i].picture) {
            // The picture is placed unscaled at the cell's corner, so it should be rendered at the
            // cell's size.
            auto bmp = zr::Bitmap::create(pic);
            bmp->setPosition(x, y);
            root->addChild(bmp);
        } else {
            outline(backs->editGraphics(), {x, y, double(l.cellWidth), double(l.cellHeight)},
                    kOutline, 2);
        }
        // Lines beyond captionLines are dropped, because the row height has room for no more.
        for (std::size_t k = 0; k < cells[i].caption.size() && int(k) < l.captionLines; ++k) {
            auto c = label(cells[i].caption[k], 11, kInk, l.cellWidth);
            c->setPosition(x, y + l.cellHeight + 1 + 14 * double(k));
            root->addChild(c);
        }
    }
    zr::draw(*sheet, *root, {});
    return sheet;
}

}  // namespace preview
