#include "sync/stored_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "crypto/random.hpp"
#include "sync/blob_chunks.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'D', 'B', '1'};
constexpr std::size_t kHeaderLen = kMagic.size() + GcmStream::kNonceSize;
constexpr std::size_t kOverhead = kHeaderLen + GcmStream::kTagSize;

AppError decryption_failed() { return fail("blob decryption failed (wrong key or tampered)"); }

fs::path part_path(const fs::path& target) {
  fs::path p = target;
  p.replace_extension("part");
  return p;
}

}  // namespace

Result<StoredFileReader> StoredFileReader::open(const fs::path& data_dir, std::string_view rel,
                                                const SecureBytes& key) {
  QB_ASSIGN(fs::path path, resolve_sync_path(data_dir, rel));
  StoredFileReader r;
  r.file_ = FileHandle::open(path, O_RDONLY | O_NOFOLLOW);
  if (!r.file_.valid()) return fail("blob read:", errno_text(errno));
  const long long size = r.file_.size();
  if (size < 0) return fail("blob read:", errno_text(errno));
  std::array<std::uint8_t, kHeaderLen> header{};
  const long long got = r.file_.read_full(header);
  if (got < 0) return fail("blob read:", errno_text(errno));
  if (static_cast<std::size_t>(got) < kHeaderLen || !std::equal(kMagic.begin(), kMagic.end(), header.begin()))
    return fail("not a Quillbrook blob");
  if (static_cast<std::size_t>(size) < kOverhead) return decryption_failed();
  r.gcm_ = std::make_unique<GcmStream>(GcmStream::Mode::Decrypt, key,
                                       std::span<const std::uint8_t>(header).subspan(kMagic.size()));
  if (!r.gcm_->ready()) return decryption_failed();
  r.plain_size_ = r.left_ = static_cast<std::uint64_t>(size) - kOverhead;
  return r;
}

Result<std::size_t> StoredFileReader::read(std::span<std::uint8_t> out) {
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left_));
  if (want == 0) return std::size_t{0};
  const long long got = file_.read_full(out.first(want));
  if (got < 0) return fail("blob read:", errno_text(errno));
  if (static_cast<std::size_t>(got) != want) return fail("blob read:", "the file ended early");
  if (!gcm_->update(out.first(want), out.data())) return decryption_failed();
  left_ -= want;
  return want;
}

Status StoredFileReader::finish() {
  std::array<std::uint8_t, GcmStream::kTagSize> tag{};
  if (left_ != 0) return decryption_failed();
  const long long got = file_.read_full(tag);
  if (got < 0) return fail("blob read:", errno_text(errno));
  if (static_cast<std::size_t>(got) != tag.size() || !gcm_->finish_decrypt(tag.data())) return decryption_failed();
  return {};
}

Result<StoredFileWriter> StoredFileWriter::create(const fs::path& path, const SecureBytes& key) {
  auto nonce = random_vector(GcmStream::kNonceSize);
  if (!nonce.ok()) return fail("encryption failed");
  StoredFileWriter w;
  w.gcm_ = std::make_unique<GcmStream>(GcmStream::Mode::Encrypt, key, *nonce);
  if (!w.gcm_->ready()) return fail("encryption failed");
  w.file_ = FileHandle::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (!w.file_.valid()) return fail("io:", errno_text(errno));
  w.buf_.assign(kMagic.begin(), kMagic.end());
  w.buf_.insert(w.buf_.end(), nonce->begin(), nonce->end());
  if (!w.file_.write_all(w.buf_)) return fail("io:", errno_text(errno));
  return w;
}

Status StoredFileWriter::write(std::span<const std::uint8_t> plain) {
  if (plain.empty()) return {};
  buf_.resize(plain.size());
  if (!gcm_->update(plain, buf_.data())) return fail("encryption failed");
  if (!file_.write_all(buf_)) return fail("io:", errno_text(errno));
  return {};
}

Status StoredFileWriter::finish() {
  std::array<std::uint8_t, GcmStream::kTagSize> tag{};
  if (!gcm_->finish_encrypt(tag.data())) return fail("encryption failed");
  if (!file_.write_all(tag) || !file_.sync()) return fail("io:", errno_text(errno));
  if (const int err = file_.close(); err != 0) return fail("io:", errno_text(err));
  return {};
}

Result<std::vector<std::uint8_t>> read_stored_file(const fs::path& data_dir, std::string_view rel,
                                                   const SecureBytes& key) {
  QB_ASSIGN(StoredFileReader r, StoredFileReader::open(data_dir, rel, key));
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(r.plain_size()));
  QB_ASSIGN(std::size_t n, r.read(plain));
  if (n != plain.size()) return decryption_failed();
  QB_TRY(r.finish());
  return plain;
}

Result<bool> stored_file_exists(const fs::path& data_dir, std::string_view rel) {
  QB_ASSIGN(fs::path path, resolve_sync_path(data_dir, rel));
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  return fail("io:", errno_text(errno));
}

Status write_stored_file(const fs::path& data_dir, std::string_view rel, const SecureBytes& key,
                         std::span<const std::uint8_t> plain) {
  QB_ASSIGN(fs::path target, resolve_sync_path(data_dir, rel));
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return fail("io:", ec.message());
  const fs::path temp = part_path(target);
  ::unlink(temp.c_str());  // a leftover of an interrupted write
  auto written = [&]() -> Status {
    QB_ASSIGN(StoredFileWriter w, StoredFileWriter::create(temp, key));
    QB_TRY(w.write(plain));
    QB_TRY(w.finish());
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("io:", errno_text(errno));
    return {};
  }();
  if (!written.ok()) {
    ::unlink(temp.c_str());
    return written;
  }
  sync_folder(target.parent_path());
  return {};
}

}  // namespace qb::sync
