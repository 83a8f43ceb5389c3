// The previewer writes its contact sheets: every screen, every dialog, the dolls with every
// frame of every part, and every symbol's frames, as readable PNG files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "art/art_workspace.h"
#include "runtime/log.h"
#include "runtime/render/png.h"

namespace {

using zorvine::testing::ArtWorkspace;

TEST(ArtPreview, WritesASheetForEveryScreenDialogDollPartAndFile) {
    zr::Log::setEcho(false);
    ArtWorkspace ws;
    ws.writeSvg("screens.svg", R"svg(
<g zv:symbol="document">
  <g zv:scene="home"><use href="#btn" zv:name="_btn_next__posTR" transform="translate(560,80)"/></g>
  <g zv:scene="menu"><use href="#btn" zv:name="_btn_show__posTR" transform="translate(560,80)"/></g>
</g>
<g zv:symbol="btn" zv:kind="clip"><circle r="40" fill="#ff7eb6"/></g>
<g zv:symbol="StoreDialog"><rect x="-200" y="-250" width="400" height="500" rx="30" fill="#fff"/>
  <use href="#btn" zv:name="btn_close" transform="translate(180,-230)"/></g>)svg");
    // Frame 2 has no drawing of its own: it reuses frame 1 and differs only by the red multiply.
    // Frame 3 is drawn separately, so the part has a white, a red and a blue frame.
    ws.writeSvg("dolls.svg", R"svg(
<g zv:symbol="Doll0"><rect x="-40" y="0" width="80" height="300" fill="#ffd9c2"/>
  <g zv:symbol="tops" zv:name="top">
    <g zv:frame="1" zv:label="tee#ffffff" zv:multiply="#ffffff"><rect x="-45" y="80" width="90" height="80" fill="#fff"/></g>
    <g zv:frame="2" zv:label="#ff0000" zv:same-as="1" zv:multiply="#ff0000"/>
    <g zv:frame="3" zv:label="stripes"><rect x="-45" y="80" width="90" height="80" fill="#36c"/></g>
  </g>
</g>)svg");
    artc::Diagnostics d;
    ASSERT_TRUE(ws.compile(d)) << (d.all().empty() ? "" : d.all().front().text());
    const auto out = ws.root() / "sheets";
    // The quotes keep paths with spaces in one piece, and 2>&1 brings the tool's error output into
    // the text shown when a check fails.
    const std::string cmd = "'" + std::string(ARTPREVIEW_TOOL) + "' --library '" +
                            ws.libraryPath() + "' --out '" + out.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string said;
    char buf[256];
    // Reads until the tool closes its output, so it is not stopped by a full pipe before it has
    // written its sheets. A failed popen skips the loop.
    while (p && fgets(buf, sizeof buf, p))
        said += buf;
    // A null pipe counts as -1 and fails here without reaching pclose.
    ASSERT_EQ(p ? pclose(p) : -1, 0) << said;
    struct Sheet {
        const char* file;
        // Lower bounds only, so sheets may grow. The top's sheet needs at least 540 pixels, 180
        // for each of its three frames.
        int minWidth, minHeight;
    } sheets[] = {
        {"screens/home.png", 640, 960},
        {"screens/menu.png", 640, 960},
        {"screens.png", 384, 288},
        {"dialogs/StoreDialog.png", 640, 960},
        {"dolls/Doll0.png", 320, 400},
        {"dolls/Doll0/top.png", 3 * 180, 300},
        {"symbols/art_screens.png", 300, 150},
        {"symbols/art_dolls.png", 300, 150},
    };
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.file);
        auto png = zr::readPng((out / s.file).string());
        ASSERT_TRUE(png) << said;
        EXPECT_GE(png->width(), s.minWidth);
        EXPECT_GE(png->height(), s.minHeight);
    }
    // The sheet of the doll's top shows it on each of its three frames: three different cells.
    auto top = zr::readPng((out / "dolls/Doll0/top.png").string());
    ASSERT_TRUE(top);
    // Cells are 180 wide and start 188 apart after a margin of 8, so the sampled columns are 98,
    // 286 and 474, all in row 192.
    auto centreOfCell = [&](int i) { return top->getPixel32(8 + i * 188 + 90, 42 + 150); };
    // Frames 1 and 2 share one drawing, so these cells differ only if the previewer applies the
    // colour transform.
    EXPECT_NE(centreOfCell(0), centreOfCell(1));
    EXPECT_NE(centreOfCell(1), centreOfCell(2));
}

}  // namespace
