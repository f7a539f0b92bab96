/*
 * Walks a backup archive from its header through its entries and turns the result into a JSON
 * report. The first problem ends the walk with its own summary, and ok is set only after every
 * entry has passed and both vault files were seen.
 */
#include "backup/archive_format.hpp"
#include "backup/archive_reader.hpp"
#include "backup/backup_ops.hpp"

namespace qb {

namespace {

// Larger metadata is not loaded into memory; the archive can still pass, but without a creation
// time.
constexpr std::uint64_t kMetaParseLimit = 1'000'000;
constexpr const char* kDamaged =
    "This backup file is cut short or damaged. It cannot be restored; use a different copy if you have one.";
constexpr const char* kMissingVault = "This archive is missing the vault files, so it could not be restored.";

struct Check {
  bool ok = false;
  std::string summary;
  std::optional<std::string> created_at;
  std::uint64_t file_bytes = 0;
  std::uint64_t entries = 0;
  std::uint64_t blobs = 0;

  Json json() const {
    Json j = Json::object();
    j["ok"] = ok;
    j["summary"] = summary;
    // A creation time already read is withheld when a later entry fails the check.
    j["vaultCreatedAt"] = ok && created_at ? Json(*created_at) : Json(nullptr);
    j["fileBytes"] = file_bytes;
    j["entryCount"] = entries;
    j["blobCount"] = blobs;
    return j;
  }
};

std::optional<std::string> created_at_of(const std::string& meta) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends as nullopt.
  Json j = Json::parse(meta, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  // The first key holding a string wins; a createdAt of another type falls through to created_at.
  for (const char* key : {"createdAt", "created_at"})
    if (j.contains(key) && j[key].is_string()) return j[key].get<std::string>();
  return std::nullopt;
}

}  // namespace

Result<Json> verify_backup(const std::filesystem::path& path) {
  QB_ASSIGN(auto reader, ArchiveReader::open(path));
  Check c;
  c.file_bytes = reader.file_size();
  std::uint32_t count = 0;
  switch (reader.read_header(count)) {
    case ArchiveReader::Problem::None: break;
    case ArchiveReader::Problem::Damaged: c.summary = kDamaged; return c.json();
    default: c.summary = "This file is not a Quillbrook backup archive."; return c.json();
  }
  if (count == 0) {
    c.summary = kMissingVault;
    return c.json();
  }
  bool has_db = false, has_meta = false;
  // The counts grow as entries pass, so a failure reports those before it: damage in the third
  // entry gives an entryCount of 2.
  for (std::uint32_t i = 0; i < count; ++i) {
    ArchiveEntry e;
    if (reader.next_entry(e) != ArchiveReader::Problem::None) {
      c.summary = kDamaged;
      return c.json();
    }
    if (!archive::is_allowed_entry_name(e.name)) {
      c.summary = "This archive contains an unexpected entry (" + e.name + "). Do not restore it.";
      return c.json();
    }
    ++c.entries;
    if (e.name == archive::kDbName) has_db = true;
    if (e.name == archive::kMetaName) {
      has_meta = true;
      // Failing to read or parse the metadata leaves only the time unknown; it does not fail the
      // check.
      if (e.data_size <= kMetaParseLimit)
        if (auto text = reader.read_data(e)) c.created_at = created_at_of(*text);
    }
    if (e.name.starts_with("blobs")) ++c.blobs;
  }
  c.entries = count;
  if (!has_db || !has_meta) {
    c.summary = kMissingVault;
    return c.json();
  }
  c.ok = true;
  c.summary = "This backup is complete and readable. It holds your vault and " + std::to_string(c.blobs) +
              " document " + (c.blobs == 1 ? "file" : "files") + ".";
  return c.json();
}

}  // namespace qb
