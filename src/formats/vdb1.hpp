// The stored-document file "VDB1" (docs/formats/vdb1.md): the magic, a
// 12-byte nonce, the AES-256-GCM ciphertext of the document and the 16-byte
// tag, under the vault's file key with no associated data. The one reader and
// the one writer of that layout; the file store and phone sync both use them.
//
// Both stream: a file of any size passes through a buffer of one chunk, and
// the bytes are those of a single one-shot encryption (GCM is a counter mode
// with one tag at the end).
//
// What went wrong is reported as a Vdb1Failure and worded by the caller's own
// function, since the file store speaks to the user and phone sync in its own
// plain texts. Not thread-safe; one reader or writer per file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "app/app_error.hpp"
#include "app/file_handle.hpp"
#include "crypto/secure_bytes.hpp"
#include "files/gcm_stream.hpp"

namespace qb {

inline constexpr std::array<std::uint8_t, 4> kVdb1Magic = {'V', 'D', 'B', '1'};
inline constexpr std::size_t kVdb1HeaderSize = kVdb1Magic.size() + GcmStream::kNonceSize;  // 16
inline constexpr std::size_t kVdb1Overhead = kVdb1HeaderSize + GcmStream::kTagSize;       // 32
// Large enough that system calls and cipher set-up vanish in the cost of AES
// itself, small enough that memory stays flat whatever the file size.
inline constexpr std::size_t kVdb1ChunkSize = 1 << 20;

enum class Vdb1Fault {
  Io,         // a system call failed; `err` holds its errno
  NotVdb1,    // shorter than the header, or another magic
  Truncated,  // the file ended before the size it had when opened
  Damaged,    // no room for the tag, or the tag does not verify (another key, changed bytes)
  Random,     // no nonce: `cause` holds the random source's error
  Cipher,     // the cipher refused the key or failed while encrypting
};

struct Vdb1Failure {
  Vdb1Fault fault;
  int err = 0;
  const AppError* cause = nullptr;
};

// Turns a failure into the caller's own error value.
using Vdb1Wording = std::function<AppError(const Vdb1Failure&)>;

// A stored file's plaintext, piece by piece. Pieces are unauthenticated until
// finish() has checked the tag: a consumer holds them back or discards
// everything on failure.
class Vdb1Reader {
 public:
  // Opens `path` (never through a symbolic link) and checks the header.
  static Result<Vdb1Reader> open(const std::filesystem::path& path, const SecureBytes& key, Vdb1Wording words);

  std::uint64_t plain_size() const { return plain_size_; }
  // Decrypts the next bytes into `out`, up to its size; 0 once all are read.
  Result<std::size_t> read(std::span<std::uint8_t> out);
  // Checks the tag; fails (Damaged) when bytes were left unread.
  Status finish();

 private:
  AppError failure(Vdb1Fault fault, int err = 0) const { return words_({fault, err}); }

  FileHandle file_;
  std::unique_ptr<GcmStream> gcm_;
  Vdb1Wording words_;
  std::uint64_t plain_size_ = 0;
  std::uint64_t left_ = 0;
};

// A new stored file, written piece by piece. Until finish() succeeds the file
// is provisional: a writer given up on (an error anywhere, the caller's own
// included) removes it when it goes.
class Vdb1Writer {
 public:
  // Creates `path`, which must not exist (mode 0600, never through a link),
  // and writes the header with a fresh random nonce. Nothing is created when
  // the nonce or the cipher fails.
  static Result<Vdb1Writer> create(const std::filesystem::path& path, const SecureBytes& key, Vdb1Wording words);
  // The same with a given nonce, for format fixtures only: a nonce used twice
  // under one key gives the key away.
  static Result<Vdb1Writer> create_with_nonce(const std::filesystem::path& path, const SecureBytes& key,
                                              std::span<const std::uint8_t> nonce, Vdb1Wording words);

  Vdb1Writer(Vdb1Writer&& other) noexcept;
  Vdb1Writer& operator=(Vdb1Writer&& other) noexcept;
  Vdb1Writer(const Vdb1Writer&) = delete;
  Vdb1Writer& operator=(const Vdb1Writer&) = delete;
  ~Vdb1Writer();

  // Appends `plain`, encrypted through the writer's own buffer.
  Status write(std::span<const std::uint8_t> plain);
  // Appends `chunk`, encrypting it in place: the caller's plaintext buffer
  // holds ciphertext afterwards (no copy of a large file's chunks).
  Status write_in_place(std::span<std::uint8_t> chunk);
  // Writes the tag, flushes the file to disk and closes it. The bytes are on
  // disk before this returns, so a record naming the file can be committed
  // next without a crash leaving it pointing at nothing.
  Status finish();

  std::uint64_t plain_size() const { return plain_size_; }

 private:
  Vdb1Writer() = default;
  AppError failure(Vdb1Fault fault, int err = 0) const { return words_({fault, err}); }
  void discard();

  FileHandle file_;
  std::filesystem::path unfinished_;  // removed on destruction unless finished
  std::unique_ptr<GcmStream> gcm_;
  Vdb1Wording words_;
  SecureBytes buf_;
  std::uint64_t plain_size_ = 0;
};

}  // namespace qb
