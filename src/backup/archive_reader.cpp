/*
 * Walks a backup archive from front to back, checking each length against the bytes left before
 * using it. After open, read_header must run once, then next_entry once per counted entry; offset_
 * and the descriptor's position advance together through them. read_data and copy_data read at the
 * offsets stored in an ArchiveEntry, so they can run between entries without disturbing the walk.
 */
#include "backup/archive_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "app/source_file.hpp"
#include "app/text_util.hpp"
#include "backup/archive_format.hpp"

namespace qb {

namespace {

// Builds the value from the least significant byte up, whatever the machine's own order: bytes 01
// 02 give 0x0201, or 513.
template <class T>
T get_le(const std::uint8_t* p) {
  T v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(p[i]) << (8 * i);
  return v;
}

}  // namespace

Result<ArchiveReader> ArchiveReader::open(const std::filesystem::path& path) {
  QB_ASSIGN(FileHandle file, open_source_file(path, "File error: "));
  const long long size = file.size();
  if (size < 0) return AppError::io(errno_text(errno));
  return ArchiveReader(std::move(file), static_cast<std::uint64_t>(size));
}

bool ArchiveReader::read_exact(void* out, std::uint64_t n) {
  // offset_ never exceeds size_, so this subtraction cannot wrap, whereas offset_ + n could for a
  // very large n.
  if (n > size_ - offset_) return false;
  const long long got = file_.read_full(std::span(static_cast<std::uint8_t*>(out), static_cast<std::size_t>(n)));
  if (got != static_cast<long long>(n)) return false;
  offset_ += n;
  return true;
}

ArchiveReader::Problem ArchiveReader::read_header(std::uint32_t& count) {
  std::uint8_t magic[8];
  if (!read_exact(magic, sizeof magic)) return Problem::TooShort;
  if (!std::equal(std::begin(magic), std::end(magic), archive::kMagic.begin())) return Problem::NotArchive;
  std::uint8_t raw[4];
  if (!read_exact(raw, sizeof raw)) return Problem::Damaged;
  count = get_le<std::uint32_t>(raw);
  return Problem::None;
}

ArchiveReader::Problem ArchiveReader::next_entry(ArchiveEntry& entry) {
  std::uint8_t len_raw[2];
  if (!read_exact(len_raw, sizeof len_raw)) return Problem::Damaged;
  std::string name(get_le<std::uint16_t>(len_raw), '\0');
  if (!read_exact(name.data(), name.size()) || !is_valid_utf8(name)) return Problem::Damaged;
  std::uint8_t size_raw[8];
  if (!read_exact(size_raw, sizeof size_raw)) return Problem::Damaged;
  const auto data_size = get_le<std::uint64_t>(size_raw);
  // With size_ 100 and offset_ 60, a data_size of 40 passes and 41 is Damaged. This also keeps
  // offset_ within size_, which read_exact relies on.
  if (data_size > size_ - offset_) return Problem::Damaged;
  entry = ArchiveEntry{std::move(name), offset_, data_size};
  offset_ += data_size;
  // Moves the descriptor past the data unread, so the next read_exact starts at the following
  // entry's header.
  if (::lseek(file_.fd(), static_cast<off_t>(offset_), SEEK_SET) < 0) return Problem::Damaged;
  return Problem::None;
}

std::optional<std::string> ArchiveReader::read_data(const ArchiveEntry& entry) {
  std::string data(static_cast<std::size_t>(entry.data_size), '\0');
  // A single read with no retry: fewer bytes than asked for gives nullopt.
  const ssize_t got = ::pread(file_.fd(), data.data(), data.size(), static_cast<off_t>(entry.data_offset));
  if (got != static_cast<ssize_t>(data.size())) return std::nullopt;
  return data;
}

Status ArchiveReader::copy_data(const ArchiveEntry& entry, const std::filesystem::path& dest) {
  // Fails if dest is a symbolic link, and empties a file already there.
  FileHandle out = FileHandle::open(dest, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (!out.valid()) return AppError::io(errno_text(errno));
  std::vector<std::uint8_t> buf(1 << 20);
  std::uint64_t done = 0;
  while (done < entry.data_size) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(entry.data_size - done, buf.size()));
    const ssize_t got = ::pread(file_.fd(), buf.data(), want, static_cast<off_t>(entry.data_offset + done));
    if (got < 0) return AppError::io(errno_text(errno));
    // Zero bytes means the file became shorter after its entries were checked; without this test
    // the loop would never end.
    if (got == 0) return AppError::io("the archive ended early");
    if (!out.write_all(std::span(buf.data(), static_cast<std::size_t>(got)))) return AppError::io(errno_text(errno));
    done += static_cast<std::uint64_t>(got);
  }
  // Write errors may surface only at the flush or the close, so both results decide whether the
  // copy succeeded.
  if (!out.sync()) return AppError::io(errno_text(errno));
  if (const int err = out.close(); err != 0) return AppError::io(errno_text(err));
  return {};
}

}  // namespace qb
