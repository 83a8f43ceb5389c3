#include "frontends/frame_shot.h"

#include <filesystem>

#include "runtime/render/compositor.h"
#include "runtime/render/png.h"

namespace zf {

std::function<std::string(zr::Stage&, const std::string&)> frameShotFunction() {
    return [](zr::Stage& stage, const std::string& file) -> std::string {
        auto frame = zr::PixelBuffer::create(stage.stageWidth(), stage.stageHeight(), true, 0);
        if (!frame) return "the stage has no size to draw";
        zr::renderStage(stage, *frame);
        std::error_code ec;
        const auto folder = std::filesystem::path(file).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (!zr::writePng(*frame, file)) return "could not write " + file;
        return "";
    };
}

}  // namespace zf
