/*
 * Checks the functions that turn an appointment into iCalendar text, from the smallest piece up to
 * the whole file. Date conversion and escaping are tested as tables of input and result, then
 * folding of long property lines, then complete calendars. The folding and calendar tests mostly
 * pass their text through crlf_lines, which checks the line endings and returns lines without
 * them, still carrying the leading space of a continuation. The last test compares a calendar with
 * a stored fixture that it can also rewrite.
 */
#include "reports/ics.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include "test_paths.hpp"

namespace qb {
namespace {

// Physical lines of an iCalendar text; fails the test on a bare CR or LF or a
// missing final CRLF.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text does not end with CRLF";
      break;
    }
    std::string line = text.substr(start, end - start);
    // The search stops at the first CRLF pair, so a lone CR or LF stays inside the line and is
    // caught here: "a\nb\r\n" yields the line "a\nb".
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare CR or LF in: " << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// Whether `s` is complete, well-formed UTF-8 (no sequence cut at either end).
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A
    // continuation byte such as 0x80 matches no pattern and gives 0, which exposes a line that
    // begins inside a character; the size check below exposes one that ends inside.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Expects i to be inside s and on the first byte of a character; a continuation byte would be
// counted as 4.
std::size_t utf8_len_at(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  return b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
}

// Leaves the optional members unset, so a test that wants one adds it itself.
Appointment minimal() {
  Appointment a;
  a.id = 12;
  a.title = "Exam";
  a.scheduled_at = "2025-03-04T09:05:00.000Z";
  return a;
}

// Digits before the T fill eight places and digits after it six, with zeros added on the right and
// the surplus dropped. "2025-3-4T9:5" has the digits 202534 and 95, which become 20253400 and
// 950000. Without a T the time is all zeros, and an offset such as +02:00 is dropped without
// shifting the hour.
TEST(IcsDateTime, KeepsTheFirstDigitsOfEachPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"2025-03-04T15:30:00.000Z", "20250304T153000Z"}, {"2025-03-04T09:05:00.000Z", "20250304T090500Z"},
      {"2025-03-04", "20250304T000000Z"},               {"20250304T153000Z", "20250304T153000Z"},
      {"2025-03-04 15:30", "20250304T000000Z"},          {"2025-3-4T9:5", "20253400T950000Z"},
      {"", "00000000T000000Z"},                          {"T12:34", "00000000T123400Z"},
      {"2025-03-04T15:30:45+02:00", "20250304T153045Z"}, {"x2025y03z04T1a5", "20250304T150000Z"},
  };
  for (const auto& [stored, want] : cases) EXPECT_EQ(ics_date_time(stored), want) << stored;
}

// Backslashes are doubled, so a typed backslash followed by n stays distinct from a real line
// break, which becomes a single backslash and n. Quotes and colons pass through unchanged.
TEST(IcsEscape, EscapesTextSpecialsAndDropsCarriageReturns) {
  const std::pair<const char*, const char*> cases[] = {
      {"Exam, knee; left", "Exam\\, knee\\; left"},
      {"C:\\path\\n", "C:\\\\path\\\\n"},
      {"line one\nline two", "line one\\nline two"},
      {"windows\r\nbreak\r", "windows\\nbreak"},
      {"caf\xC3\xA9 \"quoted\" :colon", "caf\xC3\xA9 \"quoted\" :colon"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(ics_escape(in), want) << in;
}

TEST(IcsProperty, ShortLinesAreWrittenWhole) {
  EXPECT_EQ(ics_property("DURATION", "PT1H"), "DURATION:PT1H\r\n");
  std::string exact = std::string(75 - 8, 'x');  // "SUMMARY:" + 67 = 75 octets
  EXPECT_EQ(ics_property("SUMMARY", exact), "SUMMARY:" + exact + "\r\n");
  // The 76th octet does not fit, so it moves to a new line behind a space.
  EXPECT_EQ(ics_property("SUMMARY", exact + "y"), "SUMMARY:" + exact + "\r\n y\r\n");
}

// "SUMMARY:" plus 200 letters is 208 octets. The first line takes 75, the second 73 behind its
// space, and the third the remaining 60 behind its own, 61 in all.
TEST(IcsProperty, LongAsciiFoldsAt75ThenAt74WithTheSpace) {
  std::string title;
  for (int i = 0; i < 200; ++i) title += static_cast<char>('a' + i % 26);
  auto lines = crlf_lines(ics_property("SUMMARY", title));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 75u);
  EXPECT_EQ(lines[1].size(), 74u);
  EXPECT_EQ(lines[2].size(), 1u + 208 - 75 - 73);
  EXPECT_EQ(lines[1][0], ' ');
  EXPECT_EQ(lines[2][0], ' ');
  EXPECT_EQ(lines[0] + lines[1].substr(1) + lines[2].substr(1), "SUMMARY:" + title);
}

// Multi-byte characters of every width, shifted by 0–4 ASCII octets so that
// a character straddles each fold point in turn: no line may exceed its limit
// or cut a character, and a line breaks only when the next character would
// not fit.
TEST(IcsProperty, FoldingNeverSplitsAUtf8Sequence) {
  const char* chars[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "a\xE2\x80\x94"};
  for (const char* ch : chars) {
    for (int shift = 0; shift < 5; ++shift) {
      std::string value(static_cast<std::size_t>(shift), '-');
      for (int i = 0; i < 80; ++i) value += ch;
      std::string logical = "DESCRIPTION:" + value;
      auto lines = crlf_lines(ics_property("DESCRIPTION", value));
      // Even the shortest case, 12 octets of name and colon plus 80 two-octet characters, makes
      // 172, more than the 75 + 73 that two lines hold.
      ASSERT_GT(lines.size(), 2u);
      std::string unfolded;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The limit of 74 includes the leading space, so it is compared with the whole line, while
        // the UTF-8 check and the rejoined text use the line without it.
        std::size_t limit = i == 0 ? 75 : 74;
        std::string content = i == 0 ? line : line.substr(1);
        SCOPED_TRACE(std::string(ch) + " shift " + std::to_string(shift) + " line " + std::to_string(i));
        if (i > 0) EXPECT_EQ(line[0], ' ');
        EXPECT_LE(line.size(), limit);
        EXPECT_TRUE(valid_utf8(content));
        unfolded += content;
        if (i + 1 < lines.size()) {
          // The octets rejoined so far are also the offset in the unfolded text where the next
          // line begins. With shift 1 and a three-octet character the first line stops at 12 + 1 +
          // 60 = 73, and 73 + 3 exceeds 75, so the early fold is right.
          std::size_t next = utf8_len_at(logical, unfolded.size());
          EXPECT_GT(line.size() + next, limit) << "folded before the line was full";
        }
      }
      EXPECT_EQ(unfolded, logical);
    }
  }
}

