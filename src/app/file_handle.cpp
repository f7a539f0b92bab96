/*
 * Wraps POSIX descriptor calls so that ownership ends in exactly one close, and interrupted or
 * partial transfers are carried on until done. A negative fd_ means nothing is owned.
 */
#include "app/file_handle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace qb {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test, self-assignment would close the descriptor it is meant to keep.
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() { close(); }

FileHandle FileHandle::open(const std::filesystem::path& path, int flags, unsigned mode) {
  int fd;
  do {
    // A signal can interrupt a blocking open; EINTR is retried, not reported.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return FileHandle(fd);
}

FileHandle FileHandle::open_at(int dir_fd, const std::string& name, int flags) {
  int fd;
  do {
    fd = ::openat(dir_fd, name.c_str(), flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return FileHandle(fd);
}

int FileHandle::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int FileHandle::close() {
  if (fd_ < 0) return 0;
  const int rc = ::close(fd_);
  // Cleared even when close fails: Linux has freed the number by then, and a second close could
  // hit a descriptor opened since.
  fd_ = -1;
  return rc == 0 ? 0 : errno;
}

long long FileHandle::read_full(std::span<std::uint8_t> out) const {
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd_, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // End of file: the count returned is then smaller than the buffer.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(got);
}

bool FileHandle::write_all(std::span<const std::uint8_t> data) const {
  const std::uint8_t* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part: with 10 bytes left and 4 written, the next round starts 4
    // further on with 6 left.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

long long FileHandle::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool FileHandle::sync() const {
  return ::fsync(fd_) == 0;
}

std::string errno_text(int err) { return std::generic_category().message(err); }

void sync_folder(const std::filesystem::path& folder) {
  // The parent of a bare file name is an empty path, which here means the current folder.
  FileHandle dir = FileHandle::open(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  if (dir.valid()) (void)dir.sync();
}

}  // namespace qb
