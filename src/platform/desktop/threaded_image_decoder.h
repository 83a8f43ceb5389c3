#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/completion_queue.h"
#include "platform/picture_decoder.h"

namespace zp {

// Decodes pictures from outside on one worker thread, so that a large or slow picture never
// holds up a frame; the answers come back on the game thread from pump(). Pictures still
// waiting when the decoder goes are dropped unanswered.
class ThreadedImageDecoder final : public ImageDecoder {
  public:
    explicit ThreadedImageDecoder(PictureLimits limits = {});
    ~ThreadedImageDecoder() override;
    ThreadedImageDecoder(const ThreadedImageDecoder&) = delete;
    ThreadedImageDecoder& operator=(const ThreadedImageDecoder&) = delete;

    std::shared_ptr<zr::PixelBuffer> decode(std::span<const std::uint8_t> bytes) override;
    void decodeLater(std::vector<std::uint8_t> bytes, Done done) override;
    void pump() override { answers_.run(); }

    // Pictures handed over and not yet answered on the game thread.
    std::size_t inFlight() const;

  private:
    struct Job {
        std::vector<std::uint8_t> bytes;
        Done done;
    };
    void work();

    PictureLimits limits_;
    CompletionQueue answers_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t inFlight_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace zp
