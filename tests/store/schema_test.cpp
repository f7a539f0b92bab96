/*
 * Builds throwaway in-memory databases at a chosen schema version, runs the migrations on them and
 * checks the outcome with plain SQL. A test starts either from the current schema or from an older
 * step that it fills with rows before calling migrate(). Results come back as text through
 * column() and scalar(), so counts, NULLs and missing rows all compare as strings. The later tests
 * leave migration aside and exercise what the finished schema does by itself: triggers that stamp
 * and record changes, foreign key actions and constraints. Databases are not shared between tests.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "store/meta.hpp"
#include "store/schema.hpp"

namespace qb {
namespace {

// The real vault connection turns foreign keys on when it opens; the cascade
// and SET NULL behaviour below depends on it.
Db open_db() {
  // Each ":memory:" open yields a separate, empty database that disappears with its connection, so
  // no cleanup is needed. The checks are EXPECT because ASSERT needs a function that returns void.
  auto db = Db::open(":memory:");
  EXPECT_TRUE(db.ok());
  EXPECT_TRUE(db->exec("PRAGMA foreign_keys = ON").ok());
  return std::move(db).value();
}

// A database as an older build left it: bootstrap, then the ladder up to
// `version` applied directly.
Db db_at(std::uint32_t version) {
  Db db = open_db();
  EXPECT_TRUE(bootstrap(db).ok());
  for (const Migration& m : migrations()) {
    // Stopping at the first higher version is right only while the list is in ascending order,
    // which the first test checks. For example, db_at(4) applies steps 2, 3 and 4.
    if (m.version > version) break;
    auto st = db.exec(m.sql);
    EXPECT_TRUE(st.ok()) << "step " << m.version << ": " << (st.ok() ? "" : st.error().message);
  }
  // Running the SQL directly bypasses the runner, so the version must be recorded by hand.
  // migrate() then resumes at the step after it; without this line it would try to repeat steps
  // already applied.
  EXPECT_TRUE(set_meta(db, "schema_version", std::to_string(version)).ok());
  return db;
}

Db current_db() {
  Db db = open_db();
  EXPECT_TRUE(bootstrap(db).ok());
  auto st = migrate(db);
  EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error().message);
  return db;
}

// The ASSERT leaves only this helper, not the calling test, which carries on after a recorded
// failure. The SQL may hold several statements, and the failing text is printed with the error.
void exec_ok(Db& db, const std::string& sql) {
  auto st = db.exec(sql);
  ASSERT_TRUE(st.ok()) << sql << "\n" << (st.ok() ? "" : st.error().message);
}

// First column of every row, NULL as "<null>".
std::vector<std::string> column(Db& db, const std::string& sql, std::optional<std::string> param = std::nullopt) {
  std::vector<std::string> out;
  auto stmt = db.prepare(sql);
  EXPECT_TRUE(stmt.ok()) << sql << "\n" << (stmt.ok() ? "" : stmt.error().message);
  // EXPECT does not stop the function, so this return keeps a statement that failed to prepare
  // from being used below.
  if (!stmt.ok()) return out;
  if (param) stmt->bind(1, *param);
  for (;;) {
    auto row = stmt->step();
    EXPECT_TRUE(row.ok()) << sql;
    // An error and the end of the rows both end the loop. Without the first condition, a step that
    // keeps failing would never finish.
    if (!row.ok() || !row.value()) break;
    // Numbers are read as text too, so a count of one compares equal to "1".
    out.push_back(stmt->opt_text(0).value_or("<null>"));
  }
  return out;
}

// An empty result becomes "<no row>", distinct from the "<null>" of a row that exists but holds
// NULL, so a query that matched nothing cannot pass for a NULL value.
std::string scalar(Db& db, const std::string& sql, std::optional<std::string> param = std::nullopt) {
  auto rows = column(db, sql, std::move(param));
  return rows.empty() ? "<no row>" : rows.front();
}

std::string version_of(Db& db) { return get_meta(db, "schema_version").value().value_or("<none>"); }

// Everything the schema and app_meta hold, to show a refused run changed nothing.
std::string snapshot(Db& db) {
  // Both queries are ordered so that equal contents give equal strings. The coalesce is needed
  // because SQLite stores no SQL for the indexes it makes for UNIQUE and primary keys, and joining
  // NULL would turn the whole line into NULL. Rows of tables other than app_meta are not covered.
  std::string s;
  for (const auto& r : column(db, "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY name"))
    s += r + "\n";
  for (const auto& r : column(db, "SELECT key || '=' || value FROM app_meta ORDER BY key")) s += r + "\n";
  return s;
}

// Sixteen bytes written as lower-case hex; upper-case digits are refused.
const std::regex kUid("^[0-9a-f]{32}$");
// The fixed width, with exactly three fraction digits and a final Z, makes text order equal time
// order. The trigger tests depend on that when they compare stamps with greater-than.
const std::regex kMillis(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)");

// The order here is free, because the trigger names built from it are sorted before comparing. The
// same tables appear in kSyncedCases, so a newly synced table belongs in both.
const char* const kSyncedTables[] = {"documents",  "symptom_entries", "appointments",
                                     "conditions", "deadlines",       "record_requests"};

// Compares the whole schema by equality rather than looking for single items, so an extra table,
// column, index or trigger fails as surely as a missing one.
TEST(Schema, FreshVaultGetsEveryTableColumnIndexAndTrigger) {
  ASSERT_FALSE(migrations().empty());
  // Versions must run without gaps from 2: index 0 holds step 2 and, with the current version at
  // 12, index 10 holds step 12. There is no step 1, since bootstrap lays the ground for step 2.
  for (std::size_t i = 0; i < migrations().size(); ++i) EXPECT_EQ(migrations()[i].version, i + 2);
  EXPECT_EQ(migrations().back().version, kSchemaVersion);

  Db db = current_db();
  EXPECT_EQ(version_of(db), std::to_string(kSchemaVersion));
  // A fresh vault starts with this setting already stored, and stored as text.
  EXPECT_EQ(get_meta(db, "auto_lock_minutes").value(), std::optional<std::string>("10"));

  // name type notnull default pk, in column order.
  const std::map<std::string, std::vector<std::string>> tables = {
      {"app_meta", {"key TEXT 0 - 1", "value TEXT 1 - 0"}},
      {"conditions",
       {"id INTEGER 0 - 1", "name TEXT 1 - 0", "is_service_connected INTEGER 1 0 0", "va_rating INTEGER 0 - 0",
        "bilateral_limb TEXT 0 - 0", "sync_uid TEXT 0 - 0", "updated_at TEXT 0 - 0"}},
      {"documents",
       {"id INTEGER 0 - 1", "title TEXT 1 - 0", "category TEXT 1 - 0", "file_blob_path TEXT 1 '' 0",
        "original_filename TEXT 0 - 0", "mime_type TEXT 0 - 0", "file_size INTEGER 0 - 0", "doc_date TEXT 0 - 0",
        "added_at TEXT 1 - 0", "notes TEXT 0 - 0", "is_favorite INTEGER 1 0 0", "related_condition_id INTEGER 0 - 0",
        "sync_uid TEXT 0 - 0", "updated_at TEXT 0 - 0", "extra_categories TEXT 0 - 0"}},
      {"tags", {"id INTEGER 0 - 1", "name TEXT 1 - 0"}},
      {"document_tags", {"document_id INTEGER 1 - 1", "tag_id INTEGER 1 - 2"}},
      {"symptom_entries",
       {"id INTEGER 0 - 1", "entry_date TEXT 1 - 0", "created_at TEXT 1 - 0", "edited_at TEXT 0 - 0",
        "condition TEXT 0 - 0", "severity INTEGER 0 - 0", "description TEXT 1 - 0", "impact TEXT 0 - 0",
        "duration_hours REAL 0 - 0", "related_condition_id INTEGER 0 - 0", "sync_uid TEXT 0 - 0",
        "updated_at TEXT 0 - 0"}},
      {"appointments",
       {"id INTEGER 0 - 1", "title TEXT 1 - 0", "appt_type TEXT 0 - 0", "location TEXT 0 - 0",
        "scheduled_at TEXT 1 - 0", "notes_before TEXT 0 - 0", "notes_after TEXT 0 - 0",
        "related_condition_id INTEGER 0 - 0", "sync_uid TEXT 0 - 0", "updated_at TEXT 0 - 0"}},
      {"document_text", {"document_id INTEGER 1 - 1", "page INTEGER 1 - 2", "text TEXT 1 - 0"}},
      {"deadlines",
       {"id INTEGER 0 - 1", "title TEXT 1 - 0", "due_date TEXT 1 - 0", "source TEXT 0 - 0",
        "related_condition_id INTEGER 0 - 0", "done INTEGER 1 0 0", "created_at TEXT 1 - 0",
        "kind TEXT 1 'filed' 0", "sync_uid TEXT 0 - 0", "updated_at TEXT 0 - 0"}},
      {"record_requests",
       {"id INTEGER 0 - 1", "what TEXT 1 - 0", "source TEXT 1 - 0", "requested_on TEXT 1 - 0",
        "reference TEXT 0 - 0", "status TEXT 1 'waiting' 0", "received_on TEXT 0 - 0", "notes TEXT 0 - 0",
        "created_at TEXT 1 - 0", "sync_uid TEXT 0 - 0", "updated_at TEXT 0 - 0"}},
      {"tombstones", {"entity_type TEXT 1 - 1", "sync_uid TEXT 1 - 2", "deleted_at TEXT 1 - 0"}},
      {"sync_aliases", {"entity_type TEXT 1 - 1", "peer_uid TEXT 1 - 2", "sync_uid TEXT 1 - 0"}},
  };
  // std::map iterates its keys in byte order, the same order SQLite's default ORDER BY gives, so
  // the two lists can be compared directly. An AUTOINCREMENT column would fail here, because
  // SQLite would add its own sqlite_sequence table.
  std::vector<std::string> table_names;
  for (const auto& [name, cols] : tables) table_names.push_back(name);
  EXPECT_EQ(column(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), table_names);
  for (const auto& [name, cols] : tables) {
    // The last number is the column's position in the primary key, 0 if it has none, so
    // document_tags shows 1 and 2 for its two-column key. Defaults appear as SQL text, which is
    // why an empty string reads as two quotes. Ordering by cid pins the column order too: a column
    // added by a later step has to come last, as extra_categories does.
    EXPECT_EQ(column(db,
                     "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || coalesce(dflt_value, '-') || ' ' || pk "
                     "FROM pragma_table_info(?1) ORDER BY cid",
                     name),
              cols)
        << name;
  }

  EXPECT_EQ(column(db,
                   "SELECT m.name || '.' || f.\"from\" || ' -> ' || f.\"table\" || '(' || f.\"to\" || ') ' || f.on_delete "
                   "FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table' ORDER BY 1"),
            (std::vector<std::string>{
                "appointments.related_condition_id -> conditions(id) SET NULL",
                "deadlines.related_condition_id -> conditions(id) SET NULL",
                "document_tags.document_id -> documents(id) CASCADE",
                "document_tags.tag_id -> tags(id) CASCADE",
                "document_text.document_id -> documents(id) CASCADE",
                "documents.related_condition_id -> conditions(id) SET NULL",
                "symptom_entries.related_condition_id -> conditions(id) SET NULL",
            }));

  // Named indexes and UNIQUE constraints (shown as "(u)"); primary keys left out.
  EXPECT_EQ(column(db,
                   "SELECT CASE il.origin WHEN 'c' THEN il.name ELSE '(' || il.origin || ')' END || ' ' || m.name || '(' || "
                   "(SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_index_info(il.name) ORDER BY seqno)) || ')' || "
                   "CASE WHEN il.\"unique\" THEN ' unique' ELSE '' END "
                   "FROM sqlite_master m, pragma_index_list(m.name) il WHERE m.type = 'table' AND il.origin <> 'pk' "
                   "ORDER BY 1"),
            (std::vector<std::string>{
                "(u) conditions(name) unique",
                "(u) tags(name) unique",
                "idx_appointments_scheduled appointments(scheduled_at)",
                "idx_appointments_sync_uid appointments(sync_uid) unique",
                "idx_conditions_sync_uid conditions(sync_uid) unique",
                "idx_deadlines_due deadlines(due_date)",
                "idx_deadlines_sync_uid deadlines(sync_uid) unique",
                "idx_documents_added_at documents(added_at)",
                "idx_documents_category documents(category)",
                "idx_documents_condition documents(related_condition_id)",
                "idx_documents_sync_uid documents(sync_uid) unique",
                "idx_record_requests_status record_requests(status,requested_on)",
                "idx_record_requests_sync_uid record_requests(sync_uid) unique",
                "idx_symptom_entries_cond symptom_entries(condition)",
                "idx_symptom_entries_cond_id symptom_entries(related_condition_id)",
                "idx_symptom_entries_date symptom_entries(entry_date)",
                "idx_symptom_entries_sync_uid symptom_entries(sync_uid) unique",
            }));

  // Three triggers per synced table, so six tables give 18. Each string also carries the table
  // name, which catches a trigger that has the right name but is attached to the wrong table.
  std::vector<std::string> triggers;
  for (const char* t : kSyncedTables) {
    triggers.push_back(std::string("trg_") + t + "_sync_insert " + t);
    triggers.push_back(std::string("trg_") + t + "_sync_update " + t);
    triggers.push_back(std::string("trg_") + t + "_tombstone " + t);
  }
  std::sort(triggers.begin(), triggers.end());
  EXPECT_EQ(column(db, "SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type = 'trigger' ORDER BY 1"), triggers);

  // A vault already at the current version is left exactly as it is.
  const std::string before = snapshot(db);
  ASSERT_TRUE(migrate(db).ok());
  EXPECT_EQ(snapshot(db), before);
}

// Rows written before the sync columns existed must survive every later step with their links
// intact, and receive an identity and a version on the way.
TEST(Schema, VersionFourVaultKeepsItsRowsAndGetsSyncIdentities) {
  Db db = db_at(4);
  // The rows mix linked and unlinked records and set the optional fields in some and not in
  // others, so a step that copied or filled columns wrongly would show. Conditions come first
  // because the foreign keys are enforced on insert.
  exec_ok(db, R"sql(
    INSERT INTO conditions (id, name, is_service_connected) VALUES (1, 'Tinnitus', 1), (2, 'Lumbar strain', 0);
    INSERT INTO documents (id, title, category, added_at, related_condition_id)
      VALUES (1, 'Audiogram', 'Medical', '2024-05-01T10:00:00Z', 1), (2, 'DD-214', 'Service', '2024-05-02T10:00:00Z', NULL);
    INSERT INTO tags (id, name) VALUES (1, 'hearing');
    INSERT INTO document_tags (document_id, tag_id) VALUES (1, 1);
    INSERT INTO symptom_entries (entry_date, created_at, condition, severity, description, related_condition_id)
      VALUES ('2024-06-01', '2024-06-01T08:00:00Z', 'Tinnitus', 6, 'Ringing all night', 1),
             ('2024-06-02', '2024-06-02T08:00:00Z', NULL, NULL, 'Back stiff', NULL);
    INSERT INTO appointments (title, scheduled_at, related_condition_id) VALUES ('C&P exam', '2024-07-01T09:00', 1);
  )sql");

  auto st = migrate(db);
  ASSERT_TRUE(st.ok()) << st.error().message;
  // The target is written out here and in the tests below, not taken from kSchemaVersion, so these
  // lines must change when a step is added.
  EXPECT_EQ(version_of(db), "12");

  // A condition that predates ratings must come through with none, shown as "-", and not with a
  // made-up 0.
  EXPECT_EQ(column(db, "SELECT name || ':' || is_service_connected || ':' || coalesce(va_rating, '-') FROM conditions ORDER BY id"),
            (std::vector<std::string>{"Tinnitus:1:-", "Lumbar strain:0:-"}));
  EXPECT_EQ(column(db, "SELECT title || ':' || coalesce(related_condition_id, '-') FROM documents ORDER BY id"),
            (std::vector<std::string>{"Audiogram:1", "DD-214:-"}));
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM document_tags"), "1");
  EXPECT_EQ(column(db, "SELECT description || ':' || coalesce(related_condition_id, '-') FROM symptom_entries ORDER BY id"),
            (std::vector<std::string>{"Ringing all night:1", "Back stiff:-"}));
  EXPECT_EQ(scalar(db, "SELECT title FROM appointments"), "C&P exam");

  std::vector<std::string> uids;
  for (const char* t : {"conditions", "documents", "symptom_entries", "appointments"}) {
    for (const auto& uid : column(db, std::string("SELECT sync_uid FROM ") + t)) {
      EXPECT_TRUE(std::regex_match(uid, kUid)) << t << ": " << uid;
      uids.push_back(uid);
    }
    for (const auto& at : column(db, std::string("SELECT updated_at FROM ") + t))
      EXPECT_TRUE(std::regex_match(at, kMillis)) << t << ": " << at;
  }
  // Two conditions, two documents, two symptom entries and one appointment make 7. The total
  // guards the loops above, which would check nothing if a table came back empty.
  EXPECT_EQ(uids.size(), 7u);
  // std::unique only drops neighbouring duplicates, so the list has to be sorted first. One random
  // value computed once for a whole table would be caught here.
  std::sort(uids.begin(), uids.end());
  EXPECT_EQ(std::unique(uids.begin(), uids.end()), uids.end()) << "backfilled sync_uids must differ row by row";
  // Filling in the identities must not look like deletions to a later sync.
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM tombstones"), "0");
}

// Shows that each step commits by itself: steps 5 to 9 stay, step 10 disappears entirely, and a
// second run starts again at 10.
TEST(Schema, FailedStepRollsBackAloneAndTheNextRunResumes) {
  Db db = db_at(4);
  // This row shows after the second run that the backfill of step 10 really took place, not just
  // its table changes.
  exec_ok(db, "INSERT INTO documents (title, category, added_at) VALUES ('Audiogram', 'Medical', '2024-05-01T10:00:00Z')");
  // Takes the name of the very last trigger step 10 creates, so that step
  // fails after it has already altered every synced table.
  exec_ok(db, "CREATE TRIGGER trg_record_requests_tombstone AFTER INSERT ON tags BEGIN SELECT 1; END");

  auto st = migrate(db);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().kind, ErrorKind::Database);
  EXPECT_EQ(st.error().message, "Database error: trigger trg_record_requests_tombstone already exists");

  // The recorded version has to match the last step that committed. If it said 10, the next run
  // would skip the lost step; if it still said 4, the next run would repeat steps that are already
  // in place.
  EXPECT_EQ(version_of(db), "9");
  // Steps 5 to 9 stayed committed...
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM pragma_table_info('conditions') WHERE name = 'va_rating'"), "1");
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM pragma_table_info('deadlines') WHERE name = 'kind'"), "1");
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('document_text', 'record_requests')"), "2");
  // ...while nothing of step 10 survived.
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM sqlite_master WHERE name = 'tombstones' OR name LIKE 'idx_%_sync_uid'"), "0");
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM pragma_table_info('documents') WHERE name = 'sync_uid'"), "0");
  // The one trigger left is the blocking one created above, so the triggers step 10 made before
  // failing are gone.
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), "1");
  // No transaction was left open behind the failure.
  EXPECT_NE(sqlite3_get_autocommit(db.raw()), 0);

  // With the name free again, the same connection can go on; reopening the database is not needed.
  exec_ok(db, "DROP TRIGGER trg_record_requests_tombstone");
  st = migrate(db);
  ASSERT_TRUE(st.ok()) << st.error().message;
  EXPECT_EQ(version_of(db), "12");
  EXPECT_TRUE(std::regex_match(scalar(db, "SELECT sync_uid FROM documents"), kUid));
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), "18");
}

// The link is made by comparing the entry's free-text condition with condition names byte for
// byte. Case and trailing spaces count, and text without an exact match is left unlinked rather
// than guessed.
TEST(Schema, StepFourLinksJournalEntriesByExactName) {
  Db db = db_at(3);
  // The lower-case name comes first so a case-blind match would pick it.
  exec_ok(db, "INSERT INTO conditions (id, name) VALUES (1, 'tinnitus'), (2, 'Tinnitus'), (3, 'Knee')");
  struct Case {
    std::optional<std::string> condition;
    std::string want;
  };
  // With 'tinnitus' as 1 and 'Tinnitus' as 2, each spelling must reach its own row, while the
  // all-capitals form and the one with a trailing space reach neither.
  const std::vector<Case> cases = {
      {"Tinnitus", "2"},      {"tinnitus", "1"},      {"TINNITUS", "<null>"},
      {"Tinnitus ", "<null>"}, {"Migraine", "<null>"}, {std::nullopt, "<null>"},
  };
  for (const auto& c : cases) {
    auto stmt = db.prepare("INSERT INTO symptom_entries (entry_date, created_at, condition, description) "
                           "VALUES ('2024-01-01', '2024-01-01T00:00:00Z', ?1, 'x')");
    ASSERT_TRUE(stmt.ok());
    // Binding the optional lets the last case store a real NULL, which must stay unlinked like
    // text that matches nothing.
    stmt->bind(1, c.condition);
    ASSERT_TRUE(stmt->run().ok());
  }
  ASSERT_TRUE(migrate(db).ok());
  auto got = column(db, "SELECT related_condition_id FROM symptom_entries ORDER BY id");
  // An ASSERT, because the loop below indexes got by case number. Ordering by id keeps the rows in
  // the order in which they were inserted.
  ASSERT_EQ(got.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(got[i], cases[i].want) << "condition '" << cases[i].condition.value_or("<null>") << "'";
}

// The stored version is text and is read strictly before any step runs. A value that cannot be
// read, is missing or is too high ends the run with the database unchanged.
TEST(Schema, RunnerRefusesMissingCorruptAndNewerVersions) {
  struct Case {
    std::optional<std::string> stored;  // nullopt: the row is deleted
    std::optional<std::string> error;   // nullopt: migrates to 12
  };
  const std::string corrupt = "Corrupt schema version.";
  // A plus sign and leading zeros still read as 7, but spaces, a minus sign and empty text do not.
  // The limit is 32 bits: 4294967295 is a valid number and so counts as newer, while 4294967296 no
  // longer fits and counts as corrupt. 13 is the first version above the supported 12.
  const std::vector<Case> cases = {
      {"+7", std::nullopt},
      {"007", std::nullopt},
      {" 7", corrupt},
      {"7 ", corrupt},
      {"-1", corrupt},
      {"", corrupt},
      {"abc", corrupt},
      {"4294967296", corrupt},
      {"13",
       "This vault was created by a newer version of Quillbrook (schema v13, this build supports v12). "
       "Please update the app."},
      {"4294967295",
       "This vault was created by a newer version of Quillbrook (schema v4294967295, this build supports v12). "
       "Please update the app."},
      {std::nullopt, "Missing schema version \xE2\x80\x94 vault not bootstrapped."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stored: " + c.stored.value_or("<no row>"));
    // The tables really are at version 7, so the accepted spellings of 7 can go on with step 8 and
    // succeed.
    Db db = db_at(7);
    if (c.stored)
      ASSERT_TRUE(set_meta(db, "schema_version", *c.stored).ok());
    else
      exec_ok(db, "DELETE FROM app_meta WHERE key = 'schema_version'");
    // Taken after the stored version was altered, so the later comparison also shows that the
    // runner did not repair or overwrite the bad value.
    const std::string before = snapshot(db);

    auto st = migrate(db);
    if (!c.error) {
      ASSERT_TRUE(st.ok()) << st.error().message;
      EXPECT_EQ(version_of(db), "12");
      continue;
    }
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().kind, ErrorKind::Database);
    EXPECT_EQ(st.error().message, *c.error);
    EXPECT_EQ(snapshot(db), before);
  }
}

// One row per synced table: the columns a minimal insert needs, and a column
// to rewrite with its own value.
struct SyncedCase {
  const char* table;
  // The singular name that the delete trigger writes to tombstones.entity_type; it differs from
  // the table name.
  const char* entity;
  const char* columns;
  // SQL text pasted into every insert and evaluated anew each time. Conditions need this: their
  // names are unique and the test inserts two rows, so the name is drawn at random.
  const char* values;
  const char* touch;
};
const SyncedCase kSyncedCases[] = {
    {"documents", "document", "title, category, added_at", "'Letter', 'Medical', '2025-01-01T00:00:00Z'", "title"},
    {"symptom_entries", "symptom_entry", "entry_date, created_at, description",
     "'2025-01-01', '2025-01-01T00:00:00Z', 'Ringing'", "description"},
    {"appointments", "appointment", "title, scheduled_at", "'C&P exam', '2025-02-01T09:00'", "title"},
    {"conditions", "condition", "name", "'c-' || hex(randomblob(8))", "name"},
    {"deadlines", "deadline", "title, due_date, created_at", "'Intent to file', '2025-03-01', '2025-01-01T00:00:00Z'",
     "title"},
    {"record_requests", "record_request", "what, source, requested_on, created_at",
     "'STRs', 'NPRC', '2025-01-01', '2025-01-01T00:00:00Z'", "what"},
};

// Follows two rows through each synced table: one that gets its identity from the insert trigger
// and one that arrives with its own. Both are deleted at the end, and each must leave one fresh
// tombstone.
TEST(SyncTriggers, StampInsertsUpdatesAndDeletesOfEverySyncedTable) {
  // Older than any stamp the triggers can produce now, so a greater value proves that a new stamp
  // was written.
  const std::string kOld = "2000-01-01T00:00:00.000Z";
  const std::string kGiven = "0123456789abcdef0123456789abcdef";
  for (const auto& c : kSyncedCases) {
    SCOPED_TRACE(c.table);
    Db db = current_db();
    const std::string t = c.table;

    exec_ok(db, "INSERT INTO " + t + " (" + c.columns + ") VALUES (" + c.values + ")");
    // SQLite restores the last insert id when a trigger ends, so this is the id of the row itself
    // whatever the insert trigger wrote.
    const std::string id = std::to_string(db.last_insert_id());
    const std::string uid = scalar(db, "SELECT sync_uid FROM " + t + " WHERE id = " + id);
    EXPECT_TRUE(std::regex_match(uid, kUid)) << uid;
    EXPECT_TRUE(std::regex_match(scalar(db, "SELECT updated_at FROM " + t + " WHERE id = " + id), kMillis));

    // An incoming row from the phone brings its own identity and version.
    exec_ok(db, "INSERT INTO " + t + " (" + c.columns + ", sync_uid, updated_at) VALUES (" + c.values + ", '" +
                    kGiven + "', '" + kOld + "')");
    const std::string given_id = std::to_string(db.last_insert_id());
    // The insert trigger may fill only what is missing. Replacing either value would make a synced
    // row look like a different or newer record.
    EXPECT_EQ(scalar(db, "SELECT sync_uid || ' ' || updated_at FROM " + t + " WHERE id = " + given_id),
              kGiven + " " + kOld);

    // Even a no-op rewrite is a new version.
    exec_ok(db, "UPDATE " + t + " SET " + c.touch + " = " + c.touch + " WHERE id = " + given_id);
    const std::string moved = scalar(db, "SELECT updated_at FROM " + t + " WHERE id = " + given_id);
    EXPECT_TRUE(std::regex_match(moved, kMillis)) << moved;
    // A plain string comparison, valid because both stamps have the same fixed-width form.
    EXPECT_GT(moved, kOld);
    EXPECT_EQ(scalar(db, "SELECT sync_uid FROM " + t + " WHERE id = " + given_id), kGiven);

    // A stale tombstone for the same uid is replaced, not kept.
    exec_ok(db, "INSERT INTO tombstones VALUES ('" + std::string(c.entity) + "', '" + kGiven + "', '" + kOld + "')");
    exec_ok(db, "DELETE FROM " + t + " WHERE id = " + given_id);
    exec_ok(db, "DELETE FROM " + t + " WHERE id = " + id);
    // The comparison in ORDER BY yields 0 or 1, so the row with the generated uid comes first and
    // the given one second, whatever the random uid is.
    auto stones = column(db, "SELECT entity_type || ' ' || sync_uid || ' ' || deleted_at FROM tombstones ORDER BY sync_uid = '" +
                                 kGiven + "'");
    ASSERT_EQ(stones.size(), 2u);
    // The stamp contains no space, so cutting at the last space leaves the entity and the uid. The
    // stamp itself is checked separately below because its value is not known in advance.
    EXPECT_EQ(stones[0].substr(0, stones[0].rfind(' ')), std::string(c.entity) + " " + uid);
    EXPECT_EQ(stones[1].substr(0, stones[1].rfind(' ')), std::string(c.entity) + " " + kGiven);
    for (const auto& s : stones) {
      const std::string deleted_at = s.substr(s.rfind(' ') + 1);
      EXPECT_TRUE(std::regex_match(deleted_at, kMillis)) << s;
      // For the given uid this fails if the stamp from the year 2000 was kept.
      EXPECT_GT(deleted_at, kOld) << s;
    }
  }
}

TEST(SyncTriggers, RowWithoutSyncUidLeavesNoTombstone) {
  Db db = current_db();
  exec_ok(db, "INSERT INTO conditions (name) VALUES ('Tinnitus')");
  // The insert trigger has already assigned a uid, so it must be cleared to get such a row. The
  // final count of 0 also shows that the update trigger does not fill it in again.
  exec_ok(db, "UPDATE conditions SET sync_uid = NULL");
  exec_ok(db, "DELETE FROM conditions");
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM tombstones"), "0");
}

// Removing a condition sets the links of its records to NULL and keeps the records. They are
// updated, not deleted, so only the condition itself may leave a tombstone.
TEST(SyncTriggers, DeletingConditionUnlinksRecordsAndLeavesOneTombstone) {
  Db db = current_db();
  exec_ok(db, R"sql(
    INSERT INTO conditions (id, name) VALUES (1, 'Tinnitus'), (2, 'Knee');
    INSERT INTO documents (title, category, added_at, related_condition_id)
      VALUES ('Audiogram', 'Medical', '2025-01-01T00:00:00Z', 1), ('X-ray', 'Medical', '2025-01-01T00:00:00Z', 2);
    INSERT INTO symptom_entries (entry_date, created_at, description, related_condition_id)
      VALUES ('2025-01-01', '2025-01-01T00:00:00Z', 'Ringing', 1);
    INSERT INTO appointments (title, scheduled_at, related_condition_id) VALUES ('Audiology', '2025-02-01T09:00', 1);
    INSERT INTO deadlines (title, due_date, created_at, related_condition_id)
      VALUES ('Submit evidence', '2025-03-01', '2025-01-01T00:00:00Z', 1);
  )sql");
  // Read before the delete, since afterwards the uid survives only in the tombstone being checked.
  const std::string uid = scalar(db, "SELECT sync_uid FROM conditions WHERE id = 1");

  exec_ok(db, "DELETE FROM conditions WHERE id = 1");

  for (const char* t : {"symptom_entries", "appointments", "deadlines"})
    EXPECT_EQ(column(db, std::string("SELECT related_condition_id FROM ") + t), std::vector<std::string>{"<null>"}) << t;
  // The second document belongs to the other condition and must keep its link, which shows that
  // only records of the deleted one are touched.
  EXPECT_EQ(column(db, "SELECT title || ':' || coalesce(related_condition_id, '-') FROM documents ORDER BY id"),
            (std::vector<std::string>{"Audiogram:-", "X-ray:2"}));
  EXPECT_EQ(column(db, "SELECT entity_type || ' ' || sync_uid FROM tombstones"),
            std::vector<std::string>{"condition " + uid});
}

// Tag links and page text go with their document, but the tags stay, even 'hearing', which no
// document uses any more. The cascaded rows leave no tombstones of their own.
TEST(SyncTriggers, DeletingDocumentCascadesToTagsLinksAndPageText) {
  Db db = current_db();
  exec_ok(db, R"sql(
    INSERT INTO documents (id, title, category, added_at) VALUES
      (1, 'Audiogram', 'Medical', '2025-01-01T00:00:00Z'), (2, 'DD-214', 'Service', '2025-01-01T00:00:00Z');
    INSERT INTO tags (id, name) VALUES (1, 'hearing'), (2, 'urgent');
    INSERT INTO document_tags VALUES (1, 1), (1, 2), (2, 2);
    INSERT INTO document_text VALUES (1, 1, 'page one'), (1, 2, 'page two'), (2, 1, 'discharge');
  )sql");
  const std::string uid = scalar(db, "SELECT sync_uid FROM documents WHERE id = 1");

  exec_ok(db, "DELETE FROM documents WHERE id = 1");

  EXPECT_EQ(column(db, "SELECT document_id || ':' || tag_id FROM document_tags"), std::vector<std::string>{"2:2"});
  EXPECT_EQ(column(db, "SELECT document_id || ':' || page FROM document_text"), std::vector<std::string>{"2:1"});
  EXPECT_EQ(column(db, "SELECT name FROM tags ORDER BY id"), (std::vector<std::string>{"hearing", "urgent"}));
  EXPECT_EQ(column(db, "SELECT entity_type || ' ' || sync_uid FROM tombstones"),
            std::vector<std::string>{"document " + uid});
}

TEST(Schema, ConstraintsRefuseOutOfRangeValues) {
  struct Case {
    const char* sql;
    // Accepted cases sit beside refused ones at the edges of each range, so a constraint that is
    // too strict fails as well as one that is too loose.
    bool accepted;
  };
  // A rating of 35 lies between 0 and 100 and is still refused, while both ends are accepted;
  // severity runs from 1 to 10. The cases share one database and accepted rows stay in it, so each
  // condition gets its own name and only the intended rule can refuse it.
  const Case cases[] = {
      {"INSERT INTO conditions (name, va_rating) VALUES ('a', 35)", false},
      {"INSERT INTO conditions (name, va_rating) VALUES ('b', 110)", false},
      {"INSERT INTO conditions (name, va_rating) VALUES ('c', -10)", false},
      {"INSERT INTO conditions (name, va_rating) VALUES ('d', 0)", true},
      {"INSERT INTO conditions (name, va_rating) VALUES ('e', 100)", true},
      {"INSERT INTO conditions (name, bilateral_limb) VALUES ('f', 'Left-Arm')", false},
      {"INSERT INTO conditions (name, bilateral_limb) VALUES ('g', 'right-leg')", true},
      {"INSERT INTO conditions (name) VALUES ('Tinnitus')", false},  // names are unique
      {"INSERT INTO symptom_entries (entry_date, created_at, description, severity) VALUES ('d', 'c', 'x', 0)", false},
      {"INSERT INTO symptom_entries (entry_date, created_at, description, severity) VALUES ('d', 'c', 'x', 11)", false},
      {"INSERT INTO symptom_entries (entry_date, created_at, description, severity) VALUES ('d', 'c', 'x', 1)", true},
      {"INSERT INTO symptom_entries (entry_date, created_at, description, severity) VALUES ('d', 'c', 'x', 10)", true},
      {"INSERT INTO deadlines (title, due_date, created_at, kind) VALUES ('t', 'd', 'c', 'x')", false},
      {"INSERT INTO deadlines (title, due_date, created_at, kind) VALUES ('t', 'd', 'c', 'due')", true},
      {"INSERT INTO record_requests (what, source, requested_on, created_at, status) VALUES ('w', 's', 'r', 'c', 'lost')",
       false},
      {"INSERT INTO record_requests (what, source, requested_on, created_at, status) VALUES ('w', 's', 'r', 'c', 'partial')",
       true},
      {"INSERT INTO document_tags VALUES (999, 1)", false},  // no such document
      {"INSERT INTO conditions (name, sync_uid) SELECT 'h', sync_uid FROM conditions WHERE name = 'Tinnitus'", false},
  };
  Db db = current_db();
  // These rows make some refusals meaningful. Tag 1 exists, so only the missing document can break
  // the tag link; and without 'Tinnitus' the last case would select no rows, insert nothing and
  // succeed.
  exec_ok(db, "INSERT INTO conditions (name) VALUES ('Tinnitus'); INSERT INTO tags (id, name) VALUES (1, 'x')");
  for (const auto& c : cases) {
    auto st = db.exec(c.sql);
    EXPECT_EQ(st.ok(), c.accepted) << c.sql << (st.ok() ? "" : "\n" + st.error().message);
    if (!st.ok()) {
      EXPECT_EQ(st.error().kind, ErrorKind::Database);
      // SQLite uses this wording for check, unique and foreign key violations alike. A misspelled
      // column would also be refused, but with another message, and so cannot pass as a working
      // constraint.
      EXPECT_NE(st.error().message.find("constraint failed"), std::string::npos) << st.error().message;
    }
  }
}

}  // namespace
}  // namespace qb
