#pragma once

#include <cstddef>
#include <string>

namespace zp {

// The file-system steps an atomic save is made of, one call each, so tests can make any single
// step fail. Every call returns false on failure and then leaves a reason in `error()`.
class FileOps {
  public:
    // NotAFile: something other than a regular file is there (a folder, device, pipe, socket).
    enum class ReadStatus { Ok, Missing, TooLarge, NotAFile, Failed };

    virtual ~FileOps() = default;

    // Reads the whole file unless it holds more than maxBytes.
    virtual ReadStatus read(const std::string& path, std::size_t maxBytes, std::string& out);
    virtual bool exists(const std::string& path);
    // Creates (or truncates) a file for writing, readable by its owner only.
    virtual bool create(const std::string& path);
    virtual bool write(const std::string& bytes);
    virtual bool sync();
    virtual bool close();
    virtual bool rename(const std::string& from, const std::string& to);
    // Makes the renames inside a folder durable.
    virtual bool syncFolder(const std::string& folder);
    virtual bool remove(const std::string& path);
    virtual bool makeFolders(const std::string& folder);

    const std::string& error() const { return error_; }

  protected:
    // Records a failure from errno and returns false.
    bool fail(const std::string& what);
    std::string error_;

  private:
    int fd_ = -1;
};

}  // namespace zp
