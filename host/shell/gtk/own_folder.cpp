#include "host/shell/gtk/own_folder.hpp"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

namespace horalia::shell {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool is_own(const struct stat& status) { return status.st_uid == ::geteuid(); }

bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<OwnFolder> OwnFolder::open(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return std::nullopt;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISDIR(status.st_mode) || !is_own(status) ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return std::nullopt;
  }
  return OwnFolder(fd.release(), path);
}

std::optional<std::string> OwnFolder::read(const char* name, std::size_t limit) const {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
  Descriptor fd(::openat(fd_, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return std::nullopt;
  struct stat status {};
  // Not writable by others either: they could change it after it was read.
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || !is_own(status) ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 || status.st_size < 0 ||
      static_cast<std::size_t>(status.st_size) > limit) {
    return std::nullopt;
  }
  // One byte more than the bound shows a file that grew since fstat.
  std::string content(limit + 1, '\0');
  std::size_t filled = 0;
  while (filled < content.size()) {
    const ssize_t got = ::read(fd.get(), content.data() + filled, content.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > limit) return std::nullopt;
  content.resize(filled);
  return content;
}

bool OwnFolder::replace(const char* name, std::string_view content) const {
  // A new file beside it, renamed over it: readers see the old file or the new one, whole.
  const std::string temporary = std::string(".") + name + "." + std::to_string(::getpid()) + "." +
                                std::to_string(g_random_int());
  Descriptor fd(::openat(fd_, temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (fd.get() < 0) return false;
  const bool written = write_all(fd.get(), content) && ::fsync(fd.get()) == 0;
  if (::close(fd.release()) != 0 || !written ||
      ::renameat(fd_, temporary.c_str(), fd_, name) != 0) {
    ::unlinkat(fd_, temporary.c_str(), 0);
    return false;
  }
  return true;
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

OwnFolder::~OwnFolder() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace horalia::shell
