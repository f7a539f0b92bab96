#include "sync/exchange.hpp"

#include <chrono>

#include "app/file_io.hpp"
#include "sync/blob_chunks.hpp"
#include "sync/parts.hpp"
#include "sync/row_check.hpp"
#include "sync/rows.hpp"
#include "sync/staged_files.hpp"
#include "sync/stored_files.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

// Rows read from the vault in one hold while sending: enough to make the
// holds few, few enough that a row waiting to go costs little memory.
constexpr std::size_t kSendBatch = 256;

AppError unexpected(const Msg& m) { return fail("unexpected message mid-transfer:", dump_msg(m)); }

Status send_chunk(SyncChannel& ch, const std::string& rel_json, std::span<const std::uint8_t> bytes, bool last,
                  std::string& json) {
  json.assign("{\"BlobChunk\":{\"rel\":");
  json += rel_json;
  json += ",\"data_b64\":\"";
  base64_encode_append(bytes, json);
  json += last ? "\",\"last\":true}}" : "\",\"last\":false}}";
  return send_json(ch, json);
}

// Streams a stored file as chunks: read, decrypt, encode and send one chunk
// at a time. The last chunk waits until the file's tag has checked out, so a
// tampered file never reaches the phone complete.
Status send_file(const VaultAccess& vault, const std::string& rel, SyncChannel& ch) {
  std::string rel_json;
  try {
    rel_json = Json(rel).dump();
  } catch (const std::exception& e) {
    return fail("encode:", parser_text(e));
  }
  QB_ASSIGN(StoredFileReader file, StoredFileReader::open(vault.data_dir, rel, vault.file_key));
  std::vector<std::uint8_t> held(kChunkBytes), next(kChunkBytes);
  std::size_t held_len = 0;
  bool holding = false;
  std::string json;
  while (true) {
    QB_ASSIGN(std::size_t n, file.read(next));
    if (n == 0) break;
    if (holding) QB_TRY(send_chunk(ch, rel_json, {held.data(), held_len}, false, json));
    std::swap(held, next);
    held_len = n;
    holding = true;
  }
  QB_TRY(file.finish());
  return send_chunk(ch, rel_json, {held.data(), held_len}, true, json);
}

// A bad base64 piece that came by the quick reader may be a message the full
// reader refuses: that refusal is the one to report.
Status worded(const Received& in, Status st) {
  if (st.ok() || !in.viewed || st.error().message != "bad base64") return st;
  auto full = decode_msg(in.text());
  return full.ok() ? st : Status(full.error());
}

// A row read for sending, and the stored file that follows it (empty: none).
struct OutgoingRow {
  RowMsg row;
  std::string file;
};

// Up to kSendBatch rows of `uids` from `at` on, read in one hold. Rows
// deleted since the manifest are left out.
Result<std::vector<OutgoingRow>> read_batch(const VaultAccess& vault, const SyncedTable& t,
                                            const std::vector<std::string>& uids, std::size_t at) {
  QB_ASSIGN(VaultHold held, vault.hold());
  std::vector<OutgoingRow> batch;
  for (std::size_t i = at; i < uids.size() && i < at + kSendBatch; ++i) {
    QB_ASSIGN(auto cols, read_row_cols(*held.db, t, uids[i]));
    if (!cols) continue;
    std::string file;
    if (t.file_column) {
      const Json& v = (*cols)[std::string(*t.file_column)];
      if (v.is_string()) file = v.get<std::string>();
    }
    batch.push_back({RowMsg{std::string(t.name), std::move(*cols)}, std::move(file)});
  }
  return batch;
}

}  // namespace

VaultAccess VaultAccess::exclusive(Db& db, std::filesystem::path data_dir, const SecureBytes& file_key) {
  return {[&db]() -> Result<VaultHold> { return VaultHold{{}, &db}; }, std::move(data_dir), file_key};
}

Status send_rows(const VaultAccess& vault, const Want& peer_want, SyncChannel& ch) {
  Want set;
  {
    QB_ASSIGN(VaultHold held, vault.hold());
    QB_ASSIGN(set, send_set(*held.db, peer_want));
  }
  for (const auto& t : synced_tables()) {
    auto it = set.tables.find(std::string(t.name));
    if (it == set.tables.end()) continue;
    for (std::size_t at = 0; at < it->second.size(); at += kSendBatch) {
      QB_ASSIGN(auto batch, read_batch(vault, t, it->second, at));
      for (auto& out : batch) {
        QB_TRY(send_msg(ch, std::move(out.row)));
        if (!out.file.empty()) QB_TRY(send_file(vault, out.file, ch));
      }
    }
  }
  return send_msg(ch, DoneSending{});
}

Result<MergeResult> receive_and_merge(const VaultAccess& vault, const std::vector<Tombstone>& peer_tombstones,
                                      SyncChannel& ch) {
  // Everything the phone sends is checked as it arrives, before the merge:
  // one bad row refuses the whole exchange and the vault stays as it was.
  const std::string latest = latest_sync_time(std::chrono::system_clock::now());
  for (const auto& t : peer_tombstones) QB_TRY(check_tombstone(t, latest));
  QB_ASSIGN(Db staging, open_staging(peer_tombstones));
  QB_ASSIGN(StagedFiles files, StagedFiles::open(vault.data_dir, vault.file_key));
  while (true) {
    QB_ASSIGN(Received in, recv_received(ch));
    if (std::holds_alternative<DoneSending>(in.msg)) break;
    if (auto* row = std::get_if<RowMsg>(&in.msg)) {
      if (const SyncedTable* t = synced_table(row->table)) {
        QB_TRY(check_row(*t, row->cols, latest));
        QB_TRY(stage_row(staging, *t, std::move(row->cols)));
      }
    } else if (auto* chunk = std::get_if<BlobChunk>(&in.msg)) {
      const std::string_view piece = in.viewed ? in.piece : std::string_view(chunk->data_b64);
      QB_TRY(worded(in, files.add(chunk->rel, piece, chunk->last)));
    } else {
      return unexpected(in.msg);
    }
  }
  QB_ASSIGN(VaultHold held, vault.hold());
  QB_ASSIGN(MergeResult result, merge_staging(*held.db, staging));
  QB_TRY(files.place(result.files));
  return result;
}

Result<MergeResult> run_exchange(const VaultAccess& vault, SyncChannel& ch) {
  QB_ASSIGN(Manifest theirs, recv_manifest(ch));
  Manifest mine;
  Want wanted;
  {
    QB_ASSIGN(VaultHold held, vault.hold());
    QB_ASSIGN(mine, build_manifest(*held.db));
    QB_ASSIGN(wanted, compute_want(*held.db, theirs));
  }
  QB_TRY(send_manifest(ch, std::move(mine), theirs.reads_parts));
  QB_ASSIGN(Want their_want, recv_want(ch));
  QB_TRY(send_want(ch, wanted, theirs.reads_parts));
  QB_ASSIGN(MergeResult result, receive_and_merge(vault, theirs.tombstones, ch));
  QB_TRY(send_rows(vault, their_want, ch));
  return result;
}

}  // namespace qb::sync
