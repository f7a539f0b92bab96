/*
 * Reads and writes encrypted stored files at paths relative to the data directory, putting the
 * format's faults into sync's own words. Relative paths go through resolve_sync_path before the
 * disk is touched, while StoredFileWriter::create takes a finished path, as staging needs. The
 * whole-file functions are built on the streaming reader and writer, and both call finish() before
 * they report success.
 */
#include "sync/stored_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sync/blob_chunks.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

namespace fs = std::filesystem;

AppError decryption_failed() { return fail("blob decryption failed (wrong key or tampered)"); }

// How phone sync words a stored file it could not read or write.
AppError reading_failure(const Vdb1Failure& f) {
  switch (f.fault) {
    case Vdb1Fault::Io: return fail("blob read:", errno_text(f.err));
    case Vdb1Fault::NotVdb1: return fail("not a Quillbrook blob");
    case Vdb1Fault::Truncated: return fail("blob read:", "the file ended early");
    // Faults not named above, a failed tag check among them, share one message that does not tell
    // a wrong key from altered data.
    default: return decryption_failed();
  }
}
AppError writing_failure(const Vdb1Failure& f) {
  if (f.fault == Vdb1Fault::Io) return fail("io:", errno_text(f.err));
  return fail("encryption failed");
}

fs::path part_path(const fs::path& target) {
  fs::path p = target;
  // "blobs/a.bin" gives "blobs/a.part": the same folder, so the later rename stays within one file
  // system.
  p.replace_extension("part");
  return p;
}

}  // namespace

Result<StoredFileReader> StoredFileReader::open(const fs::path& data_dir, std::string_view rel,
                                                const SecureBytes& key) {
  QB_ASSIGN(fs::path path, resolve_sync_path(data_dir, rel));
  QB_ASSIGN(Vdb1Reader file, Vdb1Reader::open(path, key, reading_failure));
  return StoredFileReader(std::move(file));
}

Result<StoredFileWriter> StoredFileWriter::create(const fs::path& path, const SecureBytes& key) {
  QB_ASSIGN(Vdb1Writer file, Vdb1Writer::create(path, key, writing_failure));
  return StoredFileWriter(std::move(file));
}

Result<std::vector<std::uint8_t>> read_stored_file(const fs::path& data_dir, std::string_view rel,
                                                   const SecureBytes& key) {
  QB_ASSIGN(StoredFileReader r, StoredFileReader::open(data_dir, rel, key));
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(r.plain_size()));
  QB_ASSIGN(std::size_t n, r.read(plain));
  // A single read must fill the buffer; a shorter result is reported as a decryption failure.
  if (n != plain.size()) return decryption_failed();
  // The bytes are unauthenticated until this succeeds, so the early return on failure keeps them
  // from the caller.
  QB_TRY(r.finish());
  return plain;
}

Result<bool> stored_file_exists(const fs::path& data_dir, std::string_view rel) {
  QB_ASSIGN(fs::path path, resolve_sync_path(data_dir, rel));
  struct stat st {};
  // lstat looks at a link itself, so even a link with no target counts as existing.
  if (::lstat(path.c_str(), &st) == 0) return true;
  // ENOTDIR means a parent in the path is not a folder, so nothing can sit at `rel`.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  return fail("io:", errno_text(errno));
}

Status write_stored_file(const fs::path& data_dir, std::string_view rel, const SecureBytes& key,
                         std::span<const std::uint8_t> plain) {
  QB_ASSIGN(fs::path target, resolve_sync_path(data_dir, rel));
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return fail("io:", ec.message());
  // The writer needs a path that does not exist, so a leftover at this name has to go before
  // create().
  const fs::path temp = part_path(target);
  ::unlink(temp.c_str());  // a leftover of an interrupted write
  // Running the steps in a lambda lets the macros return early from it alone, so each failure
  // reaches the one cleanup below, with the writer already destroyed.
  auto written = [&]() -> Status {
    QB_ASSIGN(StoredFileWriter w, StoredFileWriter::create(temp, key));
    QB_TRY(w.write(plain));
    QB_TRY(w.finish());
    // Renamed only after finish(), so the target name does not show a half-written file.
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
