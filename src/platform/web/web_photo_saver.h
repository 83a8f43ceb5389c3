#pragma once

#include "platform/photo_saver.h"

namespace zp {

// Photos in the browser: the pixels go to the page, which encodes them asynchronously and
// offers the file to the share sheet (where it takes files) or as a download.
class WebPhotoSaver final : public PhotoSaver {
  public:
    void save(std::shared_ptr<zr::PixelBuffer> pixels, std::string name, Done done) override;
};

}  // namespace zp
