#include "platform/desktop/file_settings_storage.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/settings_file.h"
#include "runtime/log.h"

namespace zp {
namespace {

std::string stamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

FileSettingsStorage::FileSettingsStorage(std::string path, std::unique_ptr<FileOps> ops)
    : path_(std::move(path)),
      backupPath_(path_ + ".bak"),
      tempPath_(path_ + ".tmp"),
      lockPath_(path_ + ".lock"),
      ops_(std::move(ops)) {
    const auto parent = std::filesystem::path(path_).parent_path();
    folder_ = parent.empty() ? "." : parent.string();
}

FileSettingsStorage::~FileSettingsStorage() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::string FileSettingsStorage::refusePath(const std::string& path) {
    if (path.empty()) return "the settings file has no name";
    if (std::filesystem::path(path).filename().empty())
        return "the settings file " + path + " names a folder, not a file";
    // The backup is read and replaced like the file itself, so it gets the same check.
    for (const std::string& p : {path, path + ".bak"}) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT) continue;
            return "cannot look at the settings file " + p + ": " + std::strerror(errno);
        }
        if (!S_ISREG(st.st_mode)) {
            const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                               : S_ISLNK(st.st_mode)  ? "a symbolic link"
                               : S_ISFIFO(st.st_mode) ? "a pipe"
                               : S_ISSOCK(st.st_mode) ? "a socket"
                                                      : "a device";
            return "the settings file " + p + " is " + kind +
                   "; settings are only kept in a regular file";
        }
    }
    return "";
}

bool FileSettingsStorage::lock(std::string& error) {
    if (!ops_->exists(folder_) && !ops_->makeFolders(folder_)) {
        // Saves will fail and say so; there is nothing to protect yet.
        zr::Log::write("Settings: " + ops_->error() + "; the settings file is not locked");
        return true;
    }
    lockFd_ =
        ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (lockFd_ < 0) {
        zr::Log::write("Settings: cannot open the lock file " + lockPath_ + ": " +
                       std::strerror(errno) + "; the settings file is not locked");
        return true;
    }
    // The lock lives on its own file: the settings file itself is replaced at every save.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    const int why = errno;
    ::close(lockFd_);
    lockFd_ = -1;
    if (why == EWOULDBLOCK) {
        error = "another game is running on the settings file " + path_ + " (it holds " +
                lockPath_ + "); only one game may use a settings file at a time";
        return false;
    }
    zr::Log::write("Settings: cannot lock " + lockPath_ + ": " + std::strerror(why) +
                   "; the settings file is not locked");
    return true;
}

std::unique_ptr<FileSettingsStorage> FileSettingsStorage::openForGame(const std::string& path,
                                                                      std::string& error) {
    error = refusePath(path);
    if (!error.empty()) return nullptr;
    auto storage = std::make_unique<FileSettingsStorage>(path);
    if (!storage->lock(error)) return nullptr;
    return storage;
}

std::string FileSettingsStorage::defaultPath() {
    char* folder = SDL_GetPrefPath("zorvine", "zorvine");
    if (!folder) {
        zr::Log::write(std::string("Settings: the system has no data folder for the game (") +
                       SDL_GetError() + "); settings live in memory only");
        return "";
    }
    std::string path = std::string(folder) + "settings.json";
    SDL_free(folder);
    return path;
}

FileSettingsStorage::Copy FileSettingsStorage::readCopy(const std::string& path, Json& out) {
    std::string bytes;
    switch (ops_->read(path, SettingsFile::kMaxBytes, bytes)) {
        case FileOps::ReadStatus::Missing:
            return Copy::Missing;
        case FileOps::ReadStatus::TooLarge:
            setAside(path, "damaged",
                     "it is larger than " + std::to_string(SettingsFile::kMaxBytes) + " bytes");
            return Copy::Damaged;
        case FileOps::ReadStatus::NotAFile:
            // Never renamed: it is not the game's to move (a folder, a device, a pipe).
            stuck_.insert(path);
            zr::Log::write("Settings: " + ops_->error() +
                           "; it is left in place and nothing is saved over it");
            return Copy::Damaged;
        case FileOps::ReadStatus::Failed:
            // It may hold the newest diamonds: never saved over, so set aside like damage.
            setAside(path, "unreadable", "it cannot be read: " + ops_->error());
            return Copy::Damaged;
        case FileOps::ReadStatus::Ok:
            break;
    }
    auto decoded = SettingsFile::decode(bytes);
    if (!decoded.ok()) {
        setAside(path, "damaged", decoded.error);
        return Copy::Damaged;
    }
    out = std::move(decoded.document);
    return Copy::Good;
}

void FileSettingsStorage::setAside(const std::string& path, const std::string& label,
                                   const std::string& why) {
    const std::string base = path + "." + label + "-" + stamp();
    std::string target = base;
    for (int n = 2; ops_->exists(target); ++n)
        target = base + "-" + std::to_string(n);
    if (ops_->rename(path, target)) {
        ++setAsideCount_;
        zr::Log::write("Settings: " + path + " is " + label + " (" + why + "); kept as " + target);
        return;
    }
    stuck_.insert(path);
    zr::Log::write("Settings: " + path + " is " + label + " (" + why +
                   ") and could not be set aside (" + ops_->error() +
                   "); it is left in place and nothing is saved until it can be moved or read");
}

