#include "app/source_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace qb {

namespace {

AppError source_error(std::string_view prefix, std::string cause) {
  return AppError{ErrorKind::Io, std::string(prefix) + cause, {}};
}

AppError not_regular(std::string_view prefix, const std::filesystem::path& path) {
  return source_error(prefix, path.string() + " is not a regular file.");
}

}  // namespace

bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

Result<FileHandle> open_source_file(const std::filesystem::path& path, std::string_view error_prefix) {
  if (has_nul(path.native())) return source_error(error_prefix, "the path contains a NUL character.");
  // Looked at before opening too: opening some devices has effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return source_error(error_prefix, errno_text(errno));
  if (!S_ISREG(st.st_mode)) return not_regular(error_prefix, path);
  // The path may have been swapped between the look and the open; the
  // descriptor is what will be read, so it is checked again.
  FileHandle file = FileHandle::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!file.valid()) return source_error(error_prefix, errno_text(errno));
  if (::fstat(file.fd(), &st) != 0) return source_error(error_prefix, errno_text(errno));
  if (!S_ISREG(st.st_mode)) return not_regular(error_prefix, path);
  const int flags = ::fcntl(file.fd(), F_GETFL);
  if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return source_error(error_prefix, errno_text(errno));
  return file;
}

}  // namespace qb
