/*
 * Works out which rows two devices must exchange and writes the received ones into the vault. The
 * manifest lists what this side has, the want list names what it lacks or holds older, and the
 * send set adds the rows that wanted rows refer to. Received rows wait in a staging database until
 * one transaction carries them over: tombstones, then tables, then tags. Uids of incoming rows
 * pass through the alias table, so a condition matched by name keeps its local uid, and the merge
 * rule settles which version stays.
 */
#include "sync/merge.hpp"

#include <algorithm>
#include <optional>

#include "files/orphan_files.hpp"
#include "store/schema.hpp"
#include "sync/merge_rule.hpp"
#include "sync/rows.hpp"
#include "sync/sync_error.hpp"

namespace qb::sync {
namespace {

// A row's updated_at by sync_uid: nullopt when there is no such row; a row
// whose updated_at is NULL reads as the empty text (older than anything).
Result<std::optional<std::string>> updated_at_by_uid(Db& db, const SyncedTable& t, std::string_view uid) {
  QB_ASSIGN(Stmt s, db_result(db.prepare("SELECT updated_at FROM " + sql_name(t.name) + " WHERE sync_uid = ?1")));
  s.bind(1, uid);
  QB_ASSIGN(bool row, db_result(s.step()));
  if (!row) return std::optional<std::string>();
  return std::optional<std::string>(s.text(0));
}

// This row's local tombstone time: nullopt when it was never deleted here.
Result<std::optional<std::string>> deleted_at_by_uid(Db& db, const SyncedTable& t, std::string_view uid) {
  QB_ASSIGN(Stmt s,
            db_result(db.prepare("SELECT deleted_at FROM tombstones WHERE entity_type = ?1 AND sync_uid = ?2")));
  s.bind(1, t.entity_type).bind(2, uid);
  QB_ASSIGN(bool row, db_result(s.step()));
  if (!row) return std::optional<std::string>();
  return std::optional<std::string>(s.text(0));
}

// The local row a peer's uid stands for: the one it was matched to by name
// in an earlier sync, or the row with that very uid.
Result<std::string> local_uid(Db& vault, const SyncedTable& t, const std::string& peer_uid) {
  QB_ASSIGN(Stmt s, db_result(vault.prepare(
                        "SELECT sync_uid FROM sync_aliases WHERE entity_type = ?1 AND peer_uid = ?2")));
  s.bind(1, t.entity_type).bind(2, peer_uid);
  QB_ASSIGN(bool row, db_result(s.step()));
  return row ? s.text(0) : peer_uid;
}

// Another local condition of this name: the one an incoming condition must
// become, as names are unique.
Result<std::optional<std::string>> condition_named(Db& vault, const Json& name, const std::string& other_than) {
  if (!name.is_string()) return std::optional<std::string>();
  // IS NOT also lets through rows whose sync_uid is NULL, which a plain <> would drop; such a row
  // then counts as no match in the null check below.
  QB_ASSIGN(Stmt s, db_result(vault.prepare("SELECT sync_uid FROM conditions WHERE name = ?1 AND sync_uid IS NOT ?2")));
  s.bind(1, name.get_ref<const std::string&>()).bind(2, other_than);
  QB_ASSIGN(bool row, db_result(s.step()));
  if (!row || s.is_null(0)) return std::optional<std::string>();
  return std::optional<std::string>(s.text(0));
}

// Ties a peer's uid to a local row. local_uid reads it back, so the match holds in later syncs
// even if the condition is renamed.
Status remember_alias(Db& vault, const SyncedTable& t, const std::string& peer_uid, const std::string& uid) {
  QB_ASSIGN(Stmt s, db_result(vault.prepare(
                        "INSERT OR REPLACE INTO sync_aliases (entity_type, peer_uid, sync_uid) VALUES (?1, ?2, ?3)")));
  return db_status(s.bind(1, t.entity_type).bind(2, peer_uid).bind(3, uid).run());
}

// The merge rule applied to this vault's versions of one row.
Result<RowDecision> decide_for(Db& vault, const SyncedTable& t, std::string_view uid, std::string_view incoming) {
  QB_ASSIGN(auto local, updated_at_by_uid(vault, t, uid));
  QB_ASSIGN(auto tombstone, deleted_at_by_uid(vault, t, uid));
  return decide_incoming_row(local, tombstone, incoming);
}

// A dropped trigger's name and its CREATE statement as sqlite_master keeps it, which is enough to
// build it again.
struct SavedTrigger {
  std::string name;
  std::string sql;
};

// Doubles embedded quotes so the name stays one identifier: a"b becomes "a""b".
std::string quoted_name(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += (c == '"') ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Picks triggers by name pattern alone, so a new trigger that must stay quiet during a merge needs
// a name that fits one of the two patterns.
Result<std::vector<SavedTrigger>> drop_sync_triggers(Db& vault) {
  QB_ASSIGN(Stmt s, db_result(vault.prepare("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                                            "(name LIKE 'trg_%_sync_%' OR name LIKE 'trg_%_tombstone')")));
  // All names are collected before the first drop, so the query is not reading sqlite_master while
  // it changes.
  std::vector<SavedTrigger> saved;
  while (true) {
    QB_ASSIGN(bool row, db_result(s.step()));
    if (!row) break;
    saved.push_back({s.text(0), s.text(1)});
  }
  for (const auto& t : saved) QB_TRY(db_status(vault.exec("DROP TRIGGER " + quoted_name(t.name))));
  return saved;
}

// Runs the saved CREATE statements in the transaction that dropped the triggers. If an earlier
// step fails, this is not reached and the rollback brings them back instead.
Status restore_triggers(Db& vault, const std::vector<SavedTrigger>& saved) {
  for (const auto& t : saved) QB_TRY(db_status(vault.exec(t.sql)));
  return {};
}

// Applies the peer's deletions. It has to run before the tables are merged, because decide_for
// reads the tombstones recorded here when a staged row has the same uid.
Status merge_tombstones(Db& vault, Db& staging, MergeResult& result) {
  QB_ASSIGN(Stmt s, db_result(staging.prepare("SELECT entity_type, sync_uid, deleted_at FROM tombstones")));
  while (true) {
    QB_ASSIGN(bool row, db_result(s.step()));
    if (!row) break;
    const SyncedTable* t = table_for_entity(s.text(0));
    // An entity type that is not synced here is skipped and does not fail the merge.
    if (!t) continue;
    const std::string uid = s.text(1), deleted_at = s.text(2);
    QB_ASSIGN(auto local, updated_at_by_uid(vault, *t, uid));
    // A deletion at 10:00 against a local edit at 10:05 leaves the row alone and records no
    // tombstone; with both at 10:00 the row goes. Without a local row there is nothing to compare,
    // and the tombstone is still recorded.
    if (local && !deletion_wins(deleted_at, *local)) continue;  // edited here after the deletion: the edit wins
    QB_ASSIGN(Stmt del, db_result(vault.prepare("DELETE FROM " + sql_name(t->name) + " WHERE sync_uid = ?1")));
    QB_TRY(db_status(del.bind(1, uid).run()));
    // Has to be read before the next statement runs, since the insert below changes the count. It
    // adds 0 when there was no such row.
    result.deleted += vault.changes();
    // Recorded even for a row never seen here, so it is not taken in later.
    // An older tombstone never replaces a newer one: that would reopen the
    // window in which an edit made between the two deletions comes back.
    QB_ASSIGN(Stmt rec, db_result(vault.prepare(
                            "INSERT INTO tombstones (entity_type, sync_uid, deleted_at) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (entity_type, sync_uid) DO UPDATE SET deleted_at = excluded.deleted_at "
                            "WHERE excluded.deleted_at > tombstones.deleted_at")));
    QB_TRY(db_status(rec.bind(1, t->entity_type).bind(2, uid).bind(3, deleted_at).run()));
  }
  return {};
}

// One staged row: its staged id and its values by column name (sync_uid,
// updated_at and the carried columns).
struct StagedRow {
  // Valid in the staging database only: it serves to find the document's tags there and is not
  // written to the vault.
  Json id;
  Json values = Json::object();
};

// Maps a staged foreign key (a staging id) to the vault id of the same row.
Result<Json> remap_foreign_key(Db& vault, Db& staging, const ForeignKey& fk, const Json& staged) {
  // NULL, meaning no link, passes through unchanged.
  if (!staged.is_number_integer()) return staged;
  QB_ASSIGN(Stmt s, db_result(staging.prepare("SELECT sync_uid FROM " + sql_name(fk.references) + " WHERE id = ?1")));
  s.bind(1, staged.get<std::int64_t>());
  QB_ASSIGN(bool row, db_result(s.step()));
  // A link to a row that was not staged, or that has no uid, becomes NULL and the row itself is
  // still merged.
  if (!row || s.is_null(0)) return Json(nullptr);
  // Ids differ between databases, so the way leads through the uid: staged id 3 gives the peer's
  // uid, the alias table the local uid, and that the vault id, say 17. The referenced table must
  // itself be a synced one and be merged earlier, or the id is not found and the link becomes
  // NULL.
  QB_ASSIGN(std::string uid, local_uid(vault, *synced_table(fk.references), s.text(0)));
  QB_ASSIGN(auto id, id_by_uid(vault, fk.references, uid));
  return id ? Json(*id) : Json(nullptr);
}

// Builds the column list and the numbered parameters from the keys of values; two keys give "?1,
// ?2". The second loop binds by counting again, so values must not change between the two.
Status insert_row(Db& vault, const SyncedTable& t, const Json& values) {
  std::string names, params;
  int n = 0;
  for (const auto& [name, v] : values.items()) {
    names += (n ? ", " : "") + sql_name(name);
    params += (n ? ", ?" : "?");
    params += std::to_string(++n);
  }
  QB_ASSIGN(Stmt s, db_result(vault.prepare("INSERT INTO " + sql_name(t.name) + " (" + names + ") VALUES (" + params +
                                            ")")));
  n = 0;
  for (const auto& [name, v] : values.items()) bind_json(s, ++n, v);
  return db_status(s.run());
}

// Sets just the columns present in values, and a column that was left out keeps its local content;
// match_condition_by_name relies on this. Parameters start at ?2, so name and updated_at become
// "name = ?2, updated_at = ?3". Both loops must skip sync_uid, or the numbers no longer fit the
// values.
Status update_row(Db& vault, const SyncedTable& t, const Json& values) {
  std::string sets;
  int n = 1;  // ?1 is the sync_uid
  for (const auto& [name, v] : values.items()) {
    if (name == "sync_uid") continue;
    if (n > 1) sets += ", ";
    sets += sql_name(name) + " = ?" + std::to_string(++n);
  }
  QB_ASSIGN(Stmt s, db_result(vault.prepare("UPDATE " + sql_name(t.name) + " SET " + sets + " WHERE sync_uid = ?1")));
  s.bind(1, values["sync_uid"].get<std::string>());
  n = 1;
  for (const auto& [name, v] : values.items())
    if (name != "sync_uid") bind_json(s, ++n, v);
  return db_status(s.run());
}

// A document that was taken in and whose tags are still to be carried over. The uid finds it in
// the vault, the staged id finds its tags in staging.
struct TaggedDocument {
  std::string sync_uid;
  std::int64_t staged_id;
};

// A condition the vault lacks by uid but holds by name is that condition:
// the peer's uid is remembered for it and the rule decides against it. An
// update never takes a name another local condition already has.
Result<RowDecision> match_condition_by_name(Db& vault, const SyncedTable& t, const std::string& peer_uid,
                                            std::string& uid, Json& v, RowDecision decision) {
  if (t.name != "conditions" || decision == RowDecision::KeepLocal) return decision;
  QB_ASSIGN(auto same, condition_named(vault, v["name"], uid));
  if (!same) return decision;
  if (decision == RowDecision::Update) {
    // Without the key, update_row leaves the local name as it is while the other columns still
    // take the peer's values.
    v.erase("name");
    return decision;
  }
  // The first decision was made for a uid that has no row here, so it is made again for the
  // matched row: an incoming 10:00 against a local 11:00 turns Insert into KeepLocal. uid is
  // changed for the caller too, which then writes under the local one. The alias is kept even when
  // the local version stays.
  QB_TRY(remember_alias(vault, t, peer_uid, *same));
  uid = *same;
  return decide_for(vault, t, uid, v["updated_at"].get<std::string>());
}

// A received row may not name a stored file another row already names:
// deleting either would take the other's file with it. The whole merge is
// refused (rolled back) rather than taking the row without its file.
Status check_own_file(Db& vault, const SyncedTable& t, const Json& values, const std::string& uid) {
  if (!t.file_column) return {};
  auto path = values.find(std::string(*t.file_column));
  // A row with no path, or an empty one, claims no file.
  if (path == values.end() || !path->is_string() || path->get_ref<const std::string&>().empty()) return {};
  QB_ASSIGN(bool taken, db_result(stored_file_in_use(vault, path->get_ref<const std::string&>(), uid)));
  if (taken) return fail("refused " + std::string(t.name) + " row " + uid + ":", "its file belongs to another document");
  return {};
}

// Takes one staged row in; returns whether it was inserted or updated.
Result<bool> merge_row(Db& vault, Db& staging, const SyncedTable& t, StagedRow& row, MergeResult& result) {
  Json& v = row.values;
  // Without a uid the row cannot be matched to anything, so it is passed over and the merge goes
  // on.
  if (!v["sync_uid"].is_string()) return false;
  const std::string peer_uid = v["sync_uid"].get<std::string>();
  // The rule compares texts, so the time is made text first: NULL becomes the empty text, and a
  // number such as 5 becomes "5".
  if (v["updated_at"].is_null()) v["updated_at"] = "";
  if (!v["updated_at"].is_string()) v["updated_at"] = v["updated_at"].dump();
  const std::string at = v["updated_at"].get<std::string>();
  QB_ASSIGN(std::string uid, local_uid(vault, t, peer_uid));
  QB_ASSIGN(RowDecision decision, decide_for(vault, t, uid, at));
  // This can change uid and drop a key from v, so it must come before anything is written from
  // either.
  QB_ASSIGN(decision, match_condition_by_name(vault, t, peer_uid, uid, v, decision));
  if (decision == RowDecision::KeepLocal) return false;
  // For an aliased condition this replaces the peer's uid with the local one.
  v["sync_uid"] = uid;
  if (t.foreign_key) {
    Json& fk = v[std::string(t.foreign_key->column)];
    QB_ASSIGN(fk, remap_foreign_key(vault, staging, *t.foreign_key, fk));
  }
  QB_TRY(check_own_file(vault, t, v, uid));
  if (decision == RowDecision::Insert) {
    QB_TRY(insert_row(vault, t, v));
    ++result.inserted;
  } else {
    QB_TRY(update_row(vault, t, v));
    ++result.updated;
  }
  // Reached only for rows that were written, so files names no path of a row that was kept local.
  if (t.file_column) {
    const Json& path = v[std::string(*t.file_column)];
    if (path.is_string() && !path.get<std::string>().empty()) result.files.push_back(path.get<std::string>());
  }
  return true;
}

Status merge_table(Db& vault, Db& staging, const SyncedTable& t, MergeResult& result,
                   std::vector<TaggedDocument>& tagged) {
  QB_ASSIGN(Stmt s, db_result(staging.prepare("SELECT " + typed_select_list(t, true) + " FROM " + sql_name(t.name) +
                                              " ORDER BY id")));
  // Must stand in the order in which typed_select_list selects them, since names and values are
  // matched by position.
  std::vector<std::string_view> cols = {"sync_uid", "updated_at"};
  cols.insert(cols.end(), t.columns.begin(), t.columns.end());
  while (true) {
    QB_ASSIGN(bool has, db_result(s.step()));
    if (!has) break;
    StagedRow row{typed_value(s, 0)};
    // Each value takes two result columns. The id starts at 0, so sync_uid starts at 2, updated_at
    // at 4 and the first carried column at 6.
    for (std::size_t i = 0; i < cols.size(); ++i) row.values[std::string(cols[i])] = typed_value(s, 2 + 2 * static_cast<int>(i));
    QB_ASSIGN(bool taken, merge_row(vault, staging, t, row, result));
    // A document whose local version stayed is left out and so keeps its local tags. The uid read
    // here is the one merge_row settled on.
    if (taken && t.name == "documents" && row.id.is_number_integer())
      tagged.push_back({row.values["sync_uid"].get<std::string>(), row.id.get<std::int64_t>()});
  }
  return {};
}

// Replaces the tags of each document taken in, so one without staged tags ends up with none. It
// runs after the tables because the document needs its vault id by then.
Status merge_tags(Db& vault, Db& staging, const std::vector<TaggedDocument>& tagged) {
  for (const auto& doc : tagged) {
    QB_ASSIGN(auto names, document_tag_names(staging, doc.staged_id));
    QB_ASSIGN(auto vault_id, id_by_uid(vault, "documents", doc.sync_uid));
    if (!vault_id) continue;
    QB_ASSIGN(Stmt clear, db_result(vault.prepare("DELETE FROM document_tags WHERE document_id = ?1")));
    QB_TRY(db_status(clear.bind(1, *vault_id).run()));
    for (const auto& name : names) QB_TRY(link_tag(vault, *vault_id, name));
  }
  // Removes tags that no document uses any more, whether through the replacement above or through
  // a deleted document.
  return db_status(vault.exec("DELETE FROM tags WHERE id NOT IN (SELECT DISTINCT tag_id FROM document_tags)"));
}

}  // namespace

Result<Manifest> build_manifest(Db& vault) {
  Manifest m;
  for (const auto& t : synced_tables()) {
    // Creates the entry before any row is read, so an empty table is still listed.
    auto& list = m.tables[std::string(t.name)];
    QB_ASSIGN(Stmt s, db_result(vault.prepare("SELECT sync_uid, updated_at FROM " + sql_name(t.name))));
    while (true) {
      QB_ASSIGN(bool row, db_result(s.step()));
      if (!row) break;
      list.emplace_back(s.text(0), s.text(1));
    }
  }
  QB_ASSIGN(Stmt s, db_result(vault.prepare("SELECT entity_type, sync_uid, deleted_at FROM tombstones")));
  while (true) {
    QB_ASSIGN(bool row, db_result(s.step()));
    if (!row) break;
    m.tombstones.push_back({s.text(0), s.text(1), s.text(2)});
  }
  return m;
}

Result<Want> compute_want(Db& vault, const Manifest& peer) {
  Want want;
  for (const auto& t : synced_tables()) {
    auto it = peer.tables.find(std::string(t.name));
    if (it == peer.tables.end()) continue;
    std::vector<std::string> uids;
    for (const auto& [uid, peer_time] : it->second) {
      // Compared under the local uid but requested under the peer's, which is how the peer finds
      // the row. A condition held here by name and not yet aliased looks missing, is requested,
      // and is matched during the merge.
      QB_ASSIGN(std::string local, local_uid(vault, t, uid));
      QB_ASSIGN(RowDecision decision, decide_for(vault, t, local, peer_time));
      if (decision != RowDecision::KeepLocal) uids.push_back(uid);
    }
    if (!uids.empty()) want.tables[std::string(t.name)] = std::move(uids);
  }
  return want;
}

// The receiver translates links through its staging database, so a wanted row sent without the row
// it points to would lose its link there.
Result<Want> send_set(Db& vault, const Want& peer_want) {
  Want set = peer_want;
  for (const auto& t : synced_tables()) {
    if (!t.foreign_key) continue;
    auto it = set.tables.find(std::string(t.name));
    if (it == set.tables.end()) continue;
    const ForeignKey& fk = *t.foreign_key;
    // Yields no row when the link is NULL or the wanted row is not in this vault; nothing is added
    // then.
    const std::string sql = "SELECT r.sync_uid FROM " + sql_name(fk.references) + " r JOIN " + sql_name(t.name) +
                            " x ON x." + sql_name(fk.column) + " = r.id WHERE x.sync_uid = ?1";
    for (const auto& uid : it->second) {
      QB_ASSIGN(Stmt s, db_result(vault.prepare(sql)));
      s.bind(1, uid);
      QB_ASSIGN(bool row, db_result(s.step()));
      if (!row || s.is_null(0)) continue;
      auto& refs = set.tables[std::string(fk.references)];
      const std::string ref = s.text(0);
      // Two wanted rows may share a condition, or the peer may have asked for it itself; it is
      // listed once.
      if (std::find(refs.begin(), refs.end(), ref) == refs.end()) refs.push_back(ref);
    }
  }
  return set;
}

Result<Db> open_staging(const std::vector<Tombstone>& peer_tombstones) {
  QB_ASSIGN(Db staging, db_result(Db::open(":memory:")));
  QB_TRY(db_status(bootstrap(staging)));
  QB_TRY(db_status(migrate(staging)));
  for (const auto& t : peer_tombstones) {
    // Should the peer list the same deletion twice, the later entry stays.
    QB_ASSIGN(Stmt s, db_result(staging.prepare(
                          "INSERT OR REPLACE INTO tombstones (entity_type, sync_uid, deleted_at) VALUES (?1, ?2, ?3)")));
    QB_TRY(db_status(s.bind(1, t.entity_type).bind(2, t.sync_uid).bind(3, t.deleted_at).run()));
  }
  return staging;
}

// The order matters: tombstones must be known before rows are decided, and documents must be in
// before their tags. Triggers return before the commit, so the vault is not committed without
// them. An early return skips the commit, and the rollback undoes the trigger drops too, since
// schema changes are part of an SQLite transaction.
Result<MergeResult> merge_staging(Db& vault, Db& staging) {
  QB_ASSIGN(Transaction tx, db_result(Transaction::begin(vault)));
  QB_ASSIGN(auto triggers, drop_sync_triggers(vault));
  MergeResult result;
  QB_TRY(merge_tombstones(vault, staging, result));
  std::vector<TaggedDocument> tagged;
  for (const auto& t : synced_tables()) QB_TRY(merge_table(vault, staging, t, result, tagged));
  QB_TRY(merge_tags(vault, staging, tagged));
  QB_TRY(restore_triggers(vault, triggers));
  QB_TRY(db_status(tx.commit()));
  return result;
}

}  // namespace qb::sync
