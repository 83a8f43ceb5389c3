#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontends/launch_options.h"
#include "platform/services.h"
#include "runtime/stage.h"

namespace zf {

// What a frontend runs on its stage: the game, or the runtime demo while the game is missing.
// Frontends only pump time, input and pixels; everything else happens inside the app.
class App {
  public:
    virtual ~App() = default;
    // The current timeline scene of the document clip.
    virtual std::string sceneName() const = 0;
    // A settings value as text (nullopt when the key is missing).
    virtual std::optional<std::string> setting(const std::string& group,
                                               const std::string& key) const {
        (void)group;
        (void)key;
        return std::nullopt;
    }
    // Bytes held by decoded atlas pages (benchmarks say where memory goes).
    virtual std::size_t decodedArtBytes() const { return 0; }
};

// Builds the app on a stage that already has the device's size, with the platform services the
// frontend made for it (they outlive the app): the game when its compiled art is found, else
// the runtime demo (with a log line saying why).
std::unique_ptr<App> startApp(zr::Stage& stage, const LaunchOptions& options,
                              zp::Services& services);

// The runtime demo alone: two screens drawn in code.
std::unique_ptr<App> startDemoApp(zr::Stage& stage);

// Where the compiled art library is looked for: $ZORVINE_ASSETS, else assets/library.json next
// to the game binary.
std::string artLibraryPath();

}  // namespace zf
