/*
 * Exports an appointment through the command table and compares the file on disk with the whole
 * expected calendar text. Both tests create their appointment first, because the export finds it
 * by the returned id. One covers a successful export over an existing file, the other an unknown
 * id and a destination that cannot be written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "store/vault_test_base.hpp"
#include "support/files.hpp"

namespace qb::test {
namespace {

class ExportIcs : public VaultTest {
 protected:
  std::int64_t create(const Json& fields) {
    return app.ok("create_appointment", {{"new", fields}})["id"].get<std::int64_t>();
  }
};

TEST_F(ExportIcs, WritesTheCalendarFileWhole) {
  auto id = create({{"title", "Exam, knee; left"}, {"location", "VAMC"}, {"scheduledAt", "2025-03-04T09:05:00.000Z"},
                    {"notesBefore", "Bring brace\nAsk about flare-ups"}, {"notesAfter", "private"}});
  auto dest = app.home() / "Exam_ knee_ left.ics";
  { std::ofstream(dest) << std::string(5000, 'o'); }  // an older, longer file is replaced, not patched

  EXPECT_TRUE(app.ok("export_appointment_ics", {{"id", id}, {"destPath", dest.string()}}).is_null());
  std::string text = read_file(dest);
  // The stamp depends on when the test runs, so it is taken from the output and spliced into the
  // expected text. The match includes the CRLF, hence the two characters cut off.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("DTSTAMP:\\d{8}T\\d{6}Z\r\n")));
  std::string dtstamp = m.str().substr(0, m.str().size() - 2);
  // The notesAfter text "private" has no place here, so its appearance in the file would fail the
  // comparison.
  EXPECT_EQ(text, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillbrook//Appointments//EN\r\n"
                  "CALSCALE:GREGORIAN\r\nBEGIN:VEVENT\r\nUID:corvane-appt-1@" QB_MAKER_DOMAIN "\r\n" +
                      dtstamp +
                      "\r\nDTSTART:20250304T090500Z\r\nDURATION:PT1H\r\nSUMMARY:Exam\\, knee\\; left\r\n"
                      "LOCATION:VAMC\r\nDESCRIPTION:Bring brace\\nAsk about flare-ups\r\nEND:VEVENT\r\n"
                      "END:VCALENDAR\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(app.home())) {
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
  }
}

TEST_F(ExportIcs, FailuresWriteNothing) {
  auto id = create({{"title", "Exam"}, {"scheduledAt", "2025-03-04T09:05:00.000Z"}});
  auto dest = app.home() / "missing.ics";
  // Only one appointment exists, so id + 1 names none.
  EXPECT_EQ(err_text(app.err("export_appointment_ics", {{"id", id + 1}, {"destPath", dest.string()}})),
            "validation: Appointment not found.");
  EXPECT_FALSE(std::filesystem::exists(dest));

  // A plain file used as a folder makes the open fail even for root, which permissions might not
  // stop.
  auto blocker = app.home() / "plain-file";
  { std::ofstream(blocker) << "x"; }
  EXPECT_EQ(err_text(app.err("export_appointment_ics", {{"id", id}, {"destPath", (blocker / "a.ics").string()}})),
            "io: Couldn't write .ics file: Not a directory");

  // The lock was released for the write; the vault still answers.
  EXPECT_EQ(app.ok("list_appointments").size(), 1u);
}

}  // namespace
}  // namespace qb::test