// Comparing the whole list fixes the order of the lines as well as their content. The time stamp
// is passed in, so the result does not depend on the clock.
TEST(AppointmentIcs, MinimalAppointmentHasTwelveLines) {
  auto lines = crlf_lines(appointment_ics(minimal(), "2025-02-01T08:00:09Z", "example.org"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Quillbrook//Appointments//EN",
                       "CALSCALE:GREGORIAN", "BEGIN:VEVENT", "UID:corvane-appt-12@example.org",
                       "DTSTAMP:20250201T080009Z", "DTSTART:20250304T090500Z", "DURATION:PT1H", "SUMMARY:Exam",
                       "END:VEVENT", "END:VCALENDAR"}));
}

TEST(AppointmentIcs, OptionalPropertiesAppearOnlyWithText) {
  Appointment a = minimal();
  a.title = "Exam, knee; left";
  a.location = "";
  a.appt_type = "C&P exam, orthopedic";
  a.notes_before = "Bring brace\r\nAsk about flare-ups";
  a.notes_after = "must not leak into the file";
  a.related_condition_id = 3;
  auto lines = crlf_lines(appointment_ics(a, "2025-02-01T08:00:09Z", "example.org"));
  // The twelve minimal lines plus CATEGORIES and DESCRIPTION. The empty location adds none, and a
  // line for notes_after or the linked condition would raise the count.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[9], "SUMMARY:Exam\\, knee\\; left");
  EXPECT_EQ(lines[10], "CATEGORIES:C&P exam\\, orthopedic");
  EXPECT_EQ(lines[11], "DESCRIPTION:Bring brace\\nAsk about flare-ups");

  a.location = "VAMC";
  a.appt_type.reset();
  a.notes_before = "";
  lines = crlf_lines(appointment_ics(a, "2025-02-01T08:00:09Z", "example.org"));
  // An unset type and empty notes are both left out, so only LOCATION joins the twelve.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[10], "LOCATION:VAMC");
}

// The interface's interoperability test parses this file with an independent
// iCalendar reader; the builder must keep producing it byte for byte.
// QB_WRITE_FIXTURES=1 rewrites it after a deliberate change.
TEST(AppointmentIcs, MatchesTheCommittedInteropFixture) {
  Appointment a;
  a.id = 42;
  a.title = "C&P exam, left knee; bring DD-214 \\ buddy letters";
  a.location = "VA Medical Center, Building 2; Room 114";
  a.appt_type = "Compensation & Pension, orthopedic";
  a.scheduled_at = "2025-03-04T15:30:00.000Z";
  a.notes_before =
      "Bring: knee brace, X-ray CD; list of flare-ups.\n"
      "Ask whether the caf\xC3\xA9 trip counts \xE2\x80\x94 na\xC3\xAFve questions \xE2\x9C\x93\xE2\x9C\x93\xE2\x9C\x93 "
      "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC and \xF0\x9F\x98\x80 too.";
  std::string text = appointment_ics(a, "2025-03-01T12:00:00Z", "quillbrook.app");

  const std::string path = std::string(QB_SOURCE_DIR) + "/web/src/bridge/__fixtures__/appointment.ics";
  // The variable only has to exist; its value is not read. The file is written before it is read
  // back, so in such a run the comparison below is against the text just written.
  if (std::getenv("QB_WRITE_FIXTURES")) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Binary mode keeps the CRLF endings from being translated on platforms that do so.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing fixture " << path;
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), text);

  // The fixture is only useful if a multi-byte character straddles a fold:
  // a line left short of its limit, continued by a non-ASCII character.
  auto lines = crlf_lines(text);
  bool straddled = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // A leading space marks a continuation line, whose limit is 74; the first line of a property
    // may have 75.
    std::size_t limit = lines[i - 1][0] == ' ' ? 74 : 75;
    bool continued = lines[i].size() > 1 && lines[i][0] == ' ';
    if (continued && lines[i - 1].size() < limit && static_cast<unsigned char>(lines[i][1]) >= 0x80) straddled = true;
  }
  EXPECT_TRUE(straddled);
}

}  // namespace
}  // namespace qb
