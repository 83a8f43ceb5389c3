#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/bitmap.h"
#include "runtime/display_object.h"
#include "runtime/pixel_buffer.h"
#include "ui/ktimer.h"

namespace zv {

// Everything a screen or a dialog must release when it goes away, by list name.
struct ResourceList {
    std::vector<std::shared_ptr<zr::Bitmap>> bitmaps;
    std::vector<std::shared_ptr<zr::PixelBuffer>> bitmapdatas;
    std::vector<std::shared_ptr<KTimer>> timers;
    std::vector<std::shared_ptr<zr::DisplayObject>> displays;
};

// The resource tracker: screens register what they create under "all", dialogs under their own
// name; one call releases a list. It also tracks one listener per event type and object, so
// that registering a listener again replaces the old one.
class Garbage {
  public:
    static inline const std::string kAll = "all";

    static std::map<std::string, ResourceList>& data() { return data_; }
    static void initList(const std::string& list);

    static void pushDisplay(std::shared_ptr<zr::DisplayObject> o, const std::string& list = kAll);
    static void pushTimer(std::shared_ptr<KTimer> t, const std::string& list = kAll);
    static void pushBitmap(std::shared_ptr<zr::Bitmap> b, const std::string& list = kAll);
    static void pushBitmapdatas(std::shared_ptr<zr::PixelBuffer> p, const std::string& list = kAll);
    // A bitmap goes to bitmaps, any other display object to displays.
    static void pushObj(std::shared_ptr<zr::DisplayObject> o, const std::string& list = kAll);
    static void pushObj(std::shared_ptr<KTimer> t, const std::string& list = kAll);
    static void pushObj(std::shared_ptr<zr::PixelBuffer> p, const std::string& list = kAll);

    // Records a listener that is already attached (replacing and detaching the previous one of
    // the type).
    static void pushListener(zr::DisplayObject& o, std::string_view type, zr::ListenerId id);
    // Records and attaches.
    static zr::ListenerId prepareListener(zr::DisplayObject& o, std::string_view type,
                                          zr::Listener listener, bool useCapture = false,
                                          int priority = 0);
    static zr::ListenerId prepareListener(KTimer& t, std::string_view type,
                                          KTimer::Listener listener, bool useCapture = false,
                                          int priority = 0);
    static zr::ListenerId pushAndPrepareListener(const std::string& list,
                                                 std::shared_ptr<zr::DisplayObject> o,
                                                 std::string_view type, zr::Listener listener,
                                                 bool useCapture = false, int priority = 0);
    // Detaches the tracked listener of a type, or all of them ("all"); false when the object
    // never had tracked listeners (or not that type).
    static bool removeListener(zr::DisplayObject& o, std::string_view type = "all");
    static bool removeListener(KTimer& t, std::string_view type = "all");

    static void removeBitmap(const std::shared_ptr<zr::Bitmap>& b);
    static void removeBitmapData(const std::shared_ptr<zr::PixelBuffer>& p);
    static void removeTimer(const std::shared_ptr<KTimer>& t);
    static void removeTimer(KTimer* t);
    static void removeDisplay(const std::shared_ptr<zr::DisplayObject>& o);
    static void removeDisplay(zr::DisplayObject* o);

    // Releases one list, or every list for "all" (the default list stays, empty).
    static void removeAll(const std::string& list = kAll);

    // Back to the start state: one empty list "all". Releases nothing (tests).
    static void reset();

  private:
    static ResourceList& list(const std::string& name);
    static inline std::map<std::string, ResourceList> data_ = {{kAll, {}}};
};

}  // namespace zv
