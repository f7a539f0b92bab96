#include "sync/stored_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "app/file_handle.hpp"
#include "crypto/random.hpp"
#include "files/gcm_stream.hpp"
#include "sync/blob_chunks.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'D', 'B', '1'};
constexpr std::size_t kHeaderLen = kMagic.size() + GcmStream::kNonceSize;
constexpr std::size_t kOverhead = kHeaderLen + GcmStream::kTagSize;

AppError decryption_failed() { return fail("blob decryption failed (wrong key or tampered)"); }

Result<std::vector<std::uint8_t>> read_whole(const fs::path& path) {
  FileHandle file = FileHandle::open(path, O_RDONLY | O_NOFOLLOW);
  if (!file.valid()) return fail("blob read:", errno_text(errno));
  const long long size = file.size();
  if (size < 0) return fail("blob read:", errno_text(errno));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  const long long got = file.read_full(bytes);
  if (got < 0) return fail("blob read:", errno_text(errno));
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

fs::path part_path(const fs::path& target) {
  fs::path p = target;
  p.replace_extension("part");
  return p;
}

}  // namespace

Result<std::vector<std::uint8_t>> read_stored_file(const fs::path& data_dir, std::string_view rel,
                                                   const SecureBytes& key) {
  QB_ASSIGN(fs::path path, resolve_sync_path(data_dir, rel));
  QB_ASSIGN(auto bytes, read_whole(path));
  if (bytes.size() < kHeaderLen || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
    return fail("not a Quillbrook blob");
  if (bytes.size() < kOverhead) return decryption_failed();
  const std::span<const std::uint8_t> all(bytes);
  GcmStream gcm(GcmStream::Mode::Decrypt, key, all.subspan(kMagic.size(), GcmStream::kNonceSize));
  std::vector<std::uint8_t> plain(bytes.size() - kOverhead);
  const auto body = all.subspan(kHeaderLen, plain.size());
  if (!gcm.ready() || (!body.empty() && !gcm.update(body, plain.data())) ||
      !gcm.finish_decrypt(all.subspan(kHeaderLen + plain.size()).data()))
    return decryption_failed();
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
  auto nonce = random_vector(GcmStream::kNonceSize);
  if (!nonce.ok()) return fail("encryption failed");
  std::vector<std::uint8_t> out(kOverhead + plain.size());
  std::copy(kMagic.begin(), kMagic.end(), out.begin());
  std::copy(nonce->begin(), nonce->end(), out.begin() + kMagic.size());
  GcmStream gcm(GcmStream::Mode::Encrypt, key, *nonce);
  if (!gcm.ready() || (!plain.empty() && !gcm.update(plain, out.data() + kHeaderLen)) ||
      !gcm.finish_encrypt(out.data() + kHeaderLen + plain.size()))
    return fail("encryption failed");

  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return fail("io:", ec.message());
  const fs::path temp = part_path(target);
  FileHandle file = FileHandle::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (!file.valid()) return fail("io:", errno_text(errno));
  if (!file.write_all(out) || !file.sync()) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("io:", errno_text(err));
  }
  if (const int err = file.close(); err != 0) {
    ::unlink(temp.c_str());
    return fail("io:", errno_text(err));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("io:", errno_text(err));
  }
  sync_folder(target.parent_path());
  return {};
}

}  // namespace qb::sync
