/*
 * Exercises the symptom entry commands through the app harness: creation, condition linking,
 * argument rejection, patching, filtered listing and deletion. The fixture helpers fill in a
 * default date and description so that a test states the fields it is about, then pass JSON to the
 * app and hand back its reply. Replies are compared as whole objects or exact error texts, and
 * some tests also read or alter the tables by SQL to see what a command left behind. Ids and row
 * counts are asserted literally, so a test relies on starting with no entries.
 */
#include <gtest/gtest.h>

#include <regex>

#include "store/vault_test_base.hpp"

namespace qb::test {
namespace {

class Journal : public VaultTest {
 protected:
  // Defaults go in only when the key is absent, so an explicit null still reaches the command. The
  // parameter is a copy, which leaves the caller's JSON as it was.
  Json create(Json fields) {
    if (!fields.contains("entryDate")) fields["entryDate"] = "2024-05-01";
    if (!fields.contains("description")) fields["description"] = "ringing";
    return app.ok("create_symptom_entry", {{"new", fields}});
  }
  // Only the date is defaulted here. A test of refused input has to supply its own description, so
  // a default cannot hide a description error.
  AppError create_err(Json fields) {
    if (!fields.contains("entryDate")) fields["entryDate"] = "2024-05-01";
    return app.err("create_symptom_entry", {{"new", fields}});
  }
  Json update(std::int64_t id, const Json& patch) { return app.ok("update_symptom_entry", {{"id", id}, {"patch", patch}}); }
  // Ids are kept in the order the command returned them, so comparing the result checks sorting as
  // well as filtering.
  std::vector<std::int64_t> listed(const Json& filter) {
    std::vector<std::int64_t> ids;
    for (const auto& e : app.ok("list_symptom_entries", {{"filter", filter}})) ids.push_back(e["id"]);
    return ids;
  }
};

TEST_F(Journal, CreateReturnsTheWholeEntry) {
  Json e = create({{"entryDate", "2024-05-01"}, {"severity", 6}, {"description", "  loud ringing "},
                   {"impact", " could not sleep "}, {"durationHours", 2.5}, {"unknownKey", 1}});
  // This compares the exact set of members: unknownKey was sent but must not come back, and no
  // error is raised for it.
  EXPECT_EQ(keys(e), (std::vector<std::string>{"id", "entryDate", "createdAt", "editedAt", "condition",
                                               "relatedConditionId", "severity", "description", "impact",
                                               "durationHours"}));
  EXPECT_TRUE(std::regex_match(e["createdAt"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
  // The creation time depends on the clock, so only its shape is matched, and it is removed before
  // the whole object is compared.
  e.erase("createdAt");
  // The description loses its outer spaces while impact keeps them, and a fresh entry has a null
  // editedAt.
  EXPECT_EQ(e, Json::parse(R"({"id":1,"entryDate":"2024-05-01","editedAt":null,"condition":null,
      "relatedConditionId":null,"severity":6,"description":"loud ringing","impact":" could not sleep ",
      "durationHours":2.5})"));
}

// A non-null id decides both the link and the text. Otherwise the text is trimmed and compared
// with the condition names, and a match takes over the stored spelling.
TEST_F(Journal, CreateResolvesTheConditionByIdOrByNameIgnoringCase) {
  auto tinnitus = add_condition("Tinnitus");
  auto knee = add_condition("Knee strain");
  struct Case {
    Json fields;
    Json condition;
    Json link;
  };
  // For example, " tinnitus " becomes "Tinnitus" with a link, "Migraines " has no match and stays
  // as trimmed text without one, and blank text becomes null. In the fourth case the id of the
  // knee condition beats the text "Tinnitus".
  const Case cases[] = {
      {{{"condition", " tinnitus "}}, "Tinnitus", tinnitus},
      {{{"condition", "Migraines "}}, "Migraines", nullptr},
      {{{"condition", "   "}}, nullptr, nullptr},
      {{{"relatedConditionId", knee}, {"condition", "Tinnitus"}}, "Knee strain", knee},
      {{{"relatedConditionId", nullptr}, {"condition", "KNEE STRAIN"}}, "Knee strain", knee},
  };
  for (const auto& c : cases) {
    Json e = create(c.fields);
    EXPECT_EQ(e["condition"], c.condition) << c.fields.dump();
    EXPECT_EQ(e["relatedConditionId"], c.link) << c.fields.dump();
  }
}

// The lower-case row is added first, so a lookup that took the earliest match ignoring case would
// return the wrong id.
TEST_F(Journal, NameMatchPrefersTheExactSpellingWhenTwoDifferOnlyInCase) {
  add_condition("tinnitus");
  auto exact = add_condition("Tinnitus");
  EXPECT_EQ(create({{"condition", "Tinnitus"}})["relatedConditionId"], exact);
}

// Inputs that break several rules at once reveal the order of the checks, because only the first
// failure is reported.
TEST_F(Journal, CreateChecksDescriptionThenSeverityThenCondition) {
  const std::string severity = "validation: Severity must be between 1 and 10.";
  EXPECT_EQ(err_text(create_err({{"description", " "}, {"severity", 0}, {"relatedConditionId", 9}})),
            "validation: Description is required.");
  EXPECT_EQ(err_text(create_err({{"description", "x"}, {"severity", 0}, {"relatedConditionId", 9}})), severity);
  EXPECT_EQ(err_text(create_err({{"description", "x"}, {"severity", 11}})), severity);
  EXPECT_EQ(err_text(create_err({{"description", "x"}, {"relatedConditionId", 9}})),
            "validation: Condition not found.");
  // A null severity is allowed, and 10 is inside the range while 0 and 11 are outside it.
  EXPECT_TRUE(create({{"severity", nullptr}})["severity"].is_null());
  EXPECT_EQ(create({{"severity", 10}})["severity"], 10);
  // Just the two successful creations above left rows; the four refused ones wrote nothing.
  EXPECT_EQ(sql_value("SELECT count(*) FROM symptom_entries"), "2");
}

// These failures concern the shape of the arguments, so the text names the argument and command
// instead of starting with "validation:".
TEST_F(Journal, BadMembersAreRejectedBeforeTheCommandRuns) {
  struct Case {
    const char* command;
    Json args;
    const char* text;
  };
  const Case cases[] = {
      {"create_symptom_entry", {{"new", {{"entryDate", "2024-01-01"}}}},
       "invalid args `new` for command `create_symptom_entry`: missing field `description`"},
      {"create_symptom_entry", {{"new", {{"entryDate", nullptr}, {"description", "x"}}}},
       "invalid args `new` for command `create_symptom_entry`: invalid type: null, expected a string"},
      {"create_symptom_entry", {{"new", {{"entryDate", "d"}, {"description", "x"}, {"severity", 5.5}}}},
       "invalid args `new` for command `create_symptom_entry`: invalid type: floating point `5.5`, expected i64"},
      {"update_symptom_entry", {{"id", 1}, {"patch", {{"severity", "5"}}}},
       "invalid args `patch` for command `update_symptom_entry`: invalid type: string \"5\", expected i64"},
      {"update_symptom_entry", {{"id", 1}, {"patch", {{"durationHours", "2h"}}}},
       "invalid args `patch` for command `update_symptom_entry`: invalid type: string \"2h\", expected f64"},
      {"list_symptom_entries", {{"filter", {{"from", 2024}}}},
       "invalid args `filter` for command `list_symptom_entries`: invalid type: integer `2024`, expected a string"},
  };
  // This gives the update cases an existing entry with id 1, so a missing entry cannot be the
  // reason for their refusal.
  create({});
  for (const auto& c : cases) EXPECT_EQ(app.rejection(c.command, c.args), c.text);
  // SQL max() skips nulls and gives null when nothing is left, so "unedited" proves that no row
  // was stamped. The 1 proves that no rejected create added a row.
  EXPECT_EQ(sql_value("SELECT count(*) || ':' || ifnull(max(edited_at), 'unedited') FROM symptom_entries"),
            "1:unedited");
}

// A member left out of the patch stays as it was, and null clears a nullable member but is ignored
// for entryDate and description. If relatedConditionId is present it governs the condition text
// too; text sent alone changes the text and leaves the link.
TEST_F(Journal, UpdatePatchSemantics) {
  auto tinnitus = add_condition("Tinnitus");
  auto knee = add_condition("Knee strain");
  struct Case {
    const char* what;
    Json patch;
    Json expect;  // the members that must hold afterwards
  };
  // Unlike on creation, text sent with a null link is neither trimmed nor looked up: " knee strain
  // " is stored as it is, although "Knee strain" exists.
  const Case cases[] = {
      {"empty patch", Json::object(),
       {{"condition", "Tinnitus"}, {"relatedConditionId", tinnitus}, {"impact", "bad"}, {"severity", 4}}},
      {"required members null", {{"entryDate", nullptr}, {"description", nullptr}},
       {{"entryDate", "2024-05-01"}, {"description", "ringing"}}},
      {"link cleared, no text", {{"relatedConditionId", nullptr}},
       {{"condition", nullptr}, {"relatedConditionId", nullptr}}},
      {"link cleared, text kept as typed", {{"relatedConditionId", nullptr}, {"condition", " knee strain "}},
       {{"condition", " knee strain "}, {"relatedConditionId", nullptr}}},
      {"new link brings its name", {{"relatedConditionId", knee}, {"condition", "ignored"}},
       {{"condition", "Knee strain"}, {"relatedConditionId", knee}}},
      {"text alone keeps the link", {{"condition", "Something else"}},
       {{"condition", "Something else"}, {"relatedConditionId", tinnitus}}},
      {"null text alone keeps the link", {{"condition", nullptr}},
       {{"condition", nullptr}, {"relatedConditionId", tinnitus}}},
      {"nullable members cleared", {{"severity", nullptr}, {"impact", nullptr}, {"durationHours", nullptr}},
       {{"severity", nullptr}, {"impact", nullptr}, {"durationHours", nullptr}}},
      {"values set", {{"entryDate", "2024-06-02"}, {"description", " new "}, {"severity", 9}, {"durationHours", 3}},
       {{"entryDate", "2024-06-02"}, {"description", "new"}, {"severity", 9}, {"durationHours", 3.0}}},
  };
  // Each case patches a new entry, so no case sees the changes of an earlier one.
  for (const auto& c : cases) {
    Json before = create({{"condition", "Tinnitus"}, {"severity", 4}, {"impact", "bad"}, {"durationHours", 1.5}});
    Json after = update(before["id"], c.patch);
    // Even the empty patch sets the edit time.
    EXPECT_TRUE(after["editedAt"].is_string()) << c.what;
    for (auto it = before.begin(); it != before.end(); ++it) {
      // Members not named in the case must equal their value before the update, which catches a
      // patch that disturbs something else. The contains check has to come first, since a const
      // object cannot insert a missing key.
      const Json& want = c.expect.contains(it.key()) ? c.expect[it.key()] : it.value();
      if (it.key() != "editedAt") EXPECT_EQ(after[it.key()], want) << c.what << ": " << it.key();
    }
  }
}

// Each patch pairs an acceptable change with a bad one, so a write made before all checks had
// passed would show up in the final comparison.
TEST_F(Journal, RefusedPatchChangesNothing) {
  Json e = create({{"severity", 4}});
  const std::pair<Json, const char*> refused[] = {
      {{{"description", "new"}, {"severity", 11}}, "validation: Severity must be between 1 and 10."},
      {{{"description", "new"}, {"relatedConditionId", 99}}, "validation: Condition not found."},
      {{{"entryDate", "2030-01-01"}, {"description", "  "}}, "validation: Description is required."},
  };
  for (const auto& [patch, message] : refused) {
    EXPECT_EQ(err_text(app.err("update_symptom_entry", {{"id", e["id"]}, {"patch", patch}})), message);
  }
  Json now = app.ok("list_symptom_entries", {{"filter", Json::object()}})[0];
  EXPECT_EQ(now, e);  // editedAt still null too
  // The severity is invalid as well, so this shows that the entry is looked up before the patch is
  // validated.
  EXPECT_EQ(err_text(app.err("update_symptom_entry", {{"id", 42}, {"patch", {{"severity", 11}}}})),
            "validation: Journal entry not found.");
}

// Entries a, b and c sit on the first and last day of January, while d and e fall one day outside,
// which shows that both ends of a date range are inclusive.
TEST_F(Journal, ListFiltersAndOrder) {
  auto tinnitus = add_condition("Tinnitus");
  auto a = create({{"entryDate", "2024-01-01"}, {"condition", "Tinnitus"}})["id"].get<std::int64_t>();
  auto b = create({{"entryDate", "2024-01-31"}, {"condition", "Headaches"}})["id"].get<std::int64_t>();
  auto c = create({{"entryDate", "2024-01-31"}, {"condition", "Tinnitus"}})["id"].get<std::int64_t>();
  auto d = create({{"entryDate", "2024-02-01"}, {"condition", "headaches"}})["id"].get<std::int64_t>();
  auto e = create({{"entryDate", "2023-12-31"}})["id"].get<std::int64_t>();

  using V = std::vector<std::int64_t>;
  EXPECT_EQ(listed(Json::object()), (V{d, c, b, a, e}));  // same day: newest created first
  EXPECT_EQ(listed({{"from", "2024-01-01"}, {"to", "2024-01-31"}}), (V{c, b, a}));
  EXPECT_EQ(listed({{"condition", "Headaches"}}), (V{b}));  // exact text, case counts
  // Filters are combined with AND: c has the same link but is dated after the 15th.
  EXPECT_EQ(listed({{"relatedConditionId", tinnitus}, {"to", "2024-01-15"}}), (V{a}));
  // A null filter member means no restriction; it does not select entries whose value is null.
  EXPECT_EQ(listed({{"condition", nullptr}, {"from", nullptr}}), (V{d, c, b, a, e}));
  // The text is compared as a plain value that equals no stored condition, so the result is empty.
  EXPECT_EQ(listed({{"condition", "x'); DROP TABLE symptom_entries; --"}}), V{});
}

// SQLite reads 1e999 as infinity, which JSON has no number for, so the listing has to give null.
TEST_F(Journal, DurationThatIsNotAFiniteNumberReadsAsNull) {
  create({{"durationHours", 1}});
  exec("UPDATE symptom_entries SET duration_hours = 1e999");
  EXPECT_TRUE(app.ok("list_symptom_entries", {{"filter", Json::object()}})[0]["durationHours"].is_null());
}

// The first delete replies with null and leaves one tombstone; the refused second one must not add
// another.
TEST_F(Journal, DeleteTwiceFailsTheSecondTime) {
  Json e = create({});
  EXPECT_TRUE(app.ok("delete_symptom_entry", {{"id", e["id"]}}).is_null());
  EXPECT_EQ(err_text(app.err("delete_symptom_entry", {{"id", e["id"]}})), "validation: Journal entry not found.");
  EXPECT_EQ(sql_value("SELECT count(*) FROM tombstones WHERE entity_type = 'symptom_entry'"), "1");
}

}  // namespace
}  // namespace qb::test
