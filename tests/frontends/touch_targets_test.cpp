// Every tappable thing on every screen and dialog, on every device profile, takes touches over
// at least 48 dp square. The walk plays the real game and, wherever it stops, probes the stage's
// touch routing around every touch target it finds (whatever added it), naming each one that
// does not get the whole square.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "doll/doll.h"
#include "doll/look_code.h"
#include "doll/saved_looks.h"
#include "frontends/app.h"
#include "frontends/headless/object_path.h"
#include "options/parental_gate.h"
#include "options/rating_dialog.h"
#include "platform/device_profile.h"
#include "platform/fake/fake_services.h"
#include "runtime/frame_loop.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "store/store.h"
#include "ui/dialog.h"
#include "ui/touch_targets.h"

namespace {

struct Finding {
    std::string target, screen, profile;
    double widthDp, heightDp;
    bool cornerShort;
};

std::ostream& operator<<(std::ostream& os, const Finding& f) {
    os << f.target << " on " << f.screen << " (" << f.profile << "): " << f.widthDp << " x "
       << f.heightDp << " dp";
    if (f.cornerShort) os << ", a corner of its square goes elsewhere";
    return os;
}

// The object's place in the tree, by base names from the top.
std::string pathOf(const zr::DisplayObject& o) {
    std::string path;
    for (const zr::DisplayObject* p = &o; p && p->parent(); p = p->parent()) {
        std::string name(zf::baseName(p->name()));
        if (name.empty()) name = "(" + (p->className().empty() ? "unnamed" : p->className()) + ")";
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

class GameWalk {
  public:
    explicit GameWalk(const zp::DeviceProfile& profile) : profile_(profile) {
        zr::Log::setEcho(false);
        setenv("ZORVINE_ASSETS", ZORVINE_ASSETS_DIR, 1);
        stage_ = zr::Stage::create(profile.visibleWidth(), profile.visibleHeight(), clock_);
        zr::installRenderer(*stage_);
        fakes_ = zp::makeFakeServices(*stage_, profile);
        zf::LaunchOptions options;
        options.device = profile.name;
        app_ = zf::startApp(*stage_, options, fakes_->services);
        loop_ = std::make_unique<zr::FrameLoop>(*stage_);
    }
    ~GameWalk() {
        app_.reset();
        loop_.reset();
    }

    void wait(std::int64_t ms) { loop_->runUntil(clock_, clock_.nowMs() + ms); }
    std::string scene() const { return app_->sceneName(); }
    bool tap(const std::string& path) {
        zr::DisplayObject* o = zf::findByPath(*stage_, path);
        if (!o || !zf::isShown(*o)) return false;
        const zr::Rect b = o->getBounds(nullptr).intersected(screen());
        if (b.isEmpty()) return false;
        stage_->pointerDown(b.center());
        stage_->pointerUp(b.center());
        wait(800);
        return true;
    }
    // Where the object at path lies on the stage, empty when nothing shows there.
    zr::Rect boundsOf(const std::string& path) const {
        zr::DisplayObject* o = zf::findByPath(*stage_, path);
        return o && zf::isShown(*o) ? o->getBounds(nullptr) : zr::Rect{};
    }
    // A slow drag of the finger from the middle of what shows of the object, by dy pixels, then
    // time for what it set moving to come to rest.
    bool drag(const std::string& path, double dy) {
        zr::DisplayObject* o = zf::findByPath(*stage_, path);
        if (!o || !zf::isShown(*o)) return false;
        const zr::Rect b = o->getBounds(nullptr).intersected(screen());
        if (b.isEmpty()) return false;
        zr::Point p = b.center();
        stage_->pointerDown(p);
        constexpr int kSteps = 20;
        for (int i = 0; i < kSteps; ++i) {
            p.y += dy / kSteps;
            stage_->pointerMove(p);
            wait(50);
        }
        stage_->pointerUp(p);
        wait(3000);
        return true;
    }

    // Probes every touch target that a touch can reach now.
    void audit(const std::string& where) {
        ++audits_;
        std::vector<zr::DisplayObject*> targets;
        collect(*stage_, targets);
        for (zr::DisplayObject* o : targets)
            measure(*o, where);
    }

    const std::vector<Finding>& findings() const { return findings_; }
    int audits() const { return audits_; }
    int targetsMeasured() const { return measured_; }

  private:
    zr::Rect screen() const {
        return {0, 0, double(stage_->stageWidth()), double(stage_->stageHeight())};
    }
    static void collect(zr::DisplayObject& o, std::vector<zr::DisplayObject*>& out) {
        if (!o.visible()) return;
        if (zr::Stage::isTouchTarget(o)) out.push_back(&o);
        if (auto* c = dynamic_cast<zr::Container*>(&o))
            for (const auto& child : c->children())
                collect(*child, out);
    }
    bool routesTo(zr::Point p, const zr::DisplayObject& o) const {
        const zr::DisplayObject* t = stage_->hitTarget(p);
        return t == &o || t->isDescendantOf(&o);
    }
    // Where the target can be seen: the screen, cut by the windows (clip rectangles) of the
    // scrolling strips that hold it. Beyond a window the target is scrolled out, not small.
    zr::Rect visibleRegion(const zr::DisplayObject& o) const {
        zr::Rect r = screen();
        for (const zr::DisplayObject* p = o.parent(); p; p = p->parent())
            if (p->clipRect()) r = r.intersected(p->concatenatedMatrix().apply(*p->clipRect()));
        return r;
    }
    void measure(zr::DisplayObject& o, const std::string& where) {
        const zr::Rect bounds = stage_->touchArea(o);  // centred on what shows of it
        const zr::Point c = bounds.center();
        const zr::Rect region = visibleRegion(o);
        // Out of sight, or covered (a dialog's overlay over the screen): not reachable now.
        if (!region.contains(c) || !routesTo(c, o)) return;
        ++measured_;
        const double perDp = zv::TouchTargets::pixelsPerDp(profile_.dpi);
        const double half = zv::TouchTargets::kMinimumDp * perDp / 2 - 1;
        auto reaches = [&](double dx, double dy) {
            const zr::Point p{c.x + dx, c.y + dy};
            return !region.contains(p) || routesTo(p, o);
        };
        bool edges = true, corners = true;
        for (const auto& [dx, dy] : {std::pair{-half, 0.0}, {half, 0.0}, {0.0, -half}, {0.0, half}})
            edges = edges && reaches(dx, dy);
        for (const auto& [dx, dy] :
             {std::pair{-half, -half}, {half, -half}, {-half, half}, {half, half}})
            corners = corners && reaches(dx, dy);
        if (edges && corners) return;
        // How far the target reaches from its centre, a dp at a time, for the report.
        auto extent = [&](double ux, double uy) {
            double d = 0;
            while (d < zv::TouchTargets::kMinimumDp * perDp &&
                   reaches(ux * (d + perDp), uy * (d + perDp)))
                d += perDp;
            return d / perDp;
        };
        const double w = extent(-1, 0) + extent(1, 0), h = extent(0, -1) + extent(0, 1);
        findings_.push_back({pathOf(o), where, profile_.name, w, h, edges && !corners});
    }

    zp::DeviceProfile profile_;
    zr::VirtualClock clock_;
    std::shared_ptr<zr::Stage> stage_;
    std::unique_ptr<zp::FakeServices> fakes_;
    std::unique_ptr<zf::App> app_;
    std::unique_ptr<zr::FrameLoop> loop_;
    std::vector<Finding> findings_;
    int audits_ = 0, measured_ = 0;
};

// One doll's dressing steps, each with and without the colour wheel up, then its show, where
// the look is kept for the gallery.
void walkDoll(GameWalk& g, const std::string& doll) {
    ASSERT_TRUE(g.tap("_btn_pick_" + doll));
    g.wait(1000);
    for (int step = 0; step < 12 && !g.scene().starts_with("show"); ++step) {
        const std::string where =
            "doll " + doll + " step " + std::to_string(step) + " (" + g.scene() + ")";
        g.audit(where);
        if (g.tap("items_bar/1")) g.audit(where + " with an item chosen");
        ASSERT_TRUE(g.tap("_btn_next")) << where;
        g.wait(1000);
    }
    ASSERT_TRUE(g.scene().starts_with("show")) << g.scene();
    g.audit(g.scene() + " of doll " + doll);
    ASSERT_TRUE(g.tap("_btn_keep"));
    ASSERT_TRUE(g.tap("_btn_next"));
    g.wait(1000);
}

// Keeps looks of a doll, one item each, until its gallery is full (the walk itself keeps one).
void fillGallery(int index) {
    auto doll = zv::Doll::getInstance(index);
    ASSERT_TRUE(doll);
    for (const auto& [category, items] : doll->item_tree)
        for (const auto& [item, entry] : items) {
            if (zv::SavedLooks::codes(index).size() == zv::SavedLooks::kPerDoll) return;
            const zv::Look look{index, {{category, zv::LookPart{true, item, 0}}}};
            if (auto code = zv::encodeLook(look)) zv::SavedLooks::keep(index, *code);
        }
    ASSERT_EQ(zv::SavedLooks::codes(index).size(), zv::SavedLooks::kPerDoll);
}

class TouchTargetWalk : public ::testing::TestWithParam<zp::DeviceProfile> {};

TEST_P(TouchTargetWalk, EveryTargetOnEveryScreenAndDialogTakesTheWholeSquare) {
    GameWalk g(GetParam());
    g.wait(1500);
    ASSERT_EQ(g.scene(), "home");
    g.audit("home");
    ASSERT_TRUE(g.tap("_btn_setting"));
    g.audit("settings dialog");
    ASSERT_TRUE(g.tap("setting_dlg/go_privacypolicy"));
    ASSERT_TRUE(zv::ParentalGate::isOpen());
    g.audit("parental gate");
    zv::Dialog::closeAll();
    zv::RatingDialog::buildAndShow();
    g.wait(500);
    g.audit("rating prompt");
    zv::Dialog::closeAll();

    ASSERT_TRUE(g.tap("_btn_next"));
    g.wait(1000);
    ASSERT_EQ(g.scene(), "menu");
    g.audit("menu");
    ASSERT_TRUE(g.tap("_btn_store"));
    g.audit("store dialog");
    if (g.tap("store_dlg/sparklips")) g.audit("store confirmation");
    zv::Dialog::closeAll();
    zv::Store::showStoreGetMoreDialog();
    g.wait(500);
    g.audit("get-more-diamonds dialog");
    zv::Dialog::closeAll();

    walkDoll(g, "0");
    walkDoll(g, "1");
    ASSERT_EQ(g.scene(), "menu");
    g.audit("menu with both dolls dressed");
    for (const std::string doll : {"0", "1"}) {
        ASSERT_TRUE(g.tap("_btn_pick_" + doll + "/btn_gallery"));
        ASSERT_EQ(g.scene(), "menu");
        g.audit("gallery of saved looks of doll " + doll);
        zv::Dialog::closeAll();
    }
    // A full gallery, at its top and scrolled to its end (the drag goes past the end: the
    // window springs back to it).
    fillGallery(0);
    ASSERT_TRUE(g.tap("_btn_pick_0/btn_gallery"));
    g.wait(1000);  // its pictures, one a frame
    g.audit("full gallery of saved looks");
    const double top = g.boundsOf("look_gallery_dlg/grid").y;
    ASSERT_TRUE(g.drag("look_gallery_dlg/grid", -double(GetParam().visibleHeight())));
    EXPECT_LT(g.boundsOf("look_gallery_dlg/grid").y, top) << "a full gallery scrolls";
    g.audit("full gallery of saved looks scrolled to its end");
    zv::Dialog::closeAll();
    ASSERT_TRUE(g.tap("_btn_show"));
    g.wait(1000);
    ASSERT_EQ(g.scene(), "background");
    g.audit("background");
    ASSERT_TRUE(g.tap("_btn_next"));
    g.wait(3000);
    ASSERT_EQ(g.scene(), "final_show");
    g.audit("final show");

    std::ostringstream table;
    for (const Finding& f : g.findings())
        table << "\n  " << f;
    EXPECT_TRUE(g.findings().empty())
        << g.findings().size() << " targets too small:" << table.str();
    EXPECT_GT(g.targetsMeasured(), g.audits()) << "the walk found targets to measure";
}

INSTANTIATE_TEST_SUITE_P(AllProfiles, TouchTargetWalk,
                         ::testing::ValuesIn(zp::DeviceProfile::all()),
                         [](const ::testing::TestParamInfo<zp::DeviceProfile>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
