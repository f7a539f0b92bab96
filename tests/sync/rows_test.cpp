// Rows as they travel: foreign keys by sync_uid, document tags, and the value
// conversions between SQL and JSON in both directions.
#include <gtest/gtest.h>

#include "sync/sync_vault_fixture.hpp"

namespace qb::sync {
namespace {

using test::T1;
using test::T2;

class SyncRows : public test::SyncVaultTest {};

// Here put_condition returns the local row id, so `knee` is an integer that only this vault
// understands, while "c1" is the name another device can resolve. The integer goes in and the uid
// must come out.
TEST_F(SyncRows, OutgoingRowNamesItsConditionByUidAndCarriesTags) {
  put_condition("c0", T1, "Unrelated");  // so local ids and uids cannot be confused
  const auto knee = put_condition("c1", T1, "Knee");
  const auto doc = put_document("d1", T2, "MRI", {{"related_condition_id", knee}, {"notes", nullptr}});
  // Tagged as va, imaging but expected below as imaging, va: JSON arrays compare in order, so this
  // also pins that tags leave sorted by name.
  tag(doc, {"va", "imaging"});
  put_document("d2", T2, "Letter");

  // The first value() unwraps the Result, the second the optional inside it. An unknown uid is a
  // successful read with no row, not an error, as the last check shows.
  auto cols = read_row_cols(vault(), *synced_table("documents"), "d1").value().value();
  EXPECT_FALSE(cols.contains("id"));
  EXPECT_FALSE(cols.contains("related_condition_id"));
  EXPECT_EQ(cols["__fk__related_condition_id"], "c1");
  EXPECT_EQ(cols["__tags__"], Json({"imaging", "va"}));
  EXPECT_EQ(cols["sync_uid"], "d1");
  EXPECT_EQ(cols["updated_at"], T2);
  EXPECT_EQ(cols["title"], "MRI");
  EXPECT_TRUE(cols["notes"].is_null());
  // The total catches a stray key that the lookups above would miss. Renaming the foreign key
  // swaps one key for another, so it leaves the count unchanged.
  EXPECT_EQ(cols.size(), 2 + synced_table("documents")->columns.size() + 1);  // fk renamed, plus tags

  auto plain = read_row_cols(vault(), *synced_table("documents"), "d2").value().value();
  EXPECT_TRUE(plain.contains("related_condition_id"));  // a null key stays as it is
  EXPECT_TRUE(plain["related_condition_id"].is_null());
  EXPECT_FALSE(plain.contains("__fk__related_condition_id"));
  EXPECT_EQ(plain["__tags__"], Json::array());

  EXPECT_FALSE(read_row_cols(vault(), *synced_table("documents"), "gone").value().has_value());
}

TEST_F(SyncRows, ForeignKeyToAMissingRowTravelsAsNull) {
  // With enforcement on, SQLite would refuse condition 999. Switching it back on does not recheck
  // stored rows, so the dangling key survives until the read.
  exec("PRAGMA foreign_keys = OFF");
  put("appointments", "a1", T1, {{"title", "C&P exam"}, {"scheduled_at", "2025-06-01T09:00"}, {"related_condition_id", 999}});
  exec("PRAGMA foreign_keys = ON");
  auto cols = read_row_cols(vault(), *synced_table("appointments"), "a1").value().value();
  // Unlike a key that was null from the start, which keeps its column name, a dangling key is
  // still renamed and carries null.
  EXPECT_TRUE(cols.contains("__fk__related_condition_id"));
  EXPECT_TRUE(cols["__fk__related_condition_id"].is_null());
}

TEST_F(SyncRows, SqlValuesBecomeJsonByStorageClass) {
  // Raw literals give exact control over storage: 9e999 lies beyond the range of a double, so
  // SQLite stores infinity, which JSON cannot express. A blob keeps its class whatever the
  // column's type, while 1.5 turns into text in a TEXT column.
  exec("INSERT INTO symptom_entries (sync_uid, updated_at, entry_date, created_at, description, impact, "
       "duration_hours, severity, condition) VALUES ('s1', '" + std::string(T1) +
       "', '2025-01-01', '2025-01-01', 'ache', X'00ff', 9e999, 4, 1.5)");
  auto cols = read_row_cols(vault(), *synced_table("symptom_entries"), "s1").value().value();
  EXPECT_EQ(cols["impact"], "00ff");                 // blob -> hex
  EXPECT_TRUE(cols["duration_hours"].is_null());     // infinite real -> null
  EXPECT_EQ(cols["severity"], 4);                    // integer -> number
  EXPECT_EQ(cols["condition"], "1.5");               // TEXT column keeps text
  EXPECT_TRUE(cols["edited_at"].is_null());
}

TEST(SyncValues, JsonValuesBindAsTheirSqlCounterparts) {
  auto db = Db::open(":memory:").value();
  // The column has no declared type, so SQLite converts nothing on insert. In a TEXT column 42
  // would be stored as '42' and typeof could not show what was bound.
  ASSERT_TRUE(db.exec("CREATE TABLE t (v)").ok());
  // `type` is what typeof reports and `text` the value read back as text. 9223372036854775807 is
  // the largest signed 64-bit integer and stays one; 18446744073709551615 does not fit and falls
  // back to a real, losing digits. Arrays and objects bind as null.
  struct Case {
    Json value;
    const char* type;
    const char* text;
  } cases[] = {
      {"text", "text", "text"},
      {42, "integer", "42"},
      {-7, "integer", "-7"},
      {Json(9223372036854775807ull), "integer", "9223372036854775807"},
      {Json(18446744073709551615ull), "real", "1.84467440737096e+19"},
      {2.5, "real", "2.5"},
      {true, "integer", "1"},
      {false, "integer", "0"},
      {nullptr, "null", ""},
      {Json::array({1}), "null", ""},
      {Json::object(), "null", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(db.exec("DELETE FROM t").ok());
    auto ins = db.prepare("INSERT INTO t VALUES (?1)").value();
    bind_json(ins, 1, c.value);
    ASSERT_TRUE(ins.run().ok());
    auto q = db.prepare("SELECT typeof(v), v FROM t").value();
    ASSERT_TRUE(q.step().value());
    EXPECT_EQ(q.text(0), c.type) << c.value.dump();
    EXPECT_EQ(q.text(1), c.text) << c.value.dump();
  }
}

TEST_F(SyncRows, StagingResolvesForeignKeysAndTagsAndIgnoresUnknownKeys) {
  // Staged first, so that a row with uid c1 already exists when document d1 names it.
  stage("conditions", {{"sync_uid", "c1"}, {"updated_at", T1}, {"name", "Knee"}});
  Json doc = doc_cols("d1", T2, "MRI");
  doc["__fk__related_condition_id"] = "c1";
  // The 7 is not a string and must be skipped without failing the row, which leaves two tags and
  // two links in the counts below.
  doc["__tags__"] = {"va", 7, "knee"};
  doc["shiny_new_column"] = "ignored";
  stage("documents", doc);
  Json orphan = doc_cols("d2", T2, "Letter");
  orphan["__fk__related_condition_id"] = nullptr;
  stage("documents", orphan);
  Json unknown = doc_cols("d3", T2, "Note");
  // A uid that matches no condition ends up as null, just like an explicit null, and the document
  // itself is still accepted.
  unknown["__fk__related_condition_id"] = "nowhere";
  stage("documents", unknown);

  // Returns the first column of the first row. No row and an SQL NULL both read as "<null>".
  auto value = [&](const std::string& sql) {
    auto s = staging->prepare(sql).value();
    return s.step().value() && !s.is_null(0) ? s.text(0) : std::string("<null>");
  };
  // Joining on the local id proves that the uid was translated into staging's own key, not stored
  // as text.
  EXPECT_EQ(value("SELECT c.sync_uid FROM documents d JOIN conditions c ON c.id = d.related_condition_id "
                  "WHERE d.sync_uid = 'd1'"),
            "c1");
  EXPECT_EQ(value("SELECT related_condition_id FROM documents WHERE sync_uid = 'd2'"), "<null>");
  EXPECT_EQ(value("SELECT related_condition_id FROM documents WHERE sync_uid = 'd3'"), "<null>");
  EXPECT_EQ(value("SELECT group_concat(t.name) FROM (SELECT name FROM tags ORDER BY name) t"), "knee,va");
  EXPECT_EQ(value("SELECT count(*) FROM document_tags"), "2");
}

}  // namespace
}  // namespace qb::sync
