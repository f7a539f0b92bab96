#include "app/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "app/file_handle.hpp"
#include "crypto/hex.hpp"
#include "crypto/random.hpp"

namespace qb {

namespace {

AppError os_error(int err) { return AppError::io(std::generic_category().message(err)); }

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
  FileHandle out = FileHandle::open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!out.valid()) return os_error(errno);
  // fsync before rename: otherwise a crash can leave the new name pointing at
  // an empty file, which would be worse than the old content.
  const bool written =
      out.write_all({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) && out.sync();
  const int write_errno = errno;
  const int close_errno = out.close();
  if (!written || close_errno != 0) {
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
  sync_folder(target.parent_path());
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
