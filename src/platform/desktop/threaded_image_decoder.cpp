/*
 * Decodes pictures either at once in decode() or on a worker thread through decodeLater(). A job
 * moves from jobs_ to the worker, and its result goes through answers_ to the thread that calls
 * pump(). mutex_ guards the jobs, the count and the stop flag; limits_ needs no lock, as it stays
 * unchanged after construction.
 */
#include "platform/desktop/threaded_image_decoder.h"

#include "runtime/log.h"

namespace zp {

// worker_ is declared last in the class, so the thread starts when the members it uses are ready.
ThreadedImageDecoder::ThreadedImageDecoder(PictureLimits limits)
    : limits_(limits), worker_([this] { work(); }) {}

ThreadedImageDecoder::~ThreadedImageDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
    // Queued answers capture this, so they are dropped here, once the joined worker can add no
    // more.
    answers_.discard();
}

std::shared_ptr<zr::PixelBuffer> ThreadedImageDecoder::decode(std::span<const std::uint8_t> bytes) {
    auto d = decodePicture(bytes, limits_);
    if (!d.pixels) zr::Log::write("Picture not loaded: " + d.error);
    return d.pixels;
}

void ThreadedImageDecoder::decodeLater(std::vector<std::uint8_t> bytes, Done done) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(bytes), std::move(done)});
        ++inFlight_;
    }
    wake_.notify_one();
}

std::size_t ThreadedImageDecoder::inFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void ThreadedImageDecoder::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        auto decoded = std::make_shared<DecodedPicture>(decodePicture(job.bytes, limits_));
        // The log line and the answer both belong to the game thread.
        answers_.post([this, decoded, done = std::move(job.done)] {
            {
                // The lock ends before done runs, so done may call decodeLater() without deadlock,
                // and inFlight() no longer counts this picture.
                std::lock_guard lock(mutex_);
                --inFlight_;
            }
            if (!decoded->pixels) zr::Log::write("Picture not loaded: " + decoded->error);
            done(decoded->pixels);
        });
    }
}

}  // namespace zp
