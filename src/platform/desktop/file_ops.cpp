/*
 * Carries out the steps of a save, and the bounded read of a load, with POSIX calls. create()
 * opens the file that write(), sync() and close() then work on through the shared fd_, so they
 * must be called in that order; read() and syncFolder() open and close descriptors of their own.
 * Failed system calls go through fail(), which turns errno into the text callers get from error().
 */
#include "platform/desktop/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zp {

// Must run straight after the failed call, before anything else changes errno. The constant false
// lets callers write `call == 0 || fail(...)`.
bool FileOps::fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return false;
}

// `out` holds bytes only when the result is Ok. Missing and TooLarge leave error() as it was.
FileOps::ReadStatus FileOps::read(const std::string& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    // Non-blocking, so that a pipe put where the file should be cannot stall the game; anything
    // but a regular file is refused before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        fail("cannot open " + path);
        return ReadStatus::Failed;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        fail("cannot look at " + path);
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error_ = path + " is not a regular file";
        ::close(fd);
        return ReadStatus::NotAFile;
    }
    // Read at most one byte past the bound: enough to know the file is too large without
    // holding all of it.
    char buf[64 * 1024];
    ReadStatus status = ReadStatus::Ok;
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read " + path);
            status = ReadStatus::Failed;
            break;
        }
        if (n == 0) break;
        // Checked before appending, so `out` never outgrows the bound. With maxBytes 100000, a
        // first chunk of 65536 fits and a second may bring 34464 more; one byte beyond that gives
        // TooLarge.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            status = ReadStatus::TooLarge;
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (status != ReadStatus::Ok) out.clear();
    return status;
}

bool FileOps::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FileOps::create(const std::string& path) {
    // A file still open from an earlier create() is closed first, or its descriptor would leak.
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd_ >= 0 || fail("cannot create " + path);
}

bool FileOps::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The system may take fewer bytes than offered: if 6 of 10 are written, the next round
        // offers the last 4 from offset 6.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool FileOps::sync() {
    return ::fsync(fd_) == 0 || fail("cannot flush to disk");
}

bool FileOps::close() {
    const int fd = fd_;
    // Forgotten before closing, so a failed close is not repeated on a number the system may have
    // given to another file.
    fd_ = -1;
    return ::close(fd) == 0 || fail("cannot close");
}

bool FileOps::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 || fail("cannot rename " + from + " to " + to);
}

bool FileOps::syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail("cannot open the folder " + folder);
    // The reason is recorded before the descriptor is closed, since close may change errno.
    const bool ok = ::fsync(fd) == 0 || fail("cannot flush the folder " + folder);
    ::close(fd);
    return ok;
}

bool FileOps::remove(const std::string& path) {
    // A file that is already gone counts as removed; load() relies on this when no temporary file
    // was left over.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT || fail("cannot remove " + path);
}

bool FileOps::makeFolders(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code decides, because create_directories also returns false when the folder
    // already exists.
    if (ec) {
        error_ = "cannot create the folder " + folder + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace zp
