/*
 * Streams a document into and out of a file laid out as header, ciphertext and tag. Reading goes
 * open, read until it returns 0, then finish; writing goes create, any number of writes, then
 * finish. Cipher and file position advance together, so pieces must come in order. A writer
 * remembers the path of its unfinished file and removes it unless finish succeeded.
 */
#include "formats/vdb1.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "crypto/random.hpp"

namespace qb {

namespace fs = std::filesystem;

// The wording is stored first because failure() calls it. With the right magic, 16 to 31 bytes is
// Damaged, 32 bytes is an empty document and 132 bytes holds 100.
Result<Vdb1Reader> Vdb1Reader::open(const fs::path& path, const SecureBytes& key, Vdb1Wording words) {
  Vdb1Reader r;
  r.words_ = std::move(words);
  r.file_ = FileHandle::open(path, O_RDONLY | O_NOFOLLOW);
  if (!r.file_.valid()) return r.failure(Vdb1Fault::Io, errno);
  const long long size = r.file_.size();
  if (size < 0) return r.failure(Vdb1Fault::Io, errno);
  std::array<std::uint8_t, kVdb1HeaderSize> header{};
  const long long got = r.file_.read_full(header);
  if (got < 0) return r.failure(Vdb1Fault::Io, errno);
  if (got < static_cast<long long>(kVdb1HeaderSize) || !std::equal(kVdb1Magic.begin(), kVdb1Magic.end(), header.begin()))
    return r.failure(Vdb1Fault::NotVdb1);
  if (size < static_cast<long long>(kVdb1Overhead)) return r.failure(Vdb1Fault::Damaged);
  r.gcm_ = std::make_unique<GcmStream>(GcmStream::Mode::Decrypt, key,
                                       std::span<const std::uint8_t>(header).subspan(kVdb1Magic.size()));
  if (!r.gcm_->ready()) return r.failure(Vdb1Fault::Damaged);
  r.plain_size_ = r.left_ = static_cast<std::uint64_t>(size) - kVdb1Overhead;
  return r;
}

// With 100 bytes left and a 64-byte buffer, successive calls return 64, 36 and 0. The cap at left_
// keeps the tag from being taken for ciphertext.
Result<std::size_t> Vdb1Reader::read(std::span<std::uint8_t> out) {
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left_));
  if (want == 0) return std::size_t{0};
  const long long got = file_.read_full(out.first(want));
  if (got < 0) return failure(Vdb1Fault::Io, errno);
  // The file shrank under us: treat it as the damage it is.
  if (got != static_cast<long long>(want)) return failure(Vdb1Fault::Truncated);
  if (!gcm_->update(out.first(want), out.data())) return failure(Vdb1Fault::Damaged);
  left_ -= want;
  return want;
}

Status Vdb1Reader::finish() {
  // The file position stands at the tag only once left_ is 0.
  if (left_ != 0) return failure(Vdb1Fault::Damaged);
  std::array<std::uint8_t, GcmStream::kTagSize> tag{};
  const long long got = file_.read_full(tag);
  if (got < 0) return failure(Vdb1Fault::Io, errno);
  if (got != static_cast<long long>(tag.size()) || !gcm_->finish_decrypt(tag.data()))
    return failure(Vdb1Fault::Damaged);
  return {};
}

Result<Vdb1Writer> Vdb1Writer::create(const fs::path& path, const SecureBytes& key, Vdb1Wording words) {
  auto nonce = random_vector(GcmStream::kNonceSize);
  // No writer exists yet, so the failure is worded directly; cause points into nonce and is valid
  // only during this call.
  if (!nonce.ok()) return words({Vdb1Fault::Random, 0, &nonce.error()});
  return create_with_nonce(path, key, nonce.value(), std::move(words));
}

