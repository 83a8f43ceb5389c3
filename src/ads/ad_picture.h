#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/picture_decoder.h"
#include "runtime/bitmap.h"

namespace zv {

// Ad pictures are small (a slot is 120 units wide); anything much larger is not an ad picture
// and is refused from its header, before its pixels take memory.
inline constexpr zp::PictureLimits kAdPictureLimits{1024, 4u << 20};

// Turns the Base64 text of one ad picture into a bitmap, after the caller has returned (as
// pictures load on a device). The callback always comes, with nullptr (after a log line) when
// the text is not a picture the game shows, so a caller going through several goes on.
void decodeAdPicture(const std::string& base64,
                     std::function<void(std::shared_ptr<zr::Bitmap>)> done);

}  // namespace zv
