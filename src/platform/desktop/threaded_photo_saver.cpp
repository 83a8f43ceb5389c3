/*
 * Finds the folder for the player's pictures and writes photos on a worker thread. The
 * two-argument picturesFolder() searches through callbacks, so it does not touch the environment
 * or files itself; the other overload supplies the real ones. In ThreadedPhotoSaver, save() queues
 * a job, the worker writes it with writePhotoFile, and the outcome waits in answers_ until pump()
 * runs it. mutex_ guards jobs_ and stopping_.
 */
#include "platform/desktop/threaded_photo_saver.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zp {
namespace {

bool absolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs text: `XDG_PICTURES_DIR="$HOME/Pictures"`.
std::optional<std::string> fromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(lines, line)) {
        const auto start = line.find_first_not_of(" \t");
        // Comments and other keys are skipped; the first line that sets this key decides, even if
        // its value turns out to be unusable.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() &&
               (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        // The value must be in double quotes; the size check keeps a lone quote from counting as
        // both ends.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
        value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            if (!absolute(home)) return std::nullopt;
            // 5 is the length of "$HOME": with home /home/u, "$HOME/Pictures" becomes
            // /home/u/Pictures.
            value = home + value.substr(5);
        }
        // The format allows only an absolute path or one under $HOME; "$HOME/" alone (the
        // home folder) means the folder is turned off, and the home folder is used anyway.
        if (!absolute(value)) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::string picturesFolder(
    const std::function<std::optional<std::string>(const char*)>& env,
    const std::function<std::optional<std::string>(const std::string&)>& readFile) {
    const std::string home = env("HOME").value_or("");
    if (auto direct = env("XDG_PICTURES_DIR"); direct && absolute(*direct)) return *direct;
    std::string config = env("XDG_CONFIG_HOME").value_or("");
    // A relative XDG_CONFIG_HOME counts as unset. With no absolute home either, config is empty
    // and the file is not looked for.
    if (!absolute(config)) config = absolute(home) ? home + "/.config" : "";
    if (!config.empty())
        if (auto text = readFile(config + "/user-dirs.dirs"))
            if (auto dir = fromUserDirs(*text, home)) return *dir;
    // An empty result means that no absolute folder was found at all.
    return absolute(home) ? home : std::string();
}

std::string picturesFolder() {
    return picturesFolder(
        [](const char* name) -> std::optional<std::string> {
            const char* v = std::getenv(name);
            return v ? std::optional<std::string>(v) : std::nullopt;
        },
        [](const std::string& path) -> std::optional<std::string> {
            std::ifstream f(path);
            if (!f) return std::nullopt;
            std::ostringstream s;
            s << f.rdbuf();
            return s.str();
        });
}

ThreadedPhotoSaver::ThreadedPhotoSaver(std::string folder)
    : folder_(std::move(folder)), worker_([this] { work(); }) {}

ThreadedPhotoSaver::~ThreadedPhotoSaver() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the worker cannot miss it between checking the wait condition
        // and falling asleep.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    answers_.discard();  // nobody is left on the game thread to hear
}

void ThreadedPhotoSaver::save(std::shared_ptr<zr::PixelBuffer> pixels, std::string name,
                              Done done) {
    if (!pixels || !pixels->data()) {
        PhotoOutcome out;
        out.error = "there is no picture";
        // Nothing is queued in this case: done is called on the caller's thread before save()
        // returns, and not from pump().
        if (done) done(out);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{std::move(pixels), std::move(name), std::move(done)});
    }
    wake_.notify_one();
}

void ThreadedPhotoSaver::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and everything asked for is written
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The game handed the pixels over and keeps no reference that draws into them.
        PhotoOutcome out = writePhotoFile(*job.pixels, folder_, job.name);
        job.pixels.reset();
        answers_.post([done = std::move(job.done), out = std::move(out)] {
            if (done) done(out);
        });
    }
}

}  // namespace zp
