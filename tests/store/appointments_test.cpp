/*
 * Exercises the appointment commands against a vault: creating, listing, patching and deleting.
 * Most calls go through the command table, as the interface's would, and check the returned JSON
 * or the error. The split between past and upcoming is tested by calling the store's list function
 * directly, because there the current time can be passed in. Two tests also query the database
 * itself, to see what a refused or repeated call left behind.
 */
#include <gtest/gtest.h>

#include "store/appointments.hpp"
#include "store/vault_test_base.hpp"

namespace qb::test {
namespace {

class Appointments : public VaultTest {
 protected:
  // The default null link creates an appointment tied to no condition. A result that is not an
  // object gives -1 instead of an exception from the id lookup.
  std::int64_t create(const std::string& title, const std::string& at, Json link = nullptr) {
    Json a = app.ok("create_appointment",
                    {{"new", {{"title", title}, {"scheduledAt", at}, {"relatedConditionId", link}}}});
    return a.is_object() ? a["id"].get<std::int64_t>() : -1;
  }
  // Bypasses the command so that the test chooses the current time. A failed query is reported
  // here and then returns an empty list, so the caller's comparison usually fails too.
  std::vector<std::string> listed(std::optional<bool> upcoming, std::optional<std::int64_t> condition,
                                  const char* now) {
    auto r = list_appointments(app.db(), upcoming, condition, now);
    EXPECT_TRUE(r.ok()) << r.error().message;
    std::vector<std::string> out;
    if (r.ok())
      for (const auto& a : r.value()) out.push_back(a.title);
    return out;
  }
  Json update(std::int64_t id, const Json& patch) { return app.ok("update_appointment", {{"id", id}, {"patch", patch}}); }
};

using Titles = std::vector<std::string>;

TEST_F(Appointments, CreateTrimsTheTitleOnlyAndReturnsTheRecord) {
  auto cond = add_condition("Knee");
  Json a = app.ok("create_appointment", {{"new", {{"title", "  C&P exam "}, {"apptType", " C&P "},
                                                  {"location", " Room 2 "}, {"scheduledAt", "2025-03-04T15:30:00.000Z"},
                                                  {"notesBefore", "bring brace\n"}, {"notesAfter", nullptr},
                                                  {"relatedConditionId", cond}}}});
  // Spaces around the type and location and the line break after the notes survive; only the title
  // loses its padding.
  EXPECT_EQ(a, Json::parse(R"({"id":1,"title":"C&P exam","apptType":" C&P ","location":" Room 2 ",
      "scheduledAt":"2025-03-04T15:30:00.000Z","notesBefore":"bring brace\n","notesAfter":null,
      "relatedConditionId":1})"));
  // Pins the order in which the members are returned, starting with id.
  EXPECT_EQ(keys(a), (std::vector<std::string>{"id", "title", "apptType", "location", "scheduledAt", "notesBefore",
                                               "notesAfter", "relatedConditionId"}));
  EXPECT_EQ(err_text(app.err("create_appointment", {{"new", {{"title", " "}, {"scheduledAt", "x"}}}})),
            "validation: Title is required.");
  // No condition has the id 9, so the database refuses the link. Only the kind of error is
  // checked, not its wording.
  EXPECT_EQ(app.err("create_appointment", {{"new", {{"title", "t"}, {"scheduledAt", "x"}, {"relatedConditionId", 9}}}})
                .kind,
            ErrorKind::Database);
  // A missing member is rejected while the arguments are read, unlike the blank title above, which
  // gets as far as validation.
  EXPECT_EQ(app.rejection("create_appointment", {{"new", {{"title", "t"}}}}),
            "invalid args `new` for command `create_appointment`: missing field `scheduledAt`");
}

// An appointment in the current second still counts as upcoming, with or without milliseconds.
// Compared as plain text, "15:30:00.000Z" would sort before "15:30:00Z" and land in the past, so
// this case guards the comparison; 15:29:59.999 is past.
TEST_F(Appointments, UpcomingSplitsAtTheCurrentSecond) {
  create("yesterday", "2025-03-03T15:30:00.000Z");
  create("this second", "2025-03-04T15:30:00.000Z");
  create("last second", "2025-03-04T15:29:59.999Z");
  create("tomorrow", "2025-03-05T09:00:00.000Z");
  create("whole seconds", "2025-03-04T15:30:00Z");
  const char* now = "2025-03-04T15:30:00Z";
  EXPECT_EQ(listed(true, std::nullopt, now), (Titles{"this second", "whole seconds", "tomorrow"}));
  EXPECT_EQ(listed(false, std::nullopt, now), (Titles{"last second", "yesterday"}));  // newest first
  // Without the filter the order is oldest first, as for upcoming ones; only the past list is
  // reversed.
  EXPECT_EQ(listed(std::nullopt, std::nullopt, now),
            (Titles{"yesterday", "last second", "this second", "whole seconds", "tomorrow"}));
}

TEST_F(Appointments, ListFiltersByLinkedCondition) {
  auto knee = add_condition("Knee");
  auto back = add_condition("Back");
  // The command is given no time here, so the years 2000 and 2999 keep past and future clear of
  // the real clock.
  create("knee past", "2000-01-01T10:00:00.000Z", knee);
  create("back future", "2999-01-01T10:00:00.000Z", back);
  create("knee future", "2999-02-01T10:00:00.000Z", knee);
  create("unlinked", "2999-03-01T10:00:00.000Z");

  auto titles = [&](const Json& args) {
    Titles out;
    for (const auto& a : app.ok("list_appointments", args)) out.push_back(a["title"]);
    return out;
  };
  EXPECT_EQ(titles({{"relatedConditionId", knee}}), (Titles{"knee past", "knee future"}));
  EXPECT_EQ(titles({{"relatedConditionId", knee}, {"upcoming", true}}), (Titles{"knee future"}));
  // A null condition means no filter, not "appointments without a condition": the linked "knee
  // past" is still returned.
  EXPECT_EQ(titles({{"relatedConditionId", nullptr}, {"upcoming", false}}), (Titles{"knee past"}));
  EXPECT_EQ(titles({{"upcoming", nullptr}}).size(), 4u);
}

TEST_F(Appointments, UpdatePatchSemantics) {
  auto knee = add_condition("Knee");
  const Json full = {{"title", "Exam"}, {"apptType", "C&P"}, {"location", "VAMC"},
                     {"scheduledAt", "2025-03-04T15:30:00.000Z"}, {"notesBefore", "ask"}, {"notesAfter", "done"},
                     {"relatedConditionId", knee}};
  struct Case {
    const char* what;
    Json patch;
    Json expect;
  };
  // A member left out of the patch keeps its value. Null clears a member that may be empty but is
  // ignored for title and scheduledAt, which must have a value.
  const Case cases[] = {
      {"empty", Json::object(), Json::object()},
      {"required null", {{"title", nullptr}, {"scheduledAt", nullptr}}, Json::object()},
      {"notesAfter cleared", {{"notesAfter", nullptr}}, {{"notesAfter", nullptr}}},
      {"nullables cleared",
       {{"apptType", nullptr}, {"location", nullptr}, {"notesBefore", nullptr}, {"relatedConditionId", nullptr}},
       {{"apptType", nullptr}, {"location", nullptr}, {"notesBefore", nullptr}, {"relatedConditionId", nullptr}}},
      {"values", {{"title", " Follow-up "}, {"scheduledAt", "2025-04-01"}, {"location", " Clinic "}},
       {{"title", "Follow-up"}, {"scheduledAt", "2025-04-01"}, {"location", " Clinic "}}},
  };
  for (const auto& c : cases) {
    Json before = app.ok("create_appointment", {{"new", full}});
    Json after = update(before["id"], c.patch);
    Json want = before;
    // The expected record is the old one with only the listed members replaced, so a change to any
    // other member also fails. Creating a new appointment for each case keeps one patch from
    // affecting the next.
    for (auto it = c.expect.begin(); it != c.expect.end(); ++it) want[it.key()] = it.value();
    EXPECT_EQ(after, want) << c.what;
  }
}

TEST_F(Appointments, RefusedUpdateChangesNothing) {
  auto id = create("Exam", "2025-03-04T15:30:00.000Z");
  EXPECT_EQ(err_text(app.err("update_appointment", {{"id", id}, {"patch", {{"title", "   "}, {"location", "X"}}}})),
            "validation: Title is required.");
  // A link to a missing condition fails in the database; the earlier members
  // of the same patch must not stay applied.
  auto fk = app.err("update_appointment", {{"id", id}, {"patch", {{"location", "X"}, {"relatedConditionId", 77}}}});
  EXPECT_EQ(fk.kind, ErrorKind::Database);
  // Covers both refusals above, since each patch also tried to set the location to "X".
  EXPECT_EQ(sql_value("SELECT ifnull(location, 'none') FROM appointments"), "none");
  // Even an empty patch, which would change nothing, fails when the appointment does not exist.
  EXPECT_EQ(err_text(app.err("update_appointment", {{"id", 99}, {"patch", Json::object()}})),
            "validation: Appointment not found.");
}

TEST_F(Appointments, DeleteTwiceFailsTheSecondTime) {
  auto id = create("Exam", "2025-03-04T15:30:00.000Z");
  EXPECT_TRUE(app.ok("delete_appointment", {{"id", id}}).is_null());
  EXPECT_EQ(err_text(app.err("delete_appointment", {{"id", id}})), "validation: Appointment not found.");
  // The first delete leaves one tombstone, and the refused second one must not add another.
  EXPECT_EQ(sql_value("SELECT count(*) FROM tombstones WHERE entity_type = 'appointment'"), "1");
}

}  // namespace
}  // namespace qb::test
