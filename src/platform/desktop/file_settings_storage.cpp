#include "platform/desktop/file_settings_storage.h"

#include <SDL.h>

#include <chrono>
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
      ops_(std::move(ops)) {
    const auto parent = std::filesystem::path(path_).parent_path();
    folder_ = parent.empty() ? "." : parent.string();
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
            setAside(path,
                     "it is larger than " + std::to_string(SettingsFile::kMaxBytes) + " bytes");
            return Copy::Damaged;
        case FileOps::ReadStatus::Failed:
            // Unreadable is not damaged: leave it where it is for the next launch to try.
            zr::Log::write("Settings: " + ops_->error());
            return Copy::Damaged;
        case FileOps::ReadStatus::Ok:
            break;
    }
    auto decoded = SettingsFile::decode(bytes);
    if (!decoded.ok()) {
        setAside(path, decoded.error);
        return Copy::Damaged;
    }
    out = std::move(decoded.document);
    return Copy::Good;
}

void FileSettingsStorage::setAside(const std::string& path, const std::string& why) {
    std::string target = path + ".damaged-" + stamp();
    for (int n = 2; ops_->exists(target); ++n)
        target = path + ".damaged-" + stamp() + "-" + std::to_string(n);
    if (ops_->rename(path, target)) {
        zr::Log::write("Settings: " + path + " is damaged (" + why + "); kept as " + target);
    } else {
        zr::Log::write("Settings: " + path + " is damaged (" + why +
                       ") and could not be set aside: " + ops_->error());
    }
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
    else
        zr::Log::write("Settings: no good copy of the settings at " + path_ +
                       "; starting fresh (damaged copies were kept beside it)");
    return result;
}

bool FileSettingsStorage::failSave(const std::string& step, const std::string& error) {
    zr::Log::write("Settings: could not save " + path_ + " (" + step + ": " + error +
                   "); the previous copy stays");
    return false;
}

bool FileSettingsStorage::mainIsGood() {
    if (!mainGood_) {
        // Saving without a load first: look at what is there without touching it.
        std::string bytes;
        mainGood_ = ops_->read(path_, SettingsFile::kMaxBytes, bytes) == FileOps::ReadStatus::Ok &&
                    SettingsFile::decode(bytes).ok();
    }
    return *mainGood_;
}

bool FileSettingsStorage::save(const Json& document) {
    const std::string bytes = SettingsFile::encode(document);
    if (bytes.size() > SettingsFile::kMaxBytes) {
        // Never write what the next load would refuse as damaged.
        zr::Log::write("Settings: not saved, the document is " + std::to_string(bytes.size()) +
                       " bytes, over the limit of " + std::to_string(SettingsFile::kMaxBytes));
        return false;
    }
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
    if (ops_->exists(path_) && mainIsGood() && !ops_->rename(path_, backupPath_)) {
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
