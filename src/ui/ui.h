#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/bitmap.h"
#include "runtime/clip.h"
#include "runtime/display_object.h"

namespace zv {

// Layout and behaviour by instance name: an instance name is a base name followed by
// parameters, each introduced by "__" ("_btn_next__posTR": a button anchored top right).
class UI {
  public:
    // key "name": the base name; another non-empty key: that parameter's value, or nullopt
    // when absent; an empty key: the name unchanged.
    static std::optional<std::string> getParamFromObjName(std::string_view name,
                                                          std::string_view key = "name");
    static std::string baseName(std::string_view name);

    // Moves and scales an object placed on the 640 × 960 design canvas for the real screen.
    static void setAutoPosition(zr::DisplayObject* o,
                                const std::optional<std::string>& name = std::nullopt);

    // Direct children of the document clip, by base name.
    static int getObjIndexByName(std::string_view base);
    static std::shared_ptr<zr::DisplayObject> getObjByName(std::string_view base);
    // The art library's template clip, placed below the visible screen.
    static std::shared_ptr<zr::DisplayObject> getLibrary();

    static void assignBasicEventForObj(const std::shared_ptr<zr::DisplayObject>& button);
    static void setToogleSwitch(zr::DisplayObject* button, bool on);
    // Press feedback and now and then a sparkle; the sparkle's timer joins `list` (a dialog
    // passes its own, so closing it stops the timer).
    static void setAnimDefaultForBtns(const std::shared_ptr<zr::DisplayObject>& button,
                                      const std::string& list = "all");
    static void animObjGrowListener(zr::Event& e);
    static void animObjShrinkListener(zr::Event& e);
    static void animBtnHighlight(const std::shared_ptr<zr::DisplayObject>& clip, int count = -1);
    static void animRotate(const std::shared_ptr<zr::DisplayObject>& clip, int count = -1,
                           double time = 1, double swing = 10);
    // Copies a region of the source into a new bitmap (white where the source is transparent).
    static std::shared_ptr<zr::Bitmap> crop(double x, double y, double width, double height,
                                            const zr::DisplayObject& source);

    // Shows the curtain over everything and calls back 100 ms later.
    static void showCurtain(std::function<void()> callback);
};

}  // namespace zv
