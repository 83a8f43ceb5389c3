#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "ads/kupdater.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/ports.h"
#include "app/value_conversions.h"
#include "frontends/app.h"
#include "game/game.h"
#include "runtime/art/art_library.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/text/fonts.h"
#include "screens/look_share.h"

namespace zf {
namespace {

constexpr std::int64_t kPageIdleMs = 1000;
// Decoded pages beyond what the latest frame draws may hold this much: when a screen comes in,
// the pages of the one it replaced go at once (least recently drawn first) instead of a second
// later, so the two screens' pages are not held together (77 MB of pages at the tablet
// dressing walk's peak). One screen's pages fit with room to spare.
constexpr std::size_t kPageBudgetBytes = std::size_t(32) << 20;

// The game itself: the compiled art loaded into the stage's library and the document clip
// started on the stage.
class GameApp final : public App {
  public:
    GameApp(zr::Stage& stage, const LaunchOptions& options, zp::Services& services,
            std::shared_ptr<zr::ArtLibrary> art, std::shared_ptr<const zr::ClipSymbol> document)
        : art_(std::move(art)) {
        zv::Ports ports = zv::Ports::from(services, options.seed);
        ports.allowLoopbackHttp = options.localHttp;
        ports.parentalGate = options.parentalGate;
        // The calendar follows the stage's clock from the moment of launch, so a virtual run
        // moves through days as its time passes.
        const double launchEpochMs =
            static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
        const zr::Clock* clock = &stage.clock();
        const double launchStageMs = static_cast<double>(clock->nowMs());
        ports.wallClock = [=] {
            return launchEpochMs + static_cast<double>(clock->nowMs()) - launchStageMs;
        };
        // Atlas pages give their memory back soon after the screen that drew them has gone
        // (not at once: a page that blinks out for a moment would only decode again).
        stage.addEventListener(zr::ev::kEnterFrame, [this, clock](zr::Event&) {
            art_->releaseIdle(clock->nowMs(), kPageIdleMs);
            art_->trimTo(kPageBudgetBytes);
        });
        if (options.look) zv::TryOn::request(*options.look);
        zv::Game::start(stage, std::move(ports), std::move(document));
        // Before the check, which runs 3 s after start-up.
        if (options.updateServer) zv::KUpdater::useServer(*options.updateServer);
    }

    ~GameApp() override { zv::Game::shutdown(); }

    std::string sceneName() const override {
        const zv::Linker* doc = zv::Linker::getInstance();
        return doc ? doc->currentScene().name : "";
    }

    std::optional<std::string> setting(const std::string& group,
                                       const std::string& key) const override {
        const auto& store = zv::Global::storeDocument();
        const auto g = store.find(group);
        if (g == store.end() || !g->is_object()) return std::nullopt;
        const auto k = g->find(key);
        if (k == g->end()) return std::nullopt;
        return zv::toText(*k);
    }

    std::size_t decodedArtBytes() const override { return art_->loadedBytes(); }

  private:
    std::shared_ptr<zr::ArtLibrary> art_;
};

}  // namespace

std::string artLibraryPath() {
    if (const char* env = std::getenv("ZORVINE_ASSETS"); env && *env)
        return (std::filesystem::path(env) / "library.json").string();
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto dir = ec ? std::filesystem::current_path() : exe.parent_path();
    return (dir / "assets" / "library.json").string();
}

std::unique_ptr<App> startApp(zr::Stage& stage, const LaunchOptions& options,
                              zp::Services& services) {
    const std::string path = artLibraryPath();
    if (!std::filesystem::exists(path)) {
        zr::Log::write("zorvine: no compiled art at " + path + "; showing the runtime demo");
        return startDemoApp(stage);
    }
    // The fonts that were built with this art draw its texts.
    zr::installRenderer(stage);
    const auto fonts = std::filesystem::path(path).parent_path() / "fonts";
    if (std::error_code ec; std::filesystem::is_directory(fonts, ec))
        stage.services().fonts->setFolder(fonts.string());
    // The atlas scale follows the content scale the game will use on this screen.
    const zp::DeviceInfo& device = services.device;
    const double width = device.fullScreenWidth();
    const double height =
        device.profile.isAndroid() ? device.visibleBounds().height : device.fullScreenHeight();
    zr::ArtLoadOptions load;
    load.contentScale = zv::Linker::measure(device.capabilities(), width, height).contentScale;
    load.parallel = services.parallel;
    load.arriving = services.assetArriving;
    auto art = zr::ArtLibrary::load(path, stage.library(), load);
    auto document =
        art ? std::dynamic_pointer_cast<const zr::ClipSymbol>(stage.library().find("document"))
            : nullptr;
    if (!document) {
        zr::Log::write("zorvine: the art at " + path +
                       " has no document clip; showing the runtime demo");
        stage.library().clear();
        return startDemoApp(stage);
    }
    return std::make_unique<GameApp>(stage, options, services, std::move(art), std::move(document));
}

}  // namespace zf
