#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "doll/animations.h"
#include "doll/catalogue.h"
#include "runtime/bitmap.h"
#include "runtime/clip.h"
#include "runtime/display_object.h"
#include "ui/ktimer.h"

namespace zv {

// A colour with, optionally, the order of its channels and a drift (particle tints).
struct ColorRecord {
    double r = 0, g = 0, b = 0;
    std::string c1, c2, c3;  // strongest, middle, weakest channel: "r", "g" or "b"
    std::optional<double> dest_r, dest_g, dest_b;
    std::optional<double> speed_r, speed_g, speed_b;

    static ColorRecord rgb(double r, double g, double b) {
        ColorRecord c;
        c.r = r;
        c.g = g;
        c.b = b;
        return c;
    }
    double& channel(std::string_view name);
    double channel(std::string_view name) const;
    std::optional<double>& dest(std::string_view name);
    std::optional<double>& speed(std::string_view name);
    bool prepared() const { return !c1.empty() && !c2.empty() && !c3.empty(); }
};

// Shared helpers of the game: colours, chance, records, days, the display tree, loading.
class Util {
  public:
    static double getCurrentTime();

    static ColorRecord hex2RGB(std::uint32_t rgb);
    static std::uint32_t rgb2HEX(const ColorRecord& c);
    static bool isColorDark(const ColorRecord& c, double threshold = 40);
    static ColorRecord lightenColor(ColorRecord c);
    static ColorRecord getRandomColor();
    static ColorRecord getRandomColorFamily(const ColorRecord& c, bool preview = false,
                                            double speed = 1);
    static ColorRecord colorToRandom(const ColorRecord& c, double speed = 1);
    static ColorRecord colorToWhite(const ColorRecord& c, double speed = 1);

    static bool isPar(double n);
    static double randRange(double min, double max);
    static int randRangeInt(int min, int max);

    // The key with the largest (smallest) value; the first one walked wins ties.
    static std::optional<std::string> getMajorKey(
        const std::vector<std::pair<std::string, double>>& rec);
    static std::optional<std::string> getMinorKey(
        const std::vector<std::pair<std::string, double>>& rec);
    static nlohmann::json& mergeObject(nlohmann::json& target, const nlohmann::json& other);
    static nlohmann::json simpleClone(const nlohmann::json& record);
    static std::size_t countKeys(const nlohmann::json& record);

    static bool isFlippedHorizontally(const zr::DisplayObject& o);
    static std::shared_ptr<zr::DisplayObject> duplicateDisplay(const zr::DisplayObject& o,
                                                               bool add = false);
    static void removeAllChildren(zr::DisplayObject* container);
    static void removeChild(zr::DisplayObject* o);

    static void getContent(const std::string& url, std::function<void(std::string)> callback);
    static int getKeyForThisDay(int offset = 0);
    static std::string trim(std::string_view text);
    template <class T>
    static std::vector<T>& shuffleArray(std::vector<T>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            const auto j = static_cast<std::size_t>(unit() * static_cast<double>(i));
            std::swap(list[i], list[j]);
        }
        return list;
    }
    static void decodeBase64ToBitmap(const std::string& text,
                                     std::function<void(std::shared_ptr<zr::Bitmap>)> callback);
    static void preventOrientationChange();

    // ---- the preset interpreter (doll/animations.cpp)
    // Plays each operation of a record on a part clip, on a timer when its run record has one.
    static void callFunction(const std::shared_ptr<zr::Clip>& clip,
                             const OperationRecord& operations);
    // Runs r->fnc on r->obj every r->timer->time_lapse ms, r->timer->times times (0: for ever),
    // with the same record each time; tracked, so it ends with the screen.
    static void timer(const std::shared_ptr<zr::Clip>& clip, const std::shared_ptr<LiveRun>& r);
    // Position steps; false when refused (locked) or there is no clip.
    static bool tween(const std::shared_ptr<zr::Clip>& clip, const std::shared_ptr<RunRecord>& r);
    // Frame ping-pong; false when refused (locked) or there is no clip.
    static bool boomerang(const std::shared_ptr<zr::Clip>& clip,
                          const std::shared_ptr<RunRecord>& r);
    static void particles(const std::shared_ptr<zr::Clip>& clip,
                          const std::shared_ptr<RunRecord>& r);
    static void presetParticles(const std::shared_ptr<zr::Clip>& clip,
                                const std::shared_ptr<RunRecord>& r);
    // A new clip of a library class on top of the document at a screen point, scaled for the
    // screen width; nothing for an unknown class.
    static std::shared_ptr<zr::Clip> buildPresetMC(const std::string& name, zr::Point at = {0, 0});
    // One boomerang frame step on a clip (the per-frame tick; tests drive it directly).
    static void boomerangTick(const std::shared_ptr<zr::Clip>& clip);

    // A one-shot call after `delayMs`; release the returned timer (Garbage::removeTimer) to
    // cancel it.
    static std::shared_ptr<KTimer> delayedFunctionCall(double delayMs, std::function<void()> fn);

    // Uniform in [0, 1) from the game's one source of randomness.
    static double unit();
};

}  // namespace zv
