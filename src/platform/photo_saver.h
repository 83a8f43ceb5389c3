#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/pixel_buffer.h"

namespace zp {

// Where a photo went: the file (or the browser's download) it became, or why it did not.
struct PhotoOutcome {
    bool saved = false;
    std::string where;  // a path, or what the browser was handed
    std::string error;  // why nothing was saved
};

// Keeps the pictures the player takes of a show. The game hands over finished pixels (the
// picture is composed on the game thread) and goes on at once; encoding and writing happen
// where they cannot hold up a frame: a worker thread on the desktop, the browser's own
// asynchronous encoder on the web. The outcome comes back on the game thread, from pump()
// or within the call.
class PhotoSaver {
  public:
    using Done = std::function<void(const PhotoOutcome&)>;

    virtual ~PhotoSaver() = default;
    // `name` is a plain file name ("zorvine-20261223-220500.png"); a name that is taken gets a
    // number before its extension instead of replacing the older picture.
    virtual void save(std::shared_ptr<zr::PixelBuffer> pixels, std::string name, Done done) = 0;
    // Game thread, once per turn of the loop.
    virtual void pump() {}
};

// A plain file name of letters, digits, '-', '_' and one '.' extension: the only names a saver
// writes, so a name can never climb out of its folder.
bool isPlainPhotoName(const std::string& name);

// Encodes the picture as PNG and writes it into `folder` (made when missing) under a name not
// yet taken. The outcome says which path or why not; never throws. Any thread.
PhotoOutcome writePhotoFile(const zr::PixelBuffer& pixels, const std::string& folder,
                            const std::string& name);

// Writes within the call, into one folder: headless runs (their --out) and tests.
class FolderPhotoSaver final : public PhotoSaver {
  public:
    explicit FolderPhotoSaver(std::string folder) : folder_(std::move(folder)) {}
    void save(std::shared_ptr<zr::PixelBuffer> pixels, std::string name, Done done) override;
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
};

}  // namespace zp
