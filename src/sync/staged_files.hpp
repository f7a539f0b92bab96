// Files arriving from the phone, written as their chunks come: each piece is
// decoded from base64 and encrypted under the vault's file key straight into
// a staged file in a private folder inside the data directory (the same
// file system as the vault's folders, so placing one is a rename). Nothing is
// held in memory beyond one chunk. After the merge, place() moves the staged
// files that merged rows name into place; whatever is left, and the folder,
// is removed when this is dropped, so a failed or cancelled exchange leaves
// nothing behind. One exchange's own; not thread-safe.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sync/blob_chunks.hpp"
#include "sync/stored_files.hpp"

namespace qb::sync {

class StagedFiles {
 public:
  // Makes the staging folder, first removing those of exchanges that ended
  // long ago without cleaning up (a killed program). Failure: "io: <error>".
  static Result<StagedFiles> open(const std::filesystem::path& data_dir, const SecureBytes& file_key);
  StagedFiles(StagedFiles&& other) noexcept;
  StagedFiles& operator=(StagedFiles&&) = delete;
  ~StagedFiles();

  // One piece of the file at `rel`; `last` completes it, replacing an earlier
  // completed file of that path. Failures: "bad base64", "encryption
  // failed", "io: <error>", "too many unfinished files".
  Status add(const std::string& rel, std::string_view piece, bool last);

  // For each path in order: a completed file for it goes into place unless
  // the vault already has a file there. Failures: "bad blob path", "io: <error>".
  Status place(const std::vector<std::string>& paths);

  // Staging folders are named with this prefix inside the data directory.
  static constexpr std::string_view kFolderPrefix = ".sync-staging-";

 private:
  StagedFiles(std::filesystem::path data_dir, std::filesystem::path dir, const SecureBytes& key)
      : data_dir_(std::move(data_dir)), dir_(std::move(dir)), key_(&key) {}

  struct Incoming {
    std::filesystem::path path;
    std::optional<StoredFileWriter> writer;
    Base64Stream text;
  };
  Result<Incoming*> incoming(const std::string& rel);

  std::filesystem::path data_dir_;
  std::filesystem::path dir_;  // empty once moved from
  const SecureBytes* key_;
  std::map<std::string, Incoming> incoming_;
  std::map<std::string, std::filesystem::path> complete_;
  std::vector<std::uint8_t> buf_;
  std::uint64_t made_ = 0;
};

}  // namespace qb::sync
