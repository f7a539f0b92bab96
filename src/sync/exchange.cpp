#include "sync/exchange.hpp"

#include <map>

#include "sync/blob_chunks.hpp"
#include "sync/rows.hpp"
#include "sync/stored_files.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

AppError unexpected(const Msg& m) { return fail("unexpected message mid-transfer:", dump_msg(m)); }

Status send_file(const VaultAccess& vault, const std::string& rel, SyncChannel& ch) {
  QB_ASSIGN(auto plain, read_stored_file(vault.data_dir, rel, vault.file_key));
  for (const auto& chunk : make_chunks(rel, plain)) QB_TRY(send_msg(ch, chunk));
  return {};
}

// Files received so far: base64 text still gathering, and decoded bytes.
struct PendingFiles {
  std::map<std::string, std::string> gathering;
  std::map<std::string, std::vector<std::uint8_t>> complete;

  Status add(BlobChunk chunk) {
    std::string& text = gathering[chunk.rel];
    text += chunk.data_b64;
    if (!chunk.last) return {};
    std::string whole = std::move(text);
    gathering.erase(chunk.rel);
    QB_ASSIGN(auto bytes, base64_decode(whole));
    complete[chunk.rel] = std::move(bytes);
    return {};
  }
};

Status write_received_files(const VaultAccess& vault, const std::vector<std::string>& paths, PendingFiles& files) {
  for (const auto& rel : paths) {
    auto it = files.complete.find(rel);
    if (it == files.complete.end()) continue;  // the file did not come: the row keeps its path
    QB_ASSIGN(bool exists, stored_file_exists(vault.data_dir, rel));
    if (exists) continue;  // never overwrite a file the vault already has
    QB_TRY(write_stored_file(vault.data_dir, rel, vault.file_key, it->second));
  }
  return {};
}

template <class T>
Result<T> expect(SyncChannel& ch, const char* error) {
  QB_ASSIGN(Msg m, recv_msg(ch));
  if (auto* v = std::get_if<T>(&m)) return std::move(*v);
  return fail(error);
}

}  // namespace

Status send_rows(const VaultAccess& vault, const Want& peer_want, SyncChannel& ch) {
  QB_ASSIGN(Want set, send_set(vault.db, peer_want));
  for (const auto& t : synced_tables()) {
    auto it = set.tables.find(std::string(t.name));
    if (it == set.tables.end()) continue;
    for (const auto& uid : it->second) {
      QB_ASSIGN(auto cols, read_row_cols(vault.db, t, uid));
      if (!cols) continue;  // deleted since the manifest: nothing to send
      std::string file;
      if (t.file_column) {
        const Json& v = (*cols)[std::string(*t.file_column)];
        if (v.is_string()) file = v.get<std::string>();
      }
      QB_TRY(send_msg(ch, RowMsg{std::string(t.name), std::move(*cols)}));
      if (!file.empty()) QB_TRY(send_file(vault, file, ch));
    }
  }
  return send_msg(ch, DoneSending{});
}

Result<MergeResult> receive_and_merge(const VaultAccess& vault, const std::vector<Tombstone>& peer_tombstones,
                                      SyncChannel& ch) {
  QB_ASSIGN(Db staging, open_staging(peer_tombstones));
  PendingFiles files;
  while (true) {
    QB_ASSIGN(Msg m, recv_msg(ch));
    if (std::holds_alternative<DoneSending>(m)) break;
    if (auto* row = std::get_if<RowMsg>(&m)) {
      if (const SyncedTable* t = synced_table(row->table)) QB_TRY(stage_row(staging, *t, std::move(row->cols)));
    } else if (auto* chunk = std::get_if<BlobChunk>(&m)) {
      QB_TRY(files.add(std::move(*chunk)));
    } else {
      return unexpected(m);
    }
  }
  QB_ASSIGN(MergeResult result, merge_staging(vault.db, staging));
  QB_TRY(write_received_files(vault, result.files, files));
  return result;
}

Result<MergeResult> run_exchange(const VaultAccess& vault, SyncChannel& ch) {
  QB_ASSIGN(Manifest mine, build_manifest(vault.db));
  QB_ASSIGN(Manifest theirs, expect<Manifest>(ch, "expected manifest"));
  QB_TRY(send_msg(ch, mine));
  QB_ASSIGN(Want wanted, compute_want(vault.db, theirs));
  QB_ASSIGN(Want their_want, expect<Want>(ch, "expected want list"));
  QB_TRY(send_msg(ch, wanted));
  QB_ASSIGN(MergeResult result, receive_and_merge(vault, theirs.tombstones, ch));
  QB_TRY(send_rows(vault, their_want, ch));
  return result;
}

}  // namespace qb::sync
