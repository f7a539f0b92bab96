#include "files/blob_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "app/app_state.hpp"
#include "app/file_handle.hpp"
#include "app/partial_files.hpp"
#include "app/source_file.hpp"
#include "crypto/hex.hpp"
#include "crypto/random.hpp"
#include "formats/vdb1.hpp"

namespace qb {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMissingText =
    "This document's file is missing from your vault. It may have been moved or removed by another program. "
    "If you have a backup, restoring it will bring the file back.";

AppError io_error(std::string_view prefix, int err) {
  return AppError{ErrorKind::Io, std::string(prefix) + errno_text(err), {}};
}
AppError not_a_blob() { return AppError::crypto("Not a Quillbrook blob (corrupt or wrong file)."); }
AppError decryption_failed() { return AppError::crypto("Decryption failed: blob corrupt or key mismatch."); }
AppError invalid_path() { return AppError::crypto("Invalid blob path."); }

// How the file store words a stored file it could not read.
AppError reading_failure(const Vdb1Failure& f) {
  switch (f.fault) {
    case Vdb1Fault::Io:
      if (f.err == ENOENT) return AppError{ErrorKind::Io, kMissingText, {}};
      if (f.err == ELOOP) return invalid_path();
      return AppError::io(errno_text(f.err));
    case Vdb1Fault::NotVdb1: return not_a_blob();
    default: return decryption_failed();
  }
}

// How the file store words a stored file it could not write; `cipher_failure`
// names the job ("Encryption failed.", "Re-encryption failed.").
Vdb1Wording writing_failure(const char* cipher_failure) {
  return [cipher_failure](const Vdb1Failure& f) -> AppError {
    switch (f.fault) {
      case Vdb1Fault::Io: return AppError::io(errno_text(f.err));
      case Vdb1Fault::Random:
        if (f.cause) return *f.cause;
        break;
      default: break;
    }
    return AppError::crypto(cipher_failure);
  };
}

// A plaintext buffer that is wiped when it goes: document content is the most
// private thing we hold, so no copy of it lingers in freed memory.
struct ChunkBuffer {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kVdb1ChunkSize);
  ~ChunkBuffer() { secure_zero(bytes.data(), bytes.size()); }
};

bool is_link_entry(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Removes a partly written file; its own failure is of no further use.
void discard(const fs::path& p) { ::unlink(p.c_str()); }

// Streams plaintext from `read_chunk` into a new stored file at `target`
// (created exclusively). `read_chunk` fills the buffer and returns the count,
// 0 at the end, or an error. On any failure the writer removes the target.
template <class ReadChunk>
Result<std::uint64_t> encrypt_into(const fs::path& target, const SecureBytes& key, ReadChunk&& read_chunk,
                                   const char* cipher_failure) {
  QB_ASSIGN(Vdb1Writer out, Vdb1Writer::create(target, key, writing_failure(cipher_failure)));
  ChunkBuffer buf;
  for (;;) {
    QB_ASSIGN(const std::size_t n, read_chunk(std::span<std::uint8_t>(buf.bytes)));
    if (n == 0) break;
    QB_TRY(out.write_in_place(std::span<std::uint8_t>(buf.bytes.data(), n)));
  }
  // The database row that points at this file is committed next.
  QB_TRY(out.finish());
  return out.plain_size();
}

Result<Vdb1Reader> open_blob(const fs::path& dir, std::string_view stored, const SecureBytes& key) {
  QB_ASSIGN(auto path, resolve_blob_path(dir, stored));
  return Vdb1Reader::open(path, key, reading_failure);
}

// Decrypts an opened stored file chunk by chunk into `sink`; the tag is
// checked last, so the sink must treat everything as provisional until this
// returns success.
Status decrypt_open_blob(Vdb1Reader& blob, const ChunkSink& sink) {
  ChunkBuffer buf;
  for (;;) {
    QB_ASSIGN(const std::size_t n, blob.read(buf.bytes));
    if (n == 0) break;
    QB_TRY(sink(std::span<const std::uint8_t>(buf.bytes.data(), n)));
  }
  return blob.finish();
}

Result<fs::path> prepare_new_blob(const fs::path& dir, std::string& stored) {
  std::error_code ec;
  fs::create_directories(dir / "blobs", ec);
  if (ec) return AppError::io(ec.message());
  QB_ASSIGN(auto name, new_blob_name());
  stored = std::move(name);
  return resolve_blob_path(dir, stored);
}

}  // namespace

