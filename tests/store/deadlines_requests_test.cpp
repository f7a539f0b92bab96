/*
 * Runs the deadline and record-request commands through the test app, covering creation,
 * validation order, listing order, status changes and deletion. Each of the two fixtures wraps its
 * create command and reduces its list command to a vector of titles or subjects, so that ordering
 * can be compared directly. Ids are often written as literals: rows are numbered from 1 in
 * creation order, so the order of the create calls matters to the later steps. Unlike conditions,
 * both kinds of record report a missing id as an error on delete.
 */
#include <gtest/gtest.h>

#include <regex>

#include "store/vault_test_base.hpp"

namespace qb::test {
namespace {

class Deadlines : public VaultTest {
 protected:
  Json create(const Json& fields) { return app.ok("create_deadline", {{"new", fields}}); }
  // Keeps the order in which the command returned the rows, which is what the ordering test
  // compares.
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const auto& d : app.ok("list_deadlines")) out.push_back(d["title"]);
    return out;
  }
};

TEST_F(Deadlines, CreateStoresTheRowAndDefaultsTheKind) {
  auto cond = add_condition("Knee");
  // Of the padded texts only the title is trimmed; due date and source are stored with their
  // spaces, as the expected object below shows.
  Json d = create({{"title", "  Notice of disagreement "}, {"dueDate", " 2025-03-01 "}, {"source", " VA letter "},
                   {"relatedConditionId", cond}});
  EXPECT_EQ(keys(d), (std::vector<std::string>{"id", "title", "dueDate", "source", "relatedConditionId", "done",
                                               "createdAt", "kind"}));
  // The creation time differs on every run, so its shape is checked here and the member is then
  // removed before the exact comparison.
  EXPECT_TRUE(std::regex_match(d["createdAt"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
  d.erase("createdAt");
  EXPECT_EQ(d, Json::parse(R"({"id":1,"title":"Notice of disagreement","dueDate":" 2025-03-01 ",
      "source":" VA letter ","relatedConditionId":1,"done":false,"kind":"filed"})"));
  // The due date "d" is accepted, so creation demands a non-blank date but no particular format.
  EXPECT_EQ(create({{"title", "t"}, {"dueDate", "d"}, {"kind", "due"}})["kind"], "due");
  // An explicit null kind gets the same default as an absent one.
  EXPECT_EQ(create({{"title", "t"}, {"dueDate", "d"}, {"kind", nullptr}})["kind"], "filed");
}

TEST_F(Deadlines, CreateChecksTitleThenDateThenKind) {
  struct Case {
    Json fields;
    const char* message;
  };
  // Each row repairs one more field than the row before, so the reported message shows which check
  // runs first. An empty kind is refused, unlike a null or absent one.
  const Case cases[] = {
      {{{"title", "   "}, {"dueDate", ""}, {"kind", "x"}}, "A short name for the deadline is required."},
      {{{"title", "NOD"}, {"dueDate", "  "}, {"kind", "x"}}, "The date is required."},
      {{{"title", "NOD"}, {"dueDate", "2025-01-01"}, {"kind", "Due"}}, "Entry kind must be 'filed' or 'due'."},
      {{{"title", "NOD"}, {"dueDate", "2025-01-01"}, {"kind", ""}}, "Entry kind must be 'filed' or 'due'."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(err_text(app.err("create_deadline", {{"new", c.fields}})), std::string("validation: ") + c.message);
  }
  // A missing field fails while the arguments are decoded, before the command's own checks, and so
  // has a different message form without the validation prefix.
  EXPECT_EQ(app.rejection("create_deadline", {{"new", {{"title", "NOD"}}}}),
            "invalid args `new` for command `create_deadline`: missing field `dueDate`");
  EXPECT_EQ(sql_value("SELECT count(*) FROM deadlines"), "0");
}

TEST_F(Deadlines, ListPutsOpenItemsFirstThenByDateThenById) {
  // This row gets id 1 and the earliest date, so once done it can land last only if the done flag
  // outranks the date.
  create({{"title", "done yesterday"}, {"dueDate", "2024-12-31"}});
  create({{"title", "open next year"}, {"dueDate", "2026-01-01"}});
  create({{"title", "open soon b"}, {"dueDate", "2025-01-02"}});
  create({{"title", "open soon a"}, {"dueDate", "2025-01-02"}});
  create({{"title", "open first"}, {"dueDate", "2025-01-01"}});
  app.ok("set_deadline_done", {{"id", 1}, {"done", true}});
  // The two items due on 2025-01-02 have ids 3 and 4. "open soon b" comes first by id, although
  // its title sorts after "open soon a".
  EXPECT_EQ(titles(), (std::vector<std::string>{"open first", "open soon b", "open soon a", "open next year",
                                                "done yesterday"}));
  // Reopening puts the item back under the date rule, and 2024-12-31 is the earliest date of the
  // five.
  app.ok("set_deadline_done", {{"id", 1}, {"done", false}});
  EXPECT_EQ(titles().front(), "done yesterday");
}

TEST_F(Deadlines, MissingIdsAreReported) {
  create({{"title", "t"}, {"dueDate", "d"}});
  EXPECT_TRUE(app.ok("delete_deadline", {{"id", 1}}).is_null());
  EXPECT_EQ(err_text(app.err("delete_deadline", {{"id", 1}})), "validation: Deadline not found.");
  EXPECT_EQ(err_text(app.err("set_deadline_done", {{"id", 1}, {"done", true}})), "validation: Deadline not found.");
  // One successful delete and one failed one leave a single tombstone.
  EXPECT_EQ(sql_value("SELECT count(*) FROM tombstones WHERE entity_type = 'deadline'"), "1");
}

class RecordRequests : public VaultTest {
 protected:
  Json create(const std::string& what, const std::string& requested_on) {
    return app.ok("create_record_request",
                  {{"new", {{"what", what}, {"source", "Clinic"}, {"requestedOn", requested_on}}}});
  }
  std::vector<std::string> order() {
    std::vector<std::string> out;
    for (const auto& r : app.ok("list_record_requests")) out.push_back(r["what"]);
    return out;
  }
  // Looks the request up in the list reply and returns a null Json when no row has the id.
  Json get(std::int64_t id) {
    for (const auto& r : app.ok("list_record_requests"))
      if (r["id"] == id) return r;
    return nullptr;
  }
};

TEST_F(RecordRequests, CreateTrimsAndStartsWaiting) {
  // Here the date is trimmed as well, unlike a deadline's due date, and a blank reference becomes
  // null instead of an empty string.
  Json r = app.ok("create_record_request", {{"new", {{"what", " STRs "}, {"source", " NPRC "},
                                                      {"requestedOn", " 2024-03-01 "}, {"reference", "   "},
                                                      {"notes", " sent by fax "}}}});
  EXPECT_EQ(keys(r), (std::vector<std::string>{"id", "what", "source", "requestedOn", "reference", "status",
                                               "receivedOn", "notes", "createdAt"}));
  r.erase("createdAt");
  EXPECT_EQ(r, Json::parse(R"({"id":1,"what":"STRs","source":"NPRC","requestedOn":"2024-03-01","reference":null,
      "status":"waiting","receivedOn":null,"notes":"sent by fax"})"));
}

TEST_F(RecordRequests, CreateChecksWhatThenSourceThenDate) {
  struct Case {
    Json fields;
    const char* message;
  };
  // Every row leaves the later fields blank too, so the message proves the order of the checks.
  const Case cases[] = {
      {{{"what", " "}, {"source", " "}, {"requestedOn", ""}}, "Say what you asked for."},
      {{{"what", "STRs"}, {"source", " "}, {"requestedOn", ""}}, "Say who you asked."},
      {{{"what", "STRs"}, {"source", "NPRC"}, {"requestedOn", "\t"}}, "A request needs the date you sent it."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(err_text(app.err("create_record_request", {{"new", c.fields}})), std::string("validation: ") + c.message);
  }
}

TEST_F(RecordRequests, StatusDecidesWhetherTheReceivedDateIsKept) {
  auto id = create("STRs", "2024-01-01")["id"].get<std::int64_t>();
  struct Case {
    Json status;
    Json received_on;
    Json stored;  // receivedOn afterwards; a string status error otherwise
    const char* error;
  };
  // Received and partial keep the date given with the call, while denied and waiting discard it.
  // Status names are case-sensitive, so "Received" is refused like any unknown word.
  const Case cases[] = {
      {"received", "2024-02-01", "2024-02-01", nullptr}, {"denied", "2024-02-02", nullptr, nullptr},
      {"partial", "2024-02-03", "2024-02-03", nullptr},  {"waiting", "2024-02-04", nullptr, nullptr},
      {"received", nullptr, nullptr, nullptr},           {"Received", "2024-02-05", nullptr, "Unknown request status."},
      {"lost", nullptr, nullptr, "Unknown request status."},
  };
  for (const auto& c : cases) {
    // Resets the row before every case to a known status and a marker date. For received with a
    // null date, the expected null then proves that the old date was overwritten, not kept.
    app.ok("set_record_request_status", {{"id", id}, {"status", "partial"}, {"receivedOn", "sentinel"}});
    Json args = {{"id", id}, {"status", c.status}, {"receivedOn", c.received_on}};
    if (c.error) {
      EXPECT_EQ(err_text(app.err("set_record_request_status", args)), std::string("validation: ") + c.error);
      // The refused status must leave the row as the reset left it.
      EXPECT_EQ(get(id)["status"], "partial");
    } else {
      EXPECT_TRUE(app.ok("set_record_request_status", args).is_null());
      EXPECT_EQ(get(id)["status"], c.status);
      EXPECT_EQ(get(id)["receivedOn"], c.stored) << args.dump();
    }
  }
  // The status is valid here, so the missing id is the sole reason for the refusal.
  EXPECT_EQ(err_text(app.err("set_record_request_status", {{"id", 99}, {"status", "denied"}})),
            "validation: Request not found.");
}

TEST_F(RecordRequests, WaitingRequestsComeFirstOldestFirst) {
  // Creation order fixes the ids used below: 1 is "old received" and 4 is "denied".
  create("old received", "2023-01-01");
  create("newer waiting", "2024-06-01");
  create("older waiting", "2024-01-01");
  create("denied", "2022-01-01");
  app.ok("set_record_request_status", {{"id", 1}, {"status", "received"}, {"receivedOn", "2023-02-01"}});
  app.ok("set_record_request_status", {{"id", 4}, {"status", "denied"}});
  // The denied request is the oldest of the four but still follows both waiting ones, so status is
  // compared before date.
  EXPECT_EQ(order(), (std::vector<std::string>{"older waiting", "newer waiting", "denied", "old received"}));

  // Moving back to waiting discards the date passed along with it, and the 2023 request date makes
  // this the oldest waiting request.
  app.ok("set_record_request_status", {{"id", 1}, {"status", "waiting"}, {"receivedOn", "2023-02-01"}});
  EXPECT_EQ(order().front(), "old received");
  EXPECT_TRUE(get(1)["receivedOn"].is_null());
}

TEST_F(RecordRequests, DeleteTwiceFailsTheSecondTime) {
  create("STRs", "2024-01-01");
  EXPECT_TRUE(app.ok("delete_record_request", {{"id", 1}}).is_null());
  EXPECT_EQ(err_text(app.err("delete_record_request", {{"id", 1}})), "validation: Request not found.");
  // The failed second delete adds no further tombstone.
  EXPECT_EQ(sql_value("SELECT count(*) FROM tombstones WHERE entity_type = 'record_request'"), "1");
}

}  // namespace
}  // namespace qb::test
