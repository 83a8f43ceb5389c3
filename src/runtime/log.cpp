/*
 * Keeps the latest log lines in one process-wide store and hands each new line to an optional sink
 * and to stderr. The functions reach the store through state() and hold its mutex while they use
 * it; write() copies the sink and the echo flag under that lock, then does its output after
 * releasing it.
 */
#include "runtime/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace zr {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool echo = true;
    Log::Sink sink;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    Sink sink;
    bool echo = false;
    {
        // Platform worker threads (HTTP) may log too, so the store is guarded.
        std::lock_guard lock(s.mutex);
        s.lines.emplace_back(line);
        if (s.lines.size() > kMaxLines) s.lines.pop_front();
        sink = s.sink;
        echo = s.echo;
    }
    // Runs with the mutex released: std::mutex is not recursive, so a sink that calls back into
    // Log would otherwise deadlock.
    if (sink) sink(line);
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Log::lines() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

bool Log::contains(std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& l : s.lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::size_t Log::count() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.lines.size();
}

void Log::clear() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void Log::setEcho(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

void Log::setSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace zr