Result<FilesContext> files_context(AppState& state) {
  std::lock_guard lock(state.mutex);
  return files_context_locked(state);
}

Result<FilesContext> files_context_locked(AppState& state) {
  if (!state.unlocked() || state.file_key.empty()) return AppError::locked();
  if (!state.vault_dir) return AppError::internal("Data dir unknown.");
  return FilesContext{*state.vault_dir, state.file_key};
}

Result<fs::path> resolve_blob_path(const fs::path& dir, std::string_view stored) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= stored.size(); ++i) {
    if (i == stored.size() || stored[i] == '/' || stored[i] == '\\') {
      parts.push_back(stored.substr(start, i - start));
      start = i + 1;
    }
  }
  // An empty first part is a root or a share prefix; "C:" never equals "blobs".
  if (parts.empty() || parts.front() != "blobs") return invalid_path();
  // Each step is checked for a link: one inside the vault could point
  // anywhere on the disk.
  fs::path out = dir / "blobs";
  if (is_link_entry(out)) return invalid_path();
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.find('\0') != std::string_view::npos) return invalid_path();
    out /= std::string(part);
    if (is_link_entry(out)) return invalid_path();
  }
  return out;
}

Result<std::string> new_blob_name() {
  auto bytes = random_vector(16);
  if (!bytes.ok()) return std::move(bytes).error();
  return "blobs/" + to_hex(bytes.value()) + ".vdb";
}

Result<StoredBlob> store_file(const fs::path& dir, const SecureBytes& key, const fs::path& source) {
  QB_ASSIGN(FileHandle in, open_source_file(source, "Couldn't read file: "));
  const long long source_size = in.size();
  if (source_size < 0) return io_error("Couldn't read file: ", errno);
  StoredBlob result;
  QB_ASSIGN(auto target, prepare_new_blob(dir, result.stored_path));
  // Only what the file held when it was opened: a file something keeps
  // appending to would otherwise be read, and stored, without end.
  std::uint64_t left = static_cast<std::uint64_t>(source_size);
  auto read_chunk = [&](std::span<std::uint8_t> buf) -> Result<std::size_t> {
    const long long n = in.read_full(buf.first(static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()))));
    if (n < 0) return io_error("Couldn't read file: ", errno);
    left -= static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  };
  QB_ASSIGN(auto size, encrypt_into(target, key, read_chunk, "Encryption failed."));
  result.plain_size = size;
  return result;
}

Result<StoredBlob> store_bytes(const fs::path& dir, const SecureBytes& key, std::span<const std::uint8_t> plain) {
  StoredBlob result;
  QB_ASSIGN(auto target, prepare_new_blob(dir, result.stored_path));
  std::size_t offset = 0;
  auto read_chunk = [&](std::span<std::uint8_t> buf) -> Result<std::size_t> {
    const std::size_t n = std::min(buf.size(), plain.size() - offset);
    std::memcpy(buf.data(), plain.data() + offset, n);
    offset += n;
    return n;
  };
  QB_ASSIGN(auto size, encrypt_into(target, key, read_chunk, "Encryption failed."));
  result.plain_size = size;
  return result;
}

