#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/completion_queue.h"
#include "platform/photo_saver.h"

namespace zp {

// The player's pictures folder as the desktop names it: XDG_PICTURES_DIR from the environment,
// else from user-dirs.dirs in the configuration folder ($XDG_CONFIG_HOME, else ~/.config),
// else the home folder itself. `env` reads a variable (nullopt when unset); `readFile` the
// text of a file (nullopt when it cannot be read). Only absolute paths are taken; "$HOME" at
// the start of the file's value is the home folder, as the file's format has it.
std::string picturesFolder(
    const std::function<std::optional<std::string>(const char*)>& env,
    const std::function<std::optional<std::string>(const std::string&)>& readFile);
// The same, for this process.
std::string picturesFolder();

// Encodes and writes photos on one worker thread, so a show never stutters while a picture of
// it is saved; the outcomes come back on the game thread from pump(). Photos still waiting when
// the saver goes are written first (the player asked for them).
class ThreadedPhotoSaver final : public PhotoSaver {
  public:
    explicit ThreadedPhotoSaver(std::string folder);
    ~ThreadedPhotoSaver() override;
    ThreadedPhotoSaver(const ThreadedPhotoSaver&) = delete;
    ThreadedPhotoSaver& operator=(const ThreadedPhotoSaver&) = delete;

    void save(std::shared_ptr<zr::PixelBuffer> pixels, std::string name, Done done) override;
    void pump() override { answers_.run(); }
    const std::string& folder() const { return folder_; }

  private:
    struct Job {
        std::shared_ptr<zr::PixelBuffer> pixels;
        std::string name;
        Done done;
    };
    void work();

    std::string folder_;
    CompletionQueue answers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace zp
