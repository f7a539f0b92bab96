// Every record, tracker and calendar command refuses to run while the vault
// is locked, with well-formed arguments, before touching anything.
#include <gtest/gtest.h>

#include "support/test_app.hpp"

namespace qb::test {
namespace {

// No setup or unlock command runs first, so the app is still in its starting state, and the test
// relies on that state answering Locked.
TEST(RecordsWhileLocked, EveryCommandAnswersLocked) {
  TestApp app;
  // The ids name rows that cannot exist and several dates are just "d", so a command that looked
  // up a row or checked a date before the lock would return some other error and fail here.
  const std::pair<const char*, Json> calls[] = {
      {"list_conditions", Json::object()},
      {"create_condition", {{"name", "Knee"}, {"isServiceConnected", true}}},
      {"update_condition", {{"id", 1}}},
      {"set_condition_rating", {{"id", 1}}},
      {"delete_condition", {{"id", 1}}},
      {"create_symptom_entry", {{"new", {{"entryDate", "d"}, {"description", "x"}}}}},
      {"list_symptom_entries", {{"filter", Json::object()}}},
      {"update_symptom_entry", {{"id", 1}, {"patch", Json::object()}}},
      {"delete_symptom_entry", {{"id", 1}}},
      {"create_deadline", {{"new", {{"title", "t"}, {"dueDate", "d"}}}}},
      {"list_deadlines", Json::object()},
      {"set_deadline_done", {{"id", 1}, {"done", true}}},
      {"delete_deadline", {{"id", 1}}},
      {"create_record_request", {{"new", {{"what", "w"}, {"source", "s"}, {"requestedOn", "d"}}}}},
      {"list_record_requests", Json::object()},
      {"set_record_request_status", {{"id", 1}, {"status", "waiting"}}},
      {"delete_record_request", {{"id", 1}}},
      {"create_appointment", {{"new", {{"title", "t"}, {"scheduledAt", "d"}}}}},
      {"list_appointments", Json::object()},
      {"update_appointment", {{"id", 1}, {"patch", Json::object()}}},
      {"delete_appointment", {{"id", 1}}},
      {"get_claim_tracker", Json::object()},
      {"set_claim_tracker", {{"json", "{}"}}},
      {"get_symptom_tracker", Json::object()},
      {"set_symptom_tracker", {{"json", "{}"}}},
      {"get_service_periods", Json::object()},
      {"set_service_periods", {{"json", "[]"}}},
      {"export_appointment_ics", {{"id", 1}, {"destPath", (app.home() / "a.ics").string()}}},
  };
  for (const auto& [name, args] : calls) {
    // The commands share one app, so a call that opened the vault would make the later ones fail
    // too; streaming the name shows which command went wrong first.
    AppError e = app.err(name, args);
    EXPECT_EQ(e.kind, ErrorKind::Locked) << name;
    EXPECT_EQ(e.message, "The vault is locked.") << name;
  }
  // The export is the call given a destination path, so a refusal that came after opening the
  // output would leave this file behind.
  EXPECT_FALSE(std::filesystem::exists(app.home() / "a.ics"));
}

}  // namespace
}  // namespace qb::test
