#include "raster.h"

#include "parallel.h"

#include "svg_values.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

namespace artc {

namespace {

// To measure, the drawing's document maps user units 1:1 onto a large viewport centred on the
// origin, so that content on either side of the registration point is seen. To draw, the view
// box is the drawing's own box: librsvg sizes its intermediate surfaces (group opacity, masks,
// filters) by the viewport, so a large one would cost a lot of memory.
constexpr double kHalf = 4096;

std::string withViewBox(const std::string& svg, double x, double y, double w, double h) {
    const std::string root = "<svg width=\"" + formatNumber(w) + "\" height=\"" + formatNumber(h) +
                             "\" viewBox=\"" + formatNumber(x) + " " + formatNumber(y) + " " +
                             formatNumber(w) + " " + formatNumber(h) +
                             "\" preserveAspectRatio=\"none\"";
    return root + svg.substr(4);
}

struct Handle {
    RsvgHandle* h = nullptr;
    ~Handle() {
        if (h) g_object_unref(h);
    }
};

bool openHandle(const Drawing& d, const std::string& svg, Handle& out, std::string* error) {
    GInputStream* stream =
        g_memory_input_stream_new_from_data(svg.data(), gssize(svg.size()), nullptr);
    GFile* base = g_file_new_for_path(d.baseFile.c_str());
    GError* err = nullptr;
    out.h = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &err);
    g_object_unref(base);
    g_object_unref(stream);
    if (!out.h) {
        if (error)
            *error = std::string("librsvg cannot read the drawing: ") +
                     (err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return false;
    }
    return true;
}

// The ink rectangle, in design units, of what the drawing shows inside the square view box
// (x, y, side), measured on a viewport of side * scale pixels.
bool measure(const Drawing& d, double x, double y, double side, double scale, RsvgRectangle& ink,
             std::string* error) {
    Handle h;
    if (!openHandle(d, withViewBox(d.svg, x, y, side, side), h, error)) return false;
    const RsvgRectangle viewport{0, 0, side * scale, side * scale};
    RsvgRectangle logical{};
    GError* err = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(h.h, nullptr, &viewport, &ink, &logical, &err)) {
        if (error)
            *error = std::string("librsvg cannot measure the drawing: ") +
                     (err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return false;
    }
    ink = {x + ink.x / scale, y + ink.y / scale, ink.width / scale, ink.height / scale};
    return true;
}

// Shrinks the box to the pixels the drawing really covers. librsvg's ink rectangle counts what
// clip paths and masks cut away, so a clipped picture would otherwise carry wide transparent
// margins: wrong bounds for layout and touches, and wasted atlas memory. Measured at 2x, kept
// with a one-unit margin so the 1x and 2x pages share the same box.
void trimToCoverage(Drawing& d) {
    constexpr double kScale = 2;
    const int w = int(d.width * kScale), h = int(d.height * kScale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    const bool ok = renderDrawing(d, cr, kScale, 0, 0, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    int minX = w, minY = h, maxX = -1, maxY = -1;
    if (ok) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
            for (int x = 0; x < w; ++x) {
                if ((row[x] >> 24) == 0) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    cairo_surface_destroy(surface);
    if (!ok || maxX < 0) return;  // keep the measured box: nothing better is known
    const int x0 = d.x + int(std::floor(minX / kScale)) - 1;
    const int y0 = d.y + int(std::floor(minY / kScale)) - 1;
    const int x1 = d.x + int(std::ceil((maxX + 1) / kScale)) + 1;
    const int y1 = d.y + int(std::ceil((maxY + 1) / kScale)) + 1;
    const int nx0 = std::max(d.x, x0), ny0 = std::max(d.y, y0);
    const int nx1 = std::min(d.x + d.width, x1), ny1 = std::min(d.y + d.height, y1);
    if (nx1 <= nx0 || ny1 <= ny0) return;
    d.x = nx0;
    d.y = ny0;
    d.width = nx1 - nx0;
    d.height = ny1 - ny0;
}

}  // namespace

void measureDrawings(Library& library, Diagnostics& diags, int jobs) {
    std::atomic<std::size_t> next{0};
    std::mutex diagMutex;
    auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= library.drawings.size()) return;
            Drawing& d = library.drawings[i];
            const Where where{d.file, d.symbol, d.frame > 0 ? Where::frameText(d.frame) : ""};
            RsvgRectangle ink{};
            std::string error;
            // Coarse first, over the whole canvas at a small scale, then exact over the region
            // found: both keep librsvg's intermediate surfaces small.
            bool ok = measure(d, -kHalf, -kHalf, 2 * kHalf, 1.0 / 16, ink, &error);
            if (ok && ink.width > 0 && ink.height > 0) {
                const double pad = 64;
                ok =
                    measure(d, std::floor(ink.x - pad), std::floor(ink.y - pad),
                            std::ceil(std::max(ink.width, ink.height) + 2 * pad), 1.0, ink, &error);
            }
            if (!ok) {
                std::lock_guard lock(diagMutex);
                diags.error(where, error);
                continue;
            }
            d.measured = true;
            if (!(ink.width > 0) || !(ink.height > 0)) {
                d.empty = true;
                continue;
            }
            const double eps = 1e-3;
            const int margin = d.image ? 0 : 1;
            const int x0 = int(std::floor(ink.x + eps)) - margin;
            const int y0 = int(std::floor(ink.y + eps)) - margin;
            const int x1 = int(std::ceil(ink.x + ink.width - eps)) + margin;
            const int y1 = int(std::ceil(ink.y + ink.height - eps)) + margin;
            if (x1 - x0 > kMaxDrawingSide || y1 - y0 > kMaxDrawingSide) {
                std::lock_guard lock(diagMutex);
                diags.error(where, "the drawing is " + std::to_string(x1 - x0) + " x " +
                                       std::to_string(y1 - y0) + " units; at most " +
                                       std::to_string(kMaxDrawingSide) + " on a side");
                continue;
            }
            d.empty = x1 <= x0 || y1 <= y0;
            d.x = x0;
            d.y = y0;
            d.width = x1 - x0;
            d.height = y1 - y0;
            // Whole pictures keep their canvas exactly; drawings get the box of their pixels.
            if (!d.empty && !d.image) trimToCoverage(d);
        }
    };
    runOnThreads(jobs, work);
}

bool renderDrawing(const Drawing& d, cairo_t* cr, double scale, int ox, int oy,
                   std::string* error) {
    Handle h;
    if (!openHandle(d, withViewBox(d.svg, d.x, d.y, d.width, d.height), h, error)) return false;
    cairo_save(cr);
    cairo_rectangle(cr, ox, oy, d.width * scale, d.height * scale);
    cairo_clip(cr);
    const RsvgRectangle viewport{double(ox), double(oy), d.width * scale, d.height * scale};
    GError* err = nullptr;
    const bool ok = rsvg_handle_render_document(h.h, cr, &viewport, &err);
    cairo_restore(cr);
    if (!ok) {
        if (error)
            *error = std::string("librsvg cannot draw the drawing: ") +
                     (err ? err->message : "unknown error");
        if (err) g_error_free(err);
    }
    return ok;
}

}  // namespace artc
