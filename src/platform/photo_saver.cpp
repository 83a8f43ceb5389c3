/*
 * Writes a finished picture as a PNG file under a name that is still free. FolderPhotoSaver::save
 * passes its pixels to writePhotoFile, which checks the name, makes the folder, encodes, and then
 * tries numbered names until one can be created. Every outcome, good or bad, comes back in a
 * PhotoOutcome.
 */
#include "platform/photo_saver.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runtime/render/png.h"

namespace zp {
namespace {

// Enough numbered names for many photos taken within one second.
constexpr int kMaxNumberedNames = 100;

std::string reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The first try keeps the name as it is; later ones put the number before the extension: "a.png"
// with n = 3 gives "a-3.png", and "a" gives "a-3".
std::string numbered(const std::string& name, int n) {
    if (n == 1) return name;
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    return stem + "-" + std::to_string(n) + ext;
}

}  // namespace

bool isPlainPhotoName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..", while the character list below rules out
    // both kinds of slash.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    int dots = 0;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) return false;
        dots += c == '.';
    }
    return dots <= 1;
}

PhotoOutcome writePhotoFile(const zr::PixelBuffer& pixels, const std::string& folder,
                            const std::string& name) {
    PhotoOutcome out;
    if (!isPlainPhotoName(name)) {
        out.error = "'" + name + "' is not a plain file name";
        return out;
    }
    if (folder.empty()) {
        out.error = "no folder to save into";
        return out;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories reports no error for a folder that already exists, so the second test
    // confirms that the path really is one.
    if (ec || !std::filesystem::is_directory(folder)) {
        out.error = "the folder " + folder + " cannot be made (" +
                    (ec ? ec.message() : std::string("not a folder")) + ")";
        return out;
    }
    // Encoding comes before any file is created, so a picture that cannot be encoded leaves
    // nothing on disk.
    const std::vector<std::uint8_t> bytes = zr::encodePng(pixels);
    if (bytes.empty()) {
        out.error = "the picture cannot be encoded";
        return out;
    }
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::string path = (std::filesystem::path(folder) / numbered(name, n)).string();
        // "x": never replaces a picture already there, even one made a moment ago.
        std::FILE* f = std::fopen(path.c_str(), "wbx");
        if (!f) {
            // Only a taken name is worth another number; any other error would most likely repeat
            // for each of them.
            if (errno == EEXIST) continue;
            out.error = "the folder " + folder + " cannot be written (" + reason(errno) + ")";
            return out;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Taken before fclose, which may overwrite errno.
        const int writeError = errno;
        // Buffered bytes may reach the disk only at the close, so a full disk can show up here
        // even after fwrite succeeded.
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed) {
            std::filesystem::remove(path, ec);  // no half picture left behind
            out.error =
                "writing " + path + " failed (" + reason(written ? errno : writeError) + ")";
            return out;
        }
        out.saved = true;
        out.where = path;
        return out;
    }
    out.error = "every name like " + name + " in " + folder + " is taken";
    return out;
}

void FolderPhotoSaver::save(std::shared_ptr<zr::PixelBuffer> pixels, std::string name, Done done) {
    PhotoOutcome out;
    if (!pixels || !pixels->data())
        out.error = "there is no picture";
    else
        out = writePhotoFile(*pixels, folder_, name);
    // The callback is optional and runs before save returns, also when there was no picture.
    if (done) done(out);
}

}  // namespace zp
