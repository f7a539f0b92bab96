// Reads a backup archive front to back without loading document data: the
// header, then one entry header at a time, skipping or streaming the data.
// Used by verify (which reports problems in words) and restore (which checks
// the whole archive before it changes anything). Not thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app_error.hpp"
#include "app/file_handle.hpp"

namespace qb {

struct ArchiveEntry {
  std::string name;
  std::uint64_t data_offset = 0;
  std::uint64_t data_size = 0;
};

class ArchiveReader {
 public:
  enum class Problem { None, TooShort, NotArchive, Damaged };

  // Opens the file and reads its size; io "File error: …" on failure.
  static Result<ArchiveReader> open(const std::filesystem::path& path);

  std::uint64_t file_size() const { return size_; }
  // Reads magic and count. TooShort: fewer than 8 bytes; NotArchive: wrong
  // magic; Damaged: no room for the count.
  Problem read_header(std::uint32_t& count);
  // Reads the next entry's header and moves past its data. Damaged when a
  // field runs past the end of the file or the name is not UTF-8.
  Problem next_entry(ArchiveEntry& entry);
  // Reads the data of an entry already passed (small entries only).
  std::optional<std::string> read_data(const ArchiveEntry& entry);
  // Streams an entry's data into a new file at `dest`, flushed to disk.
  Status copy_data(const ArchiveEntry& entry, const std::filesystem::path& dest);

 private:
  ArchiveReader(FileHandle file, std::uint64_t size) : file_(std::move(file)), size_(size) {}
  bool read_exact(void* out, std::uint64_t n);
  FileHandle file_;
  std::uint64_t size_ = 0;
  std::uint64_t offset_ = 0;
};

}  // namespace qb
