#include "store/schema.hpp"

#include <string>

#include "store/decimal.hpp"
#include "store/meta.hpp"

namespace qb {

namespace {

// Trigger-written times carry milliseconds; phone sync compares them as text.
constexpr std::string_view kNow = "strftime('%Y-%m-%dT%H:%M:%fZ','now')";

constexpr std::string_view kV2 = R"sql(
CREATE TABLE conditions (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  is_service_connected INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE documents (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  category TEXT NOT NULL,
  file_blob_path TEXT NOT NULL DEFAULT '',
  original_filename TEXT,
  mime_type TEXT,
  file_size INTEGER,
  doc_date TEXT,
  added_at TEXT NOT NULL,
  notes TEXT,
  is_favorite INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tags (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE
);
CREATE TABLE document_tags (
  document_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
  tag_id INTEGER NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
  PRIMARY KEY (document_id, tag_id)
);
CREATE TABLE symptom_entries (
  id INTEGER PRIMARY KEY,
  entry_date TEXT NOT NULL,
  created_at TEXT NOT NULL,
  edited_at TEXT,
  condition TEXT,
  severity INTEGER CHECK (severity IS NULL OR severity BETWEEN 1 AND 10),
  description TEXT NOT NULL,
  impact TEXT,
  duration_hours REAL
);
CREATE TABLE appointments (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  appt_type TEXT,
  location TEXT,
  scheduled_at TEXT NOT NULL,
  notes_before TEXT,
  notes_after TEXT,
  related_condition_id INTEGER REFERENCES conditions(id) ON DELETE SET NULL
);
CREATE INDEX idx_documents_category ON documents(category);
CREATE INDEX idx_documents_added_at ON documents(added_at);
CREATE INDEX idx_symptom_entries_date ON symptom_entries(entry_date);
CREATE INDEX idx_symptom_entries_cond ON symptom_entries(condition);
CREATE INDEX idx_appointments_scheduled ON appointments(scheduled_at);
)sql";

constexpr std::string_view kV3 = R"sql(
ALTER TABLE documents ADD COLUMN related_condition_id INTEGER REFERENCES conditions(id) ON DELETE SET NULL;
CREATE INDEX idx_documents_condition ON documents(related_condition_id);
)sql";

// Journal entries used to name their condition only as free text; link each
// to the condition spelled exactly the same (binary comparison, so a
// differently cased name stays unlinked rather than guessed).
constexpr std::string_view kV4 = R"sql(
ALTER TABLE symptom_entries ADD COLUMN related_condition_id INTEGER REFERENCES conditions(id) ON DELETE SET NULL;
CREATE INDEX idx_symptom_entries_cond_id ON symptom_entries(related_condition_id);
UPDATE symptom_entries
   SET related_condition_id = (SELECT c.id FROM conditions c WHERE c.name = symptom_entries.condition)
 WHERE condition IS NOT NULL;
)sql";

constexpr std::string_view kV5 = R"sql(
ALTER TABLE conditions ADD COLUMN va_rating INTEGER
  CHECK (va_rating IS NULL OR (va_rating BETWEEN 0 AND 100 AND va_rating % 10 = 0));
ALTER TABLE conditions ADD COLUMN bilateral_limb TEXT
  CHECK (bilateral_limb IS NULL OR bilateral_limb IN ('left-arm','right-arm','left-leg','right-leg'));
)sql";

constexpr std::string_view kV6 = R"sql(
CREATE TABLE document_text (
  document_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
  page INTEGER NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY (document_id, page)
);
)sql";

constexpr std::string_view kV7 = R"sql(
CREATE TABLE deadlines (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  due_date TEXT NOT NULL,
  source TEXT,
  related_condition_id INTEGER REFERENCES conditions(id) ON DELETE SET NULL,
  done INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX idx_deadlines_due ON deadlines(due_date);
)sql";

constexpr std::string_view kV8 = R"sql(
ALTER TABLE deadlines ADD COLUMN kind TEXT NOT NULL DEFAULT 'filed' CHECK (kind IN ('filed','due'));
)sql";

constexpr std::string_view kV9 = R"sql(
CREATE TABLE record_requests (
  id INTEGER PRIMARY KEY,
  what TEXT NOT NULL,
  source TEXT NOT NULL,
  requested_on TEXT NOT NULL,
  reference TEXT,
  status TEXT NOT NULL DEFAULT 'waiting' CHECK (status IN ('waiting','received','partial','denied')),
  received_on TEXT,
  notes TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX idx_record_requests_status ON record_requests(status, requested_on);
)sql";

constexpr std::string_view kV11 = R"sql(
ALTER TABLE documents ADD COLUMN extra_categories TEXT;
)sql";

// Step 12: a phone's row taken in as one of ours under another sync_uid (a
// condition made on both devices under the same name) is remembered, so
// later syncs compare and link it as that row instead of taking it in again.
constexpr std::string_view kV12 = R"sql(
CREATE TABLE sync_aliases (
  entity_type TEXT NOT NULL,
  peer_uid TEXT NOT NULL,
  sync_uid TEXT NOT NULL,
  PRIMARY KEY (entity_type, peer_uid)
);
)sql";

