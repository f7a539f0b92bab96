// Last-writer-wins: what the desktop asks for, what it sends, and how staged
// rows and tombstones enter the vault.
#include <gtest/gtest.h>

#include "sync/sync_vault_fixture.hpp"

namespace qb::sync {
namespace {

using test::T1;
using test::T2;
using test::T3;

// A vault and a staging area are filled through the fixture's helpers, and then the want list, the
// send set or the merge is run and the resulting tables are read with SQL. The merge compares
// update times as text, with T1 before T2 before T3, and a tie keeps the vault's row or lets a
// deletion win. The peer's tombstones are given to open_stage before any rows are staged, and the
// merge then applies both as one transaction with the sync triggers off.
class SyncMerge : public test::SyncVaultTest {};

TEST_F(SyncMerge, WantListTakesNewerAndUnknownRowsUnlessDeletedSince) {
  put_condition("same", T2, "A");
  put_condition("older-here", T1, "B");
  put_condition("newer-here", T3, "C");
  put_tombstone("condition", "deleted-at-peer-time", T2);
  put_tombstone("condition", "deleted-before", T1);
  put_tombstone("document", "same", T3);  // another entity's tombstone plays no part

  // Against the vault, "same" and "newer-here" are not older than the peer's rows, and the T2
  // tombstone ties with "deleted-at-peer-time", so those three are skipped. "deleted-before" was
  // deleted at T1 and edited by the peer at T2, so it is wanted again.
  Manifest peer;
  peer.tables["conditions"] = {{"same", T2},         {"older-here", T2},           {"newer-here", T2},
                               {"unknown", T1},      {"deleted-at-peer-time", T2}, {"deleted-before", T2}};
  peer.tables["documents"] = {};
  peer.tables["not_synced"] = {{"x", T1}};
  auto want = compute_want(vault(), peer);
  ASSERT_TRUE(want.ok()) << want.error().message;
  EXPECT_EQ(want->tables.size(), 1u);  // empty and foreign tables are left out
  // The list keeps the order of the peer's manifest.
  EXPECT_EQ(want->tables["conditions"], (std::vector<std::string>{"older-here", "unknown", "deleted-before"}));
}

TEST_F(SyncMerge, SendSetAddsTheConditionsOfSentRows) {
  const auto knee = put_condition("c-knee", T1, "Knee");
  const auto back = put_condition("c-back", T1, "Back");
  // The link is stored as the vault's own row id, while the send set names conditions by sync_uid,
  // so it has to be translated.
  put_document("d1", T1, "MRI", {{"related_condition_id", knee}});
  put("symptom_entries", "s1", T1,
      {{"entry_date", "2025-01-01"}, {"created_at", "x"}, {"description", "ache"}, {"related_condition_id", back}});
  put_document("d2", T1, "No condition");
  Want peer;
  // "gone" has no row in the vault. It stays in the list and adds no condition.
  peer.tables["documents"] = {"d1", "d2", "gone"};
  peer.tables["symptom_entries"] = {"s1"};
  // c-back is both asked for and linked from s1, yet it must appear just once in the result.
  peer.tables["conditions"] = {"c-back"};
  auto set = send_set(vault(), peer);
  ASSERT_TRUE(set.ok()) << set.error().message;
  EXPECT_EQ(set->tables["conditions"], (std::vector<std::string>{"c-back", "c-knee"}));
  EXPECT_EQ(set->tables["documents"], (std::vector<std::string>{"d1", "d2", "gone"}));
}

TEST_F(SyncMerge, NewerRowsWinEqualAndOlderOnesLeaveTheVaultAlone) {
  put_condition("c-newer", T1, "Old name");
  put_condition("c-tie", T2, "Desk tie");
  put_condition("c-older", T3, "Desk newest");
  stage("conditions", {{"sync_uid", "c-newer"}, {"updated_at", T2}, {"name", "New name"}, {"va_rating", 30}});
  stage("conditions", {{"sync_uid", "c-tie"}, {"updated_at", T2}, {"name", "Phone tie"}});
  stage("conditions", {{"sync_uid", "c-older"}, {"updated_at", T1}, {"name", "Phone older"}});
  stage("conditions", {{"sync_uid", "c-new"}, {"updated_at", T1}, {"name", "Tinnitus"}});
  auto r = merge();
  // Only c-new is inserted and only c-newer updated. The tie and the older row count as nothing.
  EXPECT_EQ(r.inserted, 1);
  EXPECT_EQ(r.updated, 1);
  EXPECT_EQ(r.deleted, 0);
  EXPECT_EQ(sql_value("SELECT name || '|' || va_rating || '|' || updated_at FROM conditions WHERE sync_uid = 'c-newer'"),
            "New name|30|" + std::string(T2));  // the peer's time survives: triggers were off
  EXPECT_EQ(sql_value("SELECT name FROM conditions WHERE sync_uid = 'c-tie'"), "Desk tie");
  EXPECT_EQ(sql_value("SELECT name FROM conditions WHERE sync_uid = 'c-older'"), "Desk newest");
  EXPECT_EQ(sql_value("SELECT updated_at FROM conditions WHERE sync_uid = 'c-new'"), T1);
  EXPECT_EQ(sync_trigger_count(), "18");
  // Merging must not leave tombstones of its own behind, since a peer would take them for
  // deletions.
  EXPECT_EQ(count("tombstones"), "0");
  // The triggers are back and working.
  exec("UPDATE conditions SET va_rating = 10 WHERE sync_uid = 'c-new'");
  // A local edit must be stamped with a new time again, or later exchanges would miss it.
  EXPECT_NE(sql_value("SELECT updated_at FROM conditions WHERE sync_uid = 'c-new'"), T1);
}

TEST_F(SyncMerge, TombstonesDeleteUnlessTheRowWasEditedAfter) {
  put_condition("c-edited-after", T3, "Kept");
  put_condition("c-tie", T2, "Deleted on a tie");
  put_condition("c-older", T1, "Deleted");
  open_stage({{"condition", "c-edited-after", T2},
              {"condition", "c-tie", T2},
              {"condition", "c-older", T2},
              {"document", "never-seen", T2},
              {"mystery", "x", T2}});
  auto r = merge();
  // The count covers rows really removed, c-tie and c-older. "never-seen" had no row to remove,
  // and "mystery" is not a known entity.
  EXPECT_EQ(r.deleted, 2);
  EXPECT_EQ(count("conditions"), "1");
  EXPECT_EQ(sql_value("SELECT name FROM conditions"), "Kept");
  // Tombstones keep the peer's time T2 and are recorded even for a row the vault never had, so an
  // older copy can't bring it in later. The row that was edited afterwards gets none, and neither
  // does the unknown entity.
  EXPECT_EQ(sql_value("SELECT group_concat(entity_type || ':' || sync_uid || '@' || deleted_at, ' ') FROM "
                      "(SELECT * FROM tombstones ORDER BY sync_uid)"),
            std::string("condition:c-older@") + T2 + " condition:c-tie@" + T2 + " document:never-seen@" + T2);
}

TEST_F(SyncMerge, DeletionWinsATieAndAnOlderTombstoneNeverReplacesANewerOne) {
  put_tombstone("document", "d-tie", T2);
  put_tombstone("document", "d-newer-stone", T3);
  open_stage({{"document", "d-newer-stone", T1}, {"document", "d-older-stone", T2}});
  // The vault's own tombstone is older than the staged one, so the merge must raise it from T1 to
  // T2.
  put_tombstone("document", "d-older-stone", T1);
  stage("documents", doc_cols("d-tie", T2, "Edited on the phone at deletion time"));
  // The row at T2 is newer than the phone's deletion at T1 but older than the vault's at T3, and
  // the newest tombstone decides.
  stage("documents", doc_cols("d-newer-stone", T2, "Edited after the phone's deletion"));
  auto r = merge();
  EXPECT_EQ(r.inserted, 0);
  EXPECT_EQ(count("documents"), "0");
  // Replacing T3 with the phone's T1 would let the T2 row come back.
  EXPECT_EQ(sql_value("SELECT deleted_at FROM tombstones WHERE sync_uid = 'd-newer-stone'"), T3);
  EXPECT_EQ(sql_value("SELECT deleted_at FROM tombstones WHERE sync_uid = 'd-older-stone'"), T2);
}

TEST_F(SyncMerge, ForeignKeysAreRemappedToVaultIds) {
  // These two rows push the vault's ids along, so c-shared is third here but second in staging. An
  // id copied over unchanged would point to the wrong condition.
  put_condition("c-desk-1", T1, "Desk one");
  put_condition("c-desk-2", T1, "Desk two");
  const auto shared = put_condition("c-shared", T1, "Shared");
  stage("conditions", {{"sync_uid", "c-new"}, {"updated_at", T1}, {"name", "Phone"}});
  stage("conditions", {{"sync_uid", "c-shared"}, {"updated_at", T1}, {"name", "Shared"}});  // equal: untouched
  Json to_new = doc_cols("d-new", T1, "A");
  // The reference travels as the condition's sync_uid, because row ids mean something only inside
  // one database.
  to_new["__fk__related_condition_id"] = "c-new";
  Json to_shared = doc_cols("d-shared", T1, "B");
  to_shared["__fk__related_condition_id"] = "c-shared";
  Json to_nothing = doc_cols("d-nothing", T1, "C");
  // No condition has this uid on either side, so the link ends up NULL and the document is still
  // kept.
  to_nothing["__fk__related_condition_id"] = "c-unknown";
  stage("documents", to_new);
  stage("documents", to_shared);
  stage("documents", to_nothing);
  auto r = merge();
  // The four are c-new and the three documents; c-shared has an equal time and isn't counted.
  EXPECT_EQ(r.inserted, 4);
  auto cond_of = [&](const char* doc) {
    // The LEFT JOIN keeps a document without a condition in the result, so a lost link shows as
    // "<null>" and not as a missing row.
    return sql_value("SELECT c.sync_uid FROM documents d LEFT JOIN conditions c ON c.id = d.related_condition_id "
                     "WHERE d.sync_uid = '" + std::string(doc) + "'");
  };
  EXPECT_EQ(cond_of("d-new"), "c-new");
  EXPECT_EQ(cond_of("d-shared"), "c-shared");
  EXPECT_EQ(sql_value("SELECT related_condition_id FROM documents WHERE sync_uid = 'd-shared'"), std::to_string(shared));
  EXPECT_EQ(cond_of("d-nothing"), "<null>");
}

TEST_F(SyncMerge, TagsFollowMergedDocumentsAndUnusedTagsGo) {
  const auto d1 = put_document("d1", T1, "Merged");
  const auto d2 = put_document("d2", T1, "Untouched");
  tag(d1, {"old", "keep"});
  tag(d2, {"other"});
  Json cols = doc_cols("d1", T2, "Merged");
  // The incoming list replaces the document's tags instead of adding to them: "old" goes, "keep"
  // stays and "new" is created.
  cols["__tags__"] = {"keep", "new"};
  stage("documents", cols);
  Json fresh = doc_cols("d3", T2, "New");
  fresh["__tags__"] = {"new"};
  stage("documents", fresh);
  merge();
  EXPECT_EQ(tags_of("d1"), "keep,new");
  EXPECT_EQ(tags_of("d2"), "other");
  EXPECT_EQ(tags_of("d3"), "new");
  // No document uses "old" any more, so it leaves the tags table too. "other" stays because d2
  // still has it.
  EXPECT_EQ(sql_value("SELECT group_concat(name) FROM (SELECT name FROM tags ORDER BY name)"), "keep,new,other");
}

TEST_F(SyncMerge, ResultListsFilesOfTakenDocumentsOnly) {
  put_document("d-tie", T2, "Tie", {{"file_blob_path", "blobs/tie.vdb"}});
  Json a = doc_cols("d-a", T2, "A");
  a["file_blob_path"] = "blobs/a.vdb";
  Json tie = doc_cols("d-tie", T2, "Tie");
  // The times are equal, so the vault's row is kept and this path must not be reported, or a file
  // no row refers to would be placed.
  tie["file_blob_path"] = "blobs/other.vdb";
  stage("documents", a);
  stage("documents", tie);
  stage("documents", doc_cols("d-none", T2, "No file"));
  // The document without a file adds nothing, not even an empty entry.
  EXPECT_EQ(merge().files, std::vector<std::string>{"blobs/a.vdb"});
}

TEST_F(SyncMerge, AFailingMergeRollsEverythingBackWithTheTriggers) {
  put_condition("c-desk", T1, "Knee");
  // The vault's row dates from T1, so this deletion at T2 takes effect within the merge and has
  // something to undo.
  open_stage({{"condition", "c-desk", T2}});
  stage("conditions", {{"sync_uid", "c-1"}, {"updated_at", T2}, {"name", "Back"}});
  stage("conditions", {{"sync_uid", "c-2"}, {"updated_at", T2}, {"name", "Hip"}});
  // The vault refuses the second row, after the first went in.
  exec("CREATE TRIGGER refuse_hip BEFORE INSERT ON conditions WHEN NEW.name = 'Hip' BEGIN "
       "SELECT RAISE(ABORT, 'no hips here'); END");
  // merge_staging is called directly because the test needs the failed Result, not just the
  // counts.
  auto r = merge_staging(vault(), *staging);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "database: no hips here");
  // c-1 had already gone in before the refusal, so its absence shows that the rollback reaches
  // back past the failing row.
  EXPECT_EQ(sql_value("SELECT group_concat(sync_uid) FROM conditions"), "c-desk");  // the deletion is undone too
  EXPECT_EQ(count("tombstones"), "0");
  // Changes to triggers are part of the transaction in SQLite, so the rollback restores them. The
  // count leaves out refuse_hip, which is not a sync trigger.
  EXPECT_EQ(sync_trigger_count(), "18");
}

}  // namespace
}  // namespace qb::sync
