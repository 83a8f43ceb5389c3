/*
 * Decodes one ad picture in two steps: the Base64 text is read at once, so the caller's string
 * need not outlive the call, and the pixels follow in a delayed call.
 */
#include "ads/ad_picture.h"

#include "ads/ad_manager.h"
#include "ads/base64.h"
#include "runtime/log.h"
#include "ui/util.h"

namespace zv {

void decodeAdPicture(const std::string& base64,
                     std::function<void(std::shared_ptr<zr::Bitmap>)> done) {
    std::vector<std::uint8_t> bytes;
    // Text over the limit leaves the bytes empty and so takes the same failure path.
    if (base64.size() <= AdManager::kMaxPictureTextBytes) bytes = Base64::decode(base64);
    Util::delayedFunctionCall(0, [bytes = std::move(bytes), done = std::move(done)] {
        if (bytes.empty()) {
            zr::Log::write("Ad picture skipped: no picture in its text");
            done(nullptr);
            return;
        }
        auto picture = zp::decodePicture(bytes, kAdPictureLimits);
        if (!picture.pixels) {
            zr::Log::write("Ad picture skipped: " + picture.error);
            done(nullptr);
            return;
        }
        done(zr::Bitmap::create(std::move(picture.pixels), true));
    });
}

}  // namespace zv