Result<std::vector<std::uint8_t>> decrypt_blob(const fs::path& dir, std::string_view stored, const SecureBytes& key) {
  QB_ASSIGN(auto blob, open_blob(dir, stored, key));
  std::vector<std::uint8_t> plain;
  plain.reserve(blob.plain_size());
  Status s = decrypt_open_blob(blob, [&](std::span<const std::uint8_t> chunk) -> Status {
    plain.insert(plain.end(), chunk.begin(), chunk.end());
    return {};
  });
  if (!s.ok()) {
    secure_zero(plain.data(), plain.size());
    return std::move(s).error();
  }
  return plain;
}

Status decrypt_blob_stream(const fs::path& dir, std::string_view stored, const SecureBytes& key,
                           const ChunkSink& sink) {
  QB_ASSIGN(auto blob, open_blob(dir, stored, key));
  return decrypt_open_blob(blob, sink);
}

Status decrypt_blob_to_file(const fs::path& dir, std::string_view stored, const SecureBytes& key, const fs::path& dest,
                            std::string_view write_error_prefix) {
  QB_ASSIGN(auto blob, open_blob(dir, stored, key));
  // The partial copy sits beside its final name, in the folder the user
  // chose, so no plaintext is ever written anywhere else.
  QB_ASSIGN(const fs::path tmp, partial_path_beside(dest));
  const InFlightWrite in_flight(tmp);
  FileHandle out = FileHandle::open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (!out.valid()) return io_error(write_error_prefix, errno);
  Status s = decrypt_open_blob(blob, [&](std::span<const std::uint8_t> chunk) -> Status {
    if (!out.write_all(chunk)) return io_error(write_error_prefix, errno);
    return {};
  });
  if (s.ok() && !out.sync()) s = io_error(write_error_prefix, errno);
  const int close_err = out.close();
  if (s.ok() && close_err != 0) s = io_error(write_error_prefix, close_err);
  if (s.ok() && ::rename(tmp.c_str(), dest.c_str()) != 0) s = io_error(write_error_prefix, errno);
  if (!s.ok()) {
    discard(tmp);
    return s;
  }
  sync_folder(dest.parent_path());
  return {};
}

Status remove_blob(const fs::path& dir, std::string_view stored) {
  if (stored.empty()) return {};
  QB_ASSIGN(auto path, resolve_blob_path(dir, stored));
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return AppError::io(errno_text(errno));
  return {};
}

Result<std::pair<fs::path, fs::path>> reencrypt_blob(const fs::path& dir, std::string_view stored,
                                                     const SecureBytes& old_key, const SecureBytes& new_key) {
  QB_ASSIGN(auto blob, open_blob(dir, stored, old_key));
  QB_ASSIGN(auto final_path, resolve_blob_path(dir, stored));
  fs::path next = final_path;
  next += ".new";
  // A ".new" left by an interrupted attempt is ours to replace.
  ::unlink(next.c_str());

  // Decryption runs inside the encryptor's read callback, one chunk at a
  // time; a bad tag at the end fails the whole write and removes the file.
  auto read_chunk = [&](std::span<std::uint8_t> buf) -> Result<std::size_t> {
    QB_ASSIGN(const std::size_t n, blob.read(buf));
    if (n == 0) QB_TRY(blob.finish());
    return n;
  };
  auto written = encrypt_into(next, new_key, read_chunk, "Re-encryption failed.");
  if (!written.ok()) return std::move(written).error();
  return std::make_pair(final_path, next);
}

std::string mime_type_for_name(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  for (char& ch : ext)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  static const std::pair<const char*, const char*> kTypes[] = {
      {"pdf", "application/pdf"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"png", "image/png"},
      {"gif", "image/gif"},
      {"bmp", "image/bmp"},
      {"tif", "image/tiff"},
      {"tiff", "image/tiff"},
      {"webp", "image/webp"},
      {"heic", "image/heic"},
      {"txt", "text/plain"},
      {"rtf", "application/rtf"},
      {"doc", "application/msword"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
  };
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "application/octet-stream";
}

}  // namespace qb