// The nonce must be 12 bytes, the room the header has after the 4 magic bytes.
Result<Vdb1Writer> Vdb1Writer::create_with_nonce(const fs::path& path, const SecureBytes& key,
                                                 std::span<const std::uint8_t> nonce, Vdb1Wording words) {
  Vdb1Writer w;
  w.words_ = std::move(words);
  w.gcm_ = std::make_unique<GcmStream>(GcmStream::Mode::Encrypt, key, nonce);
  if (!w.gcm_->ready()) return w.failure(Vdb1Fault::Cipher);
  // O_EXCL makes an existing file fail here, before unfinished_ is set, so the destructor does not
  // remove it.
  w.file_ = FileHandle::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (!w.file_.valid()) return w.failure(Vdb1Fault::Io, errno);
  w.unfinished_ = path;  // ours from here on, so ours to remove
  std::array<std::uint8_t, kVdb1HeaderSize> header{};
  std::copy(kVdb1Magic.begin(), kVdb1Magic.end(), header.begin());
  std::copy(nonce.begin(), nonce.end(), header.begin() + kVdb1Magic.size());
  if (!w.file_.write_all(header)) return w.failure(Vdb1Fault::Io, errno);
  return w;
}

// The exchange empties the source's path, so its destructor cannot remove the file now owned here.
Vdb1Writer::Vdb1Writer(Vdb1Writer&& other) noexcept
    : file_(std::move(other.file_)),
      unfinished_(std::exchange(other.unfinished_, {})),
      gcm_(std::move(other.gcm_)),
      words_(std::move(other.words_)),
      buf_(std::move(other.buf_)),
      plain_size_(other.plain_size_) {}

Vdb1Writer& Vdb1Writer::operator=(Vdb1Writer&& other) noexcept {
  if (this != &other) {
    // The target's own unfinished file must go before its members are overwritten, or its path
    // would be lost.
    discard();
    file_ = std::move(other.file_);
    unfinished_ = std::exchange(other.unfinished_, {});
    gcm_ = std::move(other.gcm_);
    words_ = std::move(other.words_);
    buf_ = std::move(other.buf_);
    plain_size_ = other.plain_size_;
  }
  return *this;
}

Vdb1Writer::~Vdb1Writer() { discard(); }

void Vdb1Writer::discard() {
  if (unfinished_.empty()) return;
  file_.close();
  ::unlink(unfinished_.c_str());  // its own failure is of no further use
  unfinished_.clear();
}

// A span of 2.5 MiB goes out as pieces of 1, 1 and 0.5 MiB; the caller's bytes stay untouched
// because encryption happens in buf_.
Status Vdb1Writer::write(std::span<const std::uint8_t> plain) {
  while (!plain.empty()) {
    const std::size_t n = std::min(plain.size(), kVdb1ChunkSize);
    // Grown only as far as the pieces need: phone sync holds many writers
    // open at once, each fed small pieces.
    if (buf_.size() < n) buf_ = SecureBytes(n);
    std::memcpy(buf_.data(), plain.data(), n);
    QB_TRY(write_in_place({buf_.data(), n}));
    plain = plain.subspan(n);
  }
  return {};
}

Status Vdb1Writer::write_in_place(std::span<std::uint8_t> chunk) {
  if (chunk.empty()) return {};
  if (!gcm_->update(chunk, chunk.data())) return failure(Vdb1Fault::Cipher);
  if (!file_.write_all(chunk)) return failure(Vdb1Fault::Io, errno);
  plain_size_ += chunk.size();
  return {};
}

Status Vdb1Writer::finish() {
  std::array<std::uint8_t, GcmStream::kTagSize> tag{};
  if (!gcm_->finish_encrypt(tag.data())) return failure(Vdb1Fault::Cipher);
  if (!file_.write_all(tag)) return failure(Vdb1Fault::Io, errno);
  if (!file_.sync()) return failure(Vdb1Fault::Io, errno);
  if (const int err = file_.close(); err != 0) return failure(Vdb1Fault::Io, err);
  // Cleared last, so a failed tag, sync or close still leaves the file to be removed.
  unfinished_.clear();
  return {};
}

}  // namespace qb
