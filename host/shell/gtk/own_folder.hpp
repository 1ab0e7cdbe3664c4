#pragma once

// A folder of the user's own that the host keeps a small file in, read and written so that
// whatever else lies there cannot hold up, bloat or redirect the host: no FIFO, device or link is
// followed, nothing is read past a bound, and a folder that anyone else could change is not used.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace horalia::shell {

class OwnFolder {
 public:
  // The folder at `path`, made (with its parents, for this user alone) where it is missing.
  // Nothing when it is a link, not a folder, owned by another user, or writable by its group or
  // by others: whoever can change its entries could swap a file between the host's write and
  // another program's read.
  static std::optional<OwnFolder> open(const std::string& path);

  // The content of the entry `name` when it is a regular file of this user, writable by no one
  // else, of at most `limit` bytes; nothing otherwise (missing, a link, a FIFO, a device, someone
  // else's, larger).
  std::optional<std::string> read(const char* name, std::size_t limit) const;

  // Puts a file of this user holding `content` at `name` in one step, in place of whatever was
  // there (a link is replaced, never written through).
  bool replace(const char* name, std::string_view content) const;

  const std::string& path() const { return path_; }

  OwnFolder(OwnFolder&& other) noexcept;
  OwnFolder& operator=(OwnFolder&& other) noexcept;
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  ~OwnFolder();

 private:
  OwnFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::string path_;
};

}  // namespace horalia::shell
