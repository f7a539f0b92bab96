#include "app/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "vault/hex.hpp"
#include "vault/random.hpp"

namespace qb {

namespace {

AppError os_error(int err) { return AppError::io(std::generic_category().message(err)); }

// Writes all of `data` to `fd`, retrying short writes and interruptions.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Status write_file_atomic(const std::filesystem::path& target, std::string_view text) {
  auto suffix = random_vector(6);
  if (!suffix.ok()) return std::move(suffix).error();
  std::filesystem::path tmp = target;
  tmp += ".tmp-" + to_hex(suffix.value());
  return write_file_atomic(target, text, tmp);
}

Status write_file_atomic(const std::filesystem::path& target, std::string_view text,
                         const std::filesystem::path& tmp) {
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return os_error(errno);
  // fsync before rename: otherwise a crash can leave the new name pointing at
  // an empty file, which would be worse than the old content.
  const bool written = write_all(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  const int close_errno = errno;
  if (!written || !closed) {
    ::unlink(tmp.c_str());
    return os_error(!written ? write_errno : close_errno);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return os_error(err);
  }
  // Make the rename itself durable. The new file is already in place, so a
  // failure here is not worth reporting as a failed write.
  const int dir_fd = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    (void)::fsync(dir_fd);
    ::close(dir_fd);
  }
  return {};
}

Result<std::string> read_file_text(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return os_error(errno);
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const int err = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (err) return os_error(err);
  return text;
}

// nlohmann prefixes its messages with "[json.exception.<kind>.<id>] "; the
// rest is the part a person can read.
std::string parser_text(const std::exception& e) {
  std::string_view what = e.what();
  if (!what.empty() && what.front() == '[') {
    if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return std::string(what);
}


}  // namespace qb
