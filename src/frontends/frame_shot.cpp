/*
 * Supplies the callable that makes a shot's parent folders and has the compositor write the stage
 * there as a PNG.
 */
#include "frontends/frame_shot.h"

#include <filesystem>

#include "runtime/render/compositor.h"

namespace zf {

std::function<std::string(zr::Stage&, const std::string&)> frameShotFunction() {
    return [](zr::Stage& stage, const std::string& file) -> std::string {
        // A folder that cannot be made does not throw; the result comes from the write below.
        std::error_code ec;
        const auto folder = std::filesystem::path(file).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        return zr::writeFramePng(stage, file);
    };
}

}  // namespace zf