SettingsStorage::Loaded FileSettingsStorage::load() {
    Loaded result;
    // A leftover temporary file is an interrupted save; it is never trusted.
    ops_->remove(tempPath_);
    const Copy main = readCopy(path_, result.document);
    mainGood_ = main == Copy::Good;
    if (main == Copy::Good) {
        result.source = Source::Main;
        return result;
    }
    const Copy backup = readCopy(backupPath_, result.document);
    if (backup == Copy::Good) {
        result.source = Source::Backup;
        zr::Log::write("Settings: " + path_ +
                       (main == Copy::Missing ? " is missing" : " was unusable") +
                       "; loaded the previous copy " + backupPath_);
        return result;
    }
    result.document = Json::object();
    result.source = Source::Fresh;
    if (main == Copy::Missing && backup == Copy::Missing)
        zr::Log::write("Settings: no settings yet at " + path_ + "; starting fresh");
    else if (setAsideCount_ > 0)
        zr::Log::write("Settings: no good copy of the settings at " + path_ +
                       "; starting fresh (the bad copies were kept beside it)");
    else
        zr::Log::write("Settings: no good copy of the settings at " + path_ +
                       "; starting fresh in memory (the bad copies are left in place)");
    return result;
}

bool FileSettingsStorage::failSave(const std::string& step, const std::string& error) {
    zr::Log::write("Settings: could not save " + path_ + " (" + step + ": " + error +
                   "); the previous copy stays");
    return false;
}

bool FileSettingsStorage::mainIsGood() {
    if (!mainGood_) {
        // Saving without a load first: look at what is there; only a copy that cannot be read
        // is moved (a damaged one is simply replaced by the new copy).
        std::string bytes;
        const auto status = ops_->read(path_, SettingsFile::kMaxBytes, bytes);
        if (status == FileOps::ReadStatus::Failed)
            setAside(path_, "unreadable", "it cannot be read: " + ops_->error());
        if (status == FileOps::ReadStatus::NotAFile) stuck_.insert(path_);
        mainGood_ = status == FileOps::ReadStatus::Ok && SettingsFile::decode(bytes).ok();
    }
    return *mainGood_;
}

bool FileSettingsStorage::backupMayBeReplaced() {
    if (!backupChecked_) {
        // The first rotation would rename the current copy over a backup nobody has read.
        std::string bytes;
        const auto status = ops_->read(backupPath_, SettingsFile::kMaxBytes, bytes);
        if (status == FileOps::ReadStatus::Failed)
            setAside(backupPath_, "unreadable", "it cannot be read: " + ops_->error());
        if (status == FileOps::ReadStatus::NotAFile) stuck_.insert(backupPath_);
        backupChecked_ = true;
    }
    return !stuck_.contains(backupPath_);
}

bool FileSettingsStorage::save(const Json& document) {
    const std::string bytes = SettingsFile::encode(document);
    if (bytes.size() > SettingsFile::kMaxBytes) {
        // Never write what the next load would refuse as damaged.
        zr::Log::write("Settings: not saved, the document is " + std::to_string(bytes.size()) +
                       " bytes, over the limit of " + std::to_string(SettingsFile::kMaxBytes));
        return false;
    }
    if (std::string wrong = SettingsFile::shapeError(document); !wrong.empty()) {
        zr::Log::write("Settings: not saved, " + wrong);
        return false;
    }
    if (stuck_.contains(path_))
        return failSave("protect a copy that cannot be read", path_ + " is left in place");
    if (!ops_->exists(folder_) && !ops_->makeFolders(folder_))
        return failSave("make its folder", ops_->error());

    if (!ops_->create(tempPath_)) return failSave("create", ops_->error());
    const bool wrote = ops_->write(bytes);
    if (!wrote || !ops_->sync()) {
        const std::string error = ops_->error();
        ops_->close();
        ops_->remove(tempPath_);
        return failSave(wrote ? "flush" : "write", error);
    }
    if (!ops_->close()) {
        const std::string error = ops_->error();
        ops_->remove(tempPath_);
        return failSave("close", error);
    }
    // The current copy becomes the backup, unless it is not a good copy (then the backup
    // already holds the last good state and must not be replaced by damage). Between this
    // rename and the next one the folder holds no main file; a load then takes the backup,
    // which is exactly the last saved state.
    // A backup that can be neither read nor moved is kept: the good copy is then replaced
    // without rotating (the rename alone is still atomic).
    const bool rotate = ops_->exists(path_) && mainIsGood() && backupMayBeReplaced();
    if (stuck_.contains(path_)) {
        ops_->remove(tempPath_);
        return failSave("protect a copy that cannot be read", path_ + " is left in place");
    }
    if (rotate && !ops_->rename(path_, backupPath_)) {
        const std::string error = ops_->error();
        ops_->remove(tempPath_);
        return failSave("keep the previous copy", error);
    }
    mainGood_.reset();
    if (!ops_->rename(tempPath_, path_))
        return failSave("put the new copy in place", ops_->error());
    mainGood_ = true;
    if (!ops_->syncFolder(folder_)) {
        // The new copy is in place and a later load finds it; only its survival of a power
        // cut is not guaranteed.
        zr::Log::write("Settings: saved " + path_ +
                       " but could not flush its folder: " + ops_->error());
    }
    return true;
}

}  // namespace zp
