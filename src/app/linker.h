#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/clip.h"
#include "runtime/geometry.h"
#include "runtime/stage.h"

namespace zv {

// The document clip: the root of everything the game shows, whose timeline scenes are the
// screens. Building it is the application's start-up.
class Linker : public zr::Clip {
  public:
    // Makes the document clip from the art's document symbol (or an empty timeline), adds it
    // to the stage and runs the start-up.
    static std::shared_ptr<Linker> launch(zr::Stage& stage,
                                          std::shared_ptr<const zr::ClipSymbol> documentArt);
    static Linker* getInstance() { return instance_; }
    // Forgets the instance and the run state (tests).
    static void reset();

    // ---- screen metrics and run state
    static inline std::string platform;
    static inline double screenWidth = 0;
    static inline double screenHeight = 0;
    static inline double content_scale_factor = 1;
    static inline std::string device_size;
    static inline const zr::Point design_resolution_size{640, 960};
    static inline zr::Orientation start_orientation = zr::Orientation::Default;
    static inline bool is_active = true;
    static inline double current_performance = 1;

    // ---- the auto-performance switch
    std::uint32_t ms_prev = 0;
    std::uint32_t prfm_counter = 0;
    bool prfm_hq = true;

    void handleDeactivate(zr::Event& e);
    void handleActivate(zr::Event& e);
    void handleUpdate(zr::Event& e);
    void onKeyPressed(zr::Event& e);

    // Screen metrics from what the device reports: the DPI after "&DP=" in the capability text
    // (URL-decoded), the width, and the size class thresholds.
    struct Metrics {
        double width = 0, height = 0, dpi = 0, physicalWidth = 0, contentScale = 0;
        std::string sizeClass;
    };
    static Metrics measure(const std::string& capabilities, double width, double height);
    static double readDpi(const std::string& capabilities);

    // One step of the auto-performance switch with the clock at `nowMs` (exposed for tests).
    void performanceTick(std::uint32_t nowMs);

  protected:
    friend class zr::Clip;
    explicit Linker(std::shared_ptr<const zr::ClipSymbol> art) : zr::Clip(std::move(art)) {}

  private:
    void startUp(zr::Stage& stage);
    static inline Linker* instance_ = nullptr;
    zr::Stage* stage_ = nullptr;
};

}  // namespace zv
