// The one owner of a POSIX file descriptor (file, folder or socket): it closes
// itself, and offers the few whole-buffer reads and writes the streaming code
// needs. Errors carry errno, so each caller can put its own message prefix
// ("File error: ", "Couldn't read file: ") in front of the system's text.
// Functions that only use a descriptor take the plain int from fd(). Not
// thread-safe; one owner at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace qb {

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  // Opens with O_CLOEXEC added; returns an invalid handle and sets errno on failure.
  static FileHandle open(const std::filesystem::path& path, int flags, unsigned mode = 0600);
  // openat(2) relative to the folder open as `dir_fd`, with O_CLOEXEC added.
  static FileHandle open_at(int dir_fd, const std::string& name, int flags);

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int release();
  // Closes and reports close()'s errno (0 when fine): data can be lost at close.
  int close();

  // Reads until `out` is full or end of file; returns bytes read or -1 (errno set).
  long long read_full(std::span<std::uint8_t> out) const;
  // Writes all of `data`; false with errno set on failure.
  bool write_all(std::span<const std::uint8_t> data) const;
  // The file's size from fstat, or -1 with errno set.
  long long size() const;
  // fsync(2): the written data is on disk; false with errno set on failure.
  bool sync() const;

 private:
  int fd_ = -1;
};

// The system's text for an errno value.
std::string errno_text(int err);

// Flushes a folder so a rename or a new entry in it survives a crash. Best effort.
void sync_folder(const std::filesystem::path& folder);

}  // namespace qb