// The tables that travel to the phone, in the order step 10 equips them,
// with the entity type their deletions are recorded under.
struct SyncedTable {
  std::string_view table;
  std::string_view entity_type;
};
constexpr SyncedTable kSyncedTables[] = {
    {"documents", "document"},     {"symptom_entries", "symptom_entry"}, {"appointments", "appointment"},
    {"conditions", "condition"},   {"deadlines", "deadline"},            {"record_requests", "record_request"},
};

// Step 10 gives every synced row a stable identity across devices and a
// version stamp, and records deletions so they can be replayed on the phone.
// The update trigger writes to its own table; that does not loop only because
// recursive triggers are off, which is SQLite's default and ours.
std::string build_v10() {
  std::string s = R"sql(
CREATE TABLE tombstones (
  entity_type TEXT NOT NULL,
  sync_uid TEXT NOT NULL,
  deleted_at TEXT NOT NULL,
  PRIMARY KEY (entity_type, sync_uid)
);
)sql";
  const std::string now(kNow);
  const std::string new_uid = "lower(hex(randomblob(16)))";
  for (const auto& [table_view, entity_view] : kSyncedTables) {
    const std::string t(table_view);
    const std::string e(entity_view);
    s += "\nALTER TABLE " + t + " ADD COLUMN sync_uid TEXT;\n";
    s += "ALTER TABLE " + t + " ADD COLUMN updated_at TEXT;\n";
    s += "UPDATE " + t + " SET sync_uid = " + new_uid + ", updated_at = " + now + ";\n";
    s += "CREATE UNIQUE INDEX idx_" + t + "_sync_uid ON " + t + "(sync_uid);\n";
    s += "CREATE TRIGGER trg_" + t + "_sync_insert AFTER INSERT ON " + t + " WHEN NEW.sync_uid IS NULL\nBEGIN\n";
    s += "  UPDATE " + t + " SET sync_uid = " + new_uid + ", updated_at = " + now + " WHERE id = NEW.id;\nEND;\n";
    s += "CREATE TRIGGER trg_" + t + "_sync_update AFTER UPDATE ON " + t + "\nBEGIN\n";
    s += "  UPDATE " + t + " SET updated_at = " + now + " WHERE id = NEW.id;\nEND;\n";
    s += "CREATE TRIGGER trg_" + t + "_tombstone AFTER DELETE ON " + t + " WHEN OLD.sync_uid IS NOT NULL\nBEGIN\n";
    s += "  INSERT OR REPLACE INTO tombstones (entity_type, sync_uid, deleted_at) VALUES ('" + e +
         "', OLD.sync_uid, " + now + ");\nEND;\n";
  }
  return s;
}

AppError schema_error(std::string message) { return AppError{ErrorKind::Database, std::move(message), {}}; }

// One rung: the script and the new version commit together or not at all.
Status apply_step(Db& db, const Migration& step) {
  QB_ASSIGN(Transaction tx, Transaction::begin(db));
  QB_TRY(db.exec(step.sql));
  {
    QB_ASSIGN(Stmt stmt, db.prepare("UPDATE app_meta SET value = ?1 WHERE key = 'schema_version'"));
    stmt.bind(1, std::to_string(step.version));
    QB_TRY(stmt.run());
  }
  return tx.commit();
}

}  // namespace

const std::vector<Migration>& migrations() {
  static const std::string v10 = build_v10();
  static const std::vector<Migration> ladder = {
      {2, kV2}, {3, kV3}, {4, kV4}, {5, kV5}, {6, kV6}, {7, kV7}, {8, kV8}, {9, kV9}, {10, v10}, {11, kV11},
      {12, kV12},
  };
  return ladder;
}

Status bootstrap(Db& db) {
  QB_TRY(db.exec("CREATE TABLE IF NOT EXISTS app_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
  QB_TRY(insert_meta_if_absent(db, "schema_version", "1"));
  QB_TRY(insert_meta_if_absent(db, "auto_lock_minutes", "10"));
  return {};
}

Status migrate(Db& db) {
  QB_ASSIGN(std::optional<std::string> stored, get_meta(db, "schema_version"));
  if (!stored) return schema_error("Missing schema version \u2014 vault not bootstrapped.");
  std::optional<std::uint32_t> current = parse_u32_decimal(*stored);
  if (!current) return schema_error("Corrupt schema version.");
  if (*current > kSchemaVersion) {
    return schema_error("This vault was created by a newer version of Quillbrook (schema v" + std::to_string(*current) +
                        ", this build supports v" + std::to_string(kSchemaVersion) + "). Please update the app.");
  }
  for (const Migration& step : migrations()) {
    if (step.version <= *current) continue;
    QB_TRY(apply_step(db, step));
  }
  return {};
}

}  // namespace qb
