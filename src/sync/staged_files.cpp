/*
 * Receives files in base64 pieces and keeps them encrypted in a private folder until they are
 * placed. open() makes the folder, add() routes a piece to the unfinished file for its path and
 * files it as complete on the last piece, and place() renames completed files into the data
 * directory. Dropping the object deletes the folder with whatever was not placed, so place() must
 * run before that.
 */
#include "sync/staged_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sync/channel.hpp"
#include "crypto/hex.hpp"
#include "crypto/random.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

namespace fs = std::filesystem;

// Files may arrive interleaved, each holding a descriptor until its last piece.
constexpr std::size_t kMaxUnfinished = 64;

// A staging folder untouched for longer than any exchange may last belongs
// to no running exchange.
bool abandoned(const fs::directory_entry& e) {
  std::error_code ec;
  const auto when = fs::last_write_time(e.path(), ec);
  // If the time cannot be read, the folder counts as in use and stays.
  return !ec && fs::file_time_type::clock::now() - when > kExchangeLimit + std::chrono::minutes(5);
}

void sweep_abandoned(const fs::path& data_dir) {
  std::error_code ec;
  for (fs::directory_iterator it(data_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Links are tested separately because is_directory() follows them, and the target of a link
    // must not be swept.
    if (name.rfind(StagedFiles::kFolderPrefix, 0) != 0 || it->is_symlink() || !it->is_directory()) continue;
    if (abandoned(*it)) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
}

}  // namespace

Result<StagedFiles> StagedFiles::open(const fs::path& data_dir, const SecureBytes& file_key) {
  sweep_abandoned(data_dir);
  auto suffix = random_vector(8);
  if (!suffix.ok()) return fail("io:", "no random name for the staging folder");
  fs::path dir = data_dir / (std::string(kFolderPrefix) + to_hex(*suffix));
  // mkdir fails if the name exists, so an existing folder is not taken over; mode 0700 keeps other
  // users out.
  if (::mkdir(dir.c_str(), 0700) != 0) return fail("io:", errno_text(errno));
  // Only the key's address is kept, so file_key must outlive the returned object.
  return StagedFiles(data_dir, std::move(dir), file_key);
}

StagedFiles::StagedFiles(StagedFiles&& other) noexcept
    : data_dir_(std::move(other.data_dir_)),
      dir_(std::exchange(other.dir_, {})),
      key_(other.key_),
      incoming_(std::move(other.incoming_)),
      complete_(std::move(other.complete_)),
      made_(other.made_) {}

StagedFiles::~StagedFiles() {
  if (dir_.empty()) return;
  incoming_.clear();  // closes open files first
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

Result<StagedFiles::Incoming*> StagedFiles::incoming(const std::string& rel) {
  auto it = incoming_.find(rel);
  if (it != incoming_.end()) return &it->second;
  if (incoming_.size() >= kMaxUnfinished) return fail("too many unfinished files");
  Incoming in;
  // Staged files are named by a running number, so the phone's path plays no part in the name and
  // a resent path gets a new file.
  in.path = dir_ / std::to_string(made_++);
  QB_ASSIGN(StoredFileWriter w, StoredFileWriter::create(in.path, *key_));
  in.writer.emplace(std::move(w));
  // The pointer stays good while other files are added, because map entries do not move.
  return &incoming_.emplace(rel, std::move(in)).first->second;
}

Status StagedFiles::add(const std::string& rel, std::string_view piece, bool last) {
  QB_ASSIGN(Incoming * in, incoming(rel));
  buf_.resize(Base64Stream::max_bytes(piece.size()));
  QB_ASSIGN(std::size_t n, in->text.feed(piece, buf_.data()));
  // finish() writes after the n bytes already decoded, so the last piece and any remainder go out
  // in one write.
  if (last) n += in->text.finish(buf_.data() + n);
  QB_TRY(in->writer->write({buf_.data(), n}));
  if (!last) return {};
  QB_TRY(in->writer->finish());
  // Moved out first, because erasing the entry destroys what `in` points to.
  fs::path done = std::move(in->path);
  incoming_.erase(rel);
  auto [at, fresh] = complete_.try_emplace(rel, done);
  if (!fresh) {
    ::unlink(at->second.c_str());  // a later copy of the same path replaces the earlier one
    at->second = std::move(done);
  }
  return {};
}

Status StagedFiles::place(const std::vector<std::string>& paths) {
  for (const auto& rel : paths) {
    auto it = complete_.find(rel);
    if (it == complete_.end()) continue;  // the file did not come: the row keeps its path
    // Checked before the rename, which would silently replace an existing file.
    QB_ASSIGN(bool exists, stored_file_exists(data_dir_, rel));
    if (exists) continue;  // never overwrite a file the vault already has
    QB_ASSIGN(fs::path target, resolve_sync_path(data_dir_, rel));
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return fail("io:", ec.message());
    // A failure here ends the loop, but files placed earlier stay in place.
    if (::rename(it->second.c_str(), target.c_str()) != 0) return fail("io:", errno_text(errno));
    // Once erased, a repeat of the same path in the list is skipped.
    complete_.erase(it);
    sync_folder(target.parent_path());
  }
  return {};
}

}  // namespace qb::sync
