/*
 * Drives the condition commands through the test app and compares their JSON replies, error texts
 * and the resulting database rows. A typical test creates conditions and journal entries by
 * command, runs a rename, rating or delete, then reads back with list_conditions or plain SQL. SQL
 * is also used to plant rows and triggers that the commands would not produce themselves. Several
 * expectations name id 1 outright, so they depend on the condition under test being the first one
 * created in its test.
 */
#include <gtest/gtest.h>

#include "store/vault_test_base.hpp"

namespace qb::test {
namespace {

class Conditions : public VaultTest {
 protected:
  // Passes the condition as text without an id. The link to a condition has to come from the
  // command matching that text against existing names.
  Json entry_with_text(const std::string& condition) {
    return app.ok("create_symptom_entry",
                  {{"new", {{"entryDate", "2024-05-01"}, {"condition", condition}, {"description", "ringing"}}}});
  }
  // Joins the names in list order with a bar after each one, so a single string comparison checks
  // order, spelling and count together.
  std::string names() {
    std::string out;
    for (const auto& c : app.ok("list_conditions")) out += c["name"].get<std::string>() + "|";
    return out;
  }
};

TEST_F(Conditions, CreateTrimsAndReturnsTheExistingExactNameUnchanged) {
  Json first = app.ok("create_condition", {{"name", "  Tinnitus \t"}, {"isServiceConnected", true}});
  EXPECT_EQ(first, Json::parse(R"({"id":1,"name":"Tinnitus","isServiceConnected":true,"vaRating":null,
                                   "bilateralLimb":null})"));
  EXPECT_EQ(keys(first), (std::vector<std::string>{"id", "name", "isServiceConnected", "vaRating", "bilateralLimb"}));

  Json again = app.ok("create_condition", {{"name", "Tinnitus"}, {"isServiceConnected", false}});
  EXPECT_EQ(again, first);  // same id, flag not overwritten

  // Matching of existing names is case-sensitive here, so the lower-case spelling becomes a second
  // condition with its own id.
  Json lower = app.ok("create_condition", {{"name", "tinnitus"}, {"isServiceConnected", false}});
  EXPECT_NE(lower["id"], first["id"]);

  // Trimming comes before the emptiness check, so three spaces count as no name.
  EXPECT_EQ(err_text(app.err("create_condition", {{"name", "   "}, {"isServiceConnected", true}})),
            "validation: Condition name is required.");
}

TEST_F(Conditions, ListIsOrderedByNameIgnoringCase) {
  for (const char* n : {"knee strain", "Asthma", "back pain", "Tinnitus"}) add_condition(n);
  // Plain byte order would put both capitalised names first, giving Asthma, Tinnitus, back pain,
  // knee strain.
  EXPECT_EQ(names(), "Asthma|back pain|knee strain|Tinnitus|");
}

TEST_F(Conditions, RenameCarriesJournalTextsAlong) {
  auto id = add_condition("Tinnitus");
  entry_with_text("Tinnitus");                                   // linked
  // Raw SQL leaves related_condition_id unset, which makes this entry reachable by its text alone.
  exec("INSERT INTO symptom_entries (entry_date, created_at, condition, description) "
       "VALUES ('2024-01-01', '2024-01-01T00:00:00Z', 'Tinnitus', 'unlinked but same text')");
  entry_with_text("Migraines");

  EXPECT_TRUE(app.ok("update_condition", {{"id", id}, {"name", " Hearing loss "}}).is_null());
  EXPECT_EQ(names(), "Hearing loss|");
  // Two rows means the rename reached the linked entry and the unlinked one with equal text.
  // Matching by link alone would give 1.
  EXPECT_EQ(sql_value("SELECT count(*) FROM symptom_entries WHERE condition = 'Hearing loss'"), "2");
  EXPECT_EQ(sql_value("SELECT count(*) FROM symptom_entries WHERE condition = 'Migraines'"), "1");
  EXPECT_EQ(sql_value("SELECT count(*) FROM symptom_entries WHERE condition = 'Tinnitus'"), "0");
}

TEST_F(Conditions, RenameToTheSameNameLeavesJournalEntriesUntouched) {
  auto id = add_condition("Tinnitus");
  entry_with_text("Tinnitus");
  // The temporary trigger adds a row to touched for every journal row updated, even when the new
  // text equals the old. Comparing the texts afterwards could not reveal such a needless write.
  exec("CREATE TEMP TABLE touched (n INTEGER);"
       "CREATE TEMP TRIGGER note_touch AFTER UPDATE ON symptom_entries BEGIN INSERT INTO touched VALUES (1); END;");
  // The padded name equals the stored one once trimmed, so this must count as no rename.
  app.ok("update_condition", {{"id", id}, {"name", " Tinnitus "}});
  EXPECT_EQ(sql_value("SELECT count(*) FROM touched"), "0");
  app.ok("update_condition", {{"id", id}, {"name", "Ringing"}});
  EXPECT_EQ(sql_value("SELECT count(*) > 0 FROM touched"), "1");  // the probe does see a real rename
}

TEST_F(Conditions, FailedRenameRollsBackEveryChangeOfTheCall) {
  // The flag starts false and the failing call asks for true, so the final 0 also shows that the
  // flag change was undone.
  auto id = add_condition("Tinnitus", false);
  add_condition("Hearing loss");
  auto dup = app.err("update_condition", {{"id", id}, {"name", "Hearing loss"}, {"isServiceConnected", true}});
  EXPECT_EQ(dup.kind, ErrorKind::Database);
  // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
  // The rest of the message is left open.
  EXPECT_EQ(dup.message.rfind("Database error: ", 0), 0u) << dup.message;

  // The journal half failing must undo the rename as well.
  entry_with_text("Tinnitus");
  // The condition row itself can still be updated; the abort comes when the rename goes on to the
  // journal entry.
  exec("CREATE TRIGGER refuse BEFORE UPDATE ON symptom_entries BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(err_text(app.err("update_condition", {{"id", id}, {"name", "Ringing"}})), "database: Database error: refused");
  EXPECT_EQ(sql_value("SELECT name || ':' || is_service_connected FROM conditions WHERE id = 1"), "Tinnitus:0");
}

TEST_F(Conditions, UpdateWithNothingOrAnUnknownIdSucceedsWithoutChanges) {
  auto id = add_condition("Tinnitus", false);
  // Null means the same as an absent field here: keep the stored value. It does not clear
  // anything.
  EXPECT_TRUE(app.ok("update_condition", {{"id", id}, {"name", nullptr}, {"isServiceConnected", nullptr}}).is_null());
  EXPECT_TRUE(app.ok("update_condition", {{"id", 999}, {"name", "Other"}, {"isServiceConnected", true}}).is_null());
  app.ok("update_condition", {{"id", id}, {"isServiceConnected", true}});
  EXPECT_EQ(app.ok("list_conditions"), Json::parse(R"([{"id":1,"name":"Tinnitus","isServiceConnected":true,
                                                       "vaRating":null,"bilateralLimb":null}])"));
  // The refused name must also hold back the flag in the same call, so the stored flag stays 1
  // below.
  EXPECT_EQ(err_text(app.err("update_condition", {{"id", id}, {"name", " "}, {"isServiceConnected", false}})),
            "validation: Condition name is required.");
  EXPECT_EQ(sql_value("SELECT is_service_connected FROM conditions"), "1");
}

// A rating and a limb tag are set together. Null is accepted for either and stored as null.
TEST_F(Conditions, SetRatingAcceptsVaStepsAndKnownLimbsOnly) {
  auto id = add_condition("Knee");
  const std::string ratings = "validation: Ratings are 0\u2013100 in steps of 10, as the VA issues them.";
  struct Case {
    Json rating;
    Json limb;
    std::string error;  // empty: accepted
  };
  // Covers both ends of the range, a value off the step (5), values outside it (-10, 110) and one
  // that is both (105). Limb tags must match exactly, including case and hyphen.
  const Case cases[] = {
      {0, nullptr, ""},          {50, "left-leg", ""},   {100, "right-arm", ""},
      {5, nullptr, ratings},     {105, nullptr, ratings}, {-10, nullptr, ratings},
      {110, nullptr, ratings},   {50, "Left-Arm", "validation: Unknown limb tag."},
      {50, "left arm", "validation: Unknown limb tag."}, {7, "nope", ratings},  // rating checked first
  };
  for (const auto& c : cases) {
    Json args = {{"id", id}, {"vaRating", c.rating}, {"bilateralLimb", c.limb}};
    if (c.error.empty()) {
      EXPECT_TRUE(app.ok("set_condition_rating", args).is_null()) << args.dump();
      EXPECT_EQ(app.ok("list_conditions")[0]["vaRating"], c.rating);
      EXPECT_EQ(app.ok("list_conditions")[0]["bilateralLimb"], c.limb);
    } else {
      EXPECT_EQ(err_text(app.err("set_condition_rating", args)), c.error) << args.dump();
    }
  }
  // Gives both fields a value first, so that the nulls below come from the clearing call and not
  // from an earlier case.
  app.ok("set_condition_rating", {{"id", id}, {"vaRating", 30}, {"bilateralLimb", "left-arm"}});
  app.ok("set_condition_rating", {{"id", id}});  // both absent: both cleared
  Json c = app.ok("list_conditions")[0];
  EXPECT_TRUE(c["vaRating"].is_null());
  EXPECT_TRUE(c["bilateralLimb"].is_null());

  EXPECT_EQ(err_text(app.err("set_condition_rating", {{"id", 999}, {"vaRating", 10}})),
            "validation: Condition not found.");
}

TEST_F(Conditions, DeleteClearsLinksKeepsJournalTextAndLeavesATombstone) {
  auto id = add_condition("Tinnitus");
  // The lower-case text still finds the condition, and the entry takes over its spelling: the
  // check after the delete reads Tinnitus.
  entry_with_text("tinnitus");
  app.ok("create_appointment", {{"new", {{"title", "Exam"}, {"scheduledAt", "2030-01-01T09:00:00.000Z"},
                                         {"relatedConditionId", id}}}});
  app.ok("create_deadline", {{"new", {{"title", "NOD"}, {"dueDate", "2025-01-01"}, {"relatedConditionId", id}}}});
  exec("INSERT INTO documents (title, category, added_at, related_condition_id) VALUES ('x', 'Other', 'now', 1)");

  EXPECT_TRUE(app.ok("delete_condition", {{"id", id}}).is_null());
  EXPECT_TRUE(app.ok("delete_condition", {{"id", id}}).is_null());  // a missing id is not an error
  // The link is gone but the text stays, so the journal remains readable without the condition.
  EXPECT_EQ(sql_value("SELECT condition || ':' || ifnull(related_condition_id, 'null') FROM symptom_entries"),
            "Tinnitus:null");
  for (const char* table : {"appointments", "deadlines", "documents"}) {
    EXPECT_EQ(sql_value(std::string("SELECT count(*) FROM ") + table + " WHERE related_condition_id IS NULL"), "1")
        << table;
  }
  // Two delete calls leave one tombstone, because the second found no row to remove.
  EXPECT_EQ(sql_value("SELECT count(*) FROM tombstones WHERE entity_type = 'condition'"), "1");
}

}  // namespace
}  // namespace qb::test
