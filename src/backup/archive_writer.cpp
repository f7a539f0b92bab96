#include "backup/archive_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "app/file_handle.hpp"
#include "app/partial_files.hpp"
#include "app/text_util.hpp"
#include "backup/archive_format.hpp"

namespace qb {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyChunk = 1 << 20;

struct Source {
  std::string name;
  fs::path path;
};

AppError os_error(int err) { return AppError::io(errno_text(err)); }

template <class T>
void put_le(std::vector<std::uint8_t>& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The vault files, then the stored documents in listing order. A name that
// could not be restored (not ours: odd characters) is left out rather than
// making the whole archive unusable.
Result<std::vector<Source>> list_sources(const fs::path& dir) {
  std::vector<Source> out = {{archive::kMetaName, dir / archive::kMetaName}, {archive::kDbName, dir / archive::kDbName}};
  std::error_code ec;
  fs::directory_iterator it(dir / "blobs", ec);
  if (ec == std::errc::no_such_file_or_directory) return out;
  if (ec) return AppError::io(ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    const std::string name = "blobs/" + file;
    const bool vdb = it->path().extension() == ".vdb" && !it->is_symlink() && it->is_regular_file();
    if (vdb && is_valid_utf8(name) && name.size() <= 0xFFFF && archive::is_allowed_entry_name(name))
      out.push_back({name, it->path()});
  }
  if (ec) return AppError::io(ec.message());
  return out;
}

Status write_entry(const FileHandle& out, const Source& src, std::vector<std::uint8_t>& buf) {
  FileHandle in = FileHandle::open(src.path, O_RDONLY | O_NOFOLLOW);
  if (!in.valid()) return os_error(errno);
  const long long size = in.size();
  if (size < 0) return os_error(errno);
  std::vector<std::uint8_t> head;
  put_le<std::uint16_t>(head, static_cast<std::uint16_t>(src.name.size()));
  head.insert(head.end(), src.name.begin(), src.name.end());
  put_le<std::uint64_t>(head, static_cast<std::uint64_t>(size));
  if (!out.write_all(head)) return os_error(errno);
  auto left = static_cast<std::uint64_t>(size);
  // In-kernel copy first: the bytes never pass through our memory. Falls
  // back to read/write where the file systems cannot do it.
  while (left > 0) {
    const ssize_t n = ::copy_file_range(in.fd(), nullptr, out.fd(), nullptr, left, 0);
    if (n <= 0) break;
    left -= static_cast<std::uint64_t>(n);
  }
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
    const long long got = in.read_full(std::span(buf.data(), want));
    if (got < 0) return os_error(errno);
    // The length is already written: a file that shrank would corrupt the archive.
    if (got != static_cast<long long>(want)) return AppError::io(src.name + " changed while it was being backed up");
    if (!out.write_all(std::span(buf.data(), want))) return os_error(errno);
    left -= want;
  }
  return {};
}

}  // namespace

Status write_backup_archive(const fs::path& vault_dir, const fs::path& dest) {
  QB_ASSIGN(auto sources, list_sources(vault_dir));
  QB_ASSIGN(const fs::path tmp, partial_path_beside(dest));
  const InFlightWrite in_flight(tmp);
  // What a writer killed half-way left in this folder goes first.
  remove_leftover_partials(dest.parent_path(), is_partial_name);
  FileHandle out = FileHandle::open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (!out.valid()) return os_error(errno);

  auto body = [&]() -> Status {
    std::vector<std::uint8_t> head(archive::kMagic.begin(), archive::kMagic.end());
    put_le<std::uint32_t>(head, static_cast<std::uint32_t>(sources.size()));
    if (!out.write_all(head)) return os_error(errno);
    std::vector<std::uint8_t> buf(kCopyChunk);
    for (const Source& src : sources) QB_TRY(write_entry(out, src, buf));
    if (!out.sync()) return os_error(errno);
    if (const int err = out.close(); err != 0) return os_error(err);
    if (::rename(tmp.c_str(), dest.c_str()) != 0) return os_error(errno);
    return {};
  };
  Status s = body();
  if (!s.ok()) {
    out.close();
    ::unlink(tmp.c_str());
    return s;
  }
  sync_folder(dest.parent_path());
  return {};
}

}  // namespace qb
