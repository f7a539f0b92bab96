// BAH lookups against the embedded DoD 2026 tables, and a full pass over the
// raw table files proving every ZIP resolves.
#include <gtest/gtest.h>

#include <sstream>

#include "app/text_util.hpp"
#include "benefits/bah_lookup.hpp"
#include "support/test_app.hpp"
#include "support/files.hpp"
#include "test_paths.hpp"

namespace qb {
namespace {

// BAH lookups are checked by two routes: the bah_lookup command for its arguments, reply and
// messages, and the table functions directly for amounts and parsing. A lookup turns the ZIP into
// an area code, takes that area's line from the table with or without dependants, and uses the
// grade's position to pick one of 27 amounts, held in cents. A small handmade table shows how
// damaged input is treated, and the last test walks the real ZIP file line by line.
Json lookup_args(const char* zip, const char* grade, bool with_dependents = true) {
  return {{"zip", zip}, {"grade", grade}, {"withDependents", with_dependents}};
}

TEST(BahLookup, KetchikanExample) {
  test::TestApp app;  // no vault needed
  Json got = app.ok("bah_lookup", lookup_args("99950", "E-1"));
  EXPECT_EQ(got.dump(), Json({{"mha", "AK400"},
                              {"mhaName", "KETCHIKAN, AK"},
                              {"grade", "E-1"},
                              {"withDependents", true},
                              {"monthlyCents", 264600},
                              {"effective", "January 1, 2026"}})
                            .dump());
}

TEST(BahLookup, PublishedAmountsByGradeAndBlock) {
  struct Row {
    const char* mha_zip;  // a ZIP of that area
    bool with;
    std::vector<std::int64_t> e1_to_e9;
  };
  // The amounts stand in the order of bah_grades(), whose first nine entries are E-1 to E-9, so
  // the index into a row is also the index of the grade.
  const Row rows[] = {
      {"99950", true, {264600, 264600, 264600, 264600, 286800, 288600, 302700, 321300, 344100}},
      {"99950", false, {198600, 198600, 198600, 198600, 215100, 216300, 238200, 268200, 273900}},
      {"00501", true, {412200, 412200, 412200, 412200, 442500, 477300, 487800, 499200, 518700}},
      {"00501", false, {318900, 318900, 318900, 318900, 360000, 385200, 413400, 450000, 459600}},
  };
  const BahTables& t = embedded_bah_tables();
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.e1_to_e9.size(); ++i) {
      auto r = bah_lookup(t, row.mha_zip, bah_grades()[i], row.with);
      ASSERT_TRUE(r.ok()) << r.error().message;
      EXPECT_EQ(r->monthly_cents, row.e1_to_e9[i]) << row.mha_zip << " " << bah_grades()[i] << " " << row.with;
    }
  }
  // The rest of the AK400 with-dependants line: W-1 … W-5, O-1E … O-3E, O-1 … O-10.
  const std::int64_t rest[] = {288900, 310200, 333600, 348000, 366000, 306000, 330000, 351000, 288000,
                               288300, 332700, 372000, 400200, 403500, 406500, 406500, 406500, 406500};
  // The nine E grades come first, so rest[0] belongs to index 9, W-1, and rest[17] to index 26,
  // O-10.
  for (size_t i = 0; i < std::size(rest); ++i) {
    EXPECT_EQ(bah_lookup(t, "99950", bah_grades()[9 + i], true)->monthly_cents, rest[i]) << bah_grades()[9 + i];
  }
}

TEST(BahLookup, ZipIsTrimmedThenMustBeFiveDigits) {
  test::TestApp app;
  EXPECT_EQ(app.ok("bah_lookup", lookup_args("  20500\t", "O-3", false))["mha"], "DC053");
  // Only the ends are trimmed, so an inner space is refused. The last entry starts with a
  // full-width digit two, which is three bytes in UTF-8 and not an ASCII digit; its literal is
  // split so that the hex escape does not swallow the digits after it.
  for (const char* zip : {"2050", "205000", "2050A", "", "20 500", "\xEF\xBC\x92" "0500"}) {
    AppError e = app.err("bah_lookup", lookup_args(zip, "E-5"));
    EXPECT_EQ(e.kind, ErrorKind::Validation);
    EXPECT_EQ(e.message, "Enter a 5-digit ZIP code.") << zip;
  }
  // Five digits but in no table: this gets a message of its own, apart from the one for a
  // malformed ZIP.
  EXPECT_EQ(app.err("bah_lookup", lookup_args("00000", "E-5")).message, "That ZIP code isn't in the DoD BAH tables.");
}

TEST(BahLookup, UnassignedZipNamesTheOfficialCalculatorWhateverTheGrade) {
  test::TestApp app;
  // The bogus grade gets the same answer as a real one, so the ZIP's area has to be checked before
  // the grade.
  for (const char* grade : {"E-5", "bogus"}) {
    EXPECT_EQ(app.err("bah_lookup", lookup_args("00601", grade)).message,
              "That ZIP isn't assigned to a BAH locality (some territories and overseas areas use different "
              "allowances). Check the official DoD calculator at " +
                  std::string(kDodAllowanceCalculatorHost) + ".");
  }
}

TEST(BahLookup, GradeMustMatchExactly) {
  test::TestApp app;
  // Unlike the ZIP, the grade is neither trimmed nor matched without regard to case.
  for (const char* grade : {"e-5", "E5", " E-5", "E-5 ", "O-11", ""}) {
    EXPECT_EQ(app.err("bah_lookup", lookup_args("99950", grade)).message, "Unknown pay grade.") << grade;
  }
}

TEST(BahTables, BlocksSplitAtTheFirstRepeatedAreaAndDamagedLinesAreDropped) {
  std::string amounts;
  // Builds 27 distinct amounts, from 1001.51 up to 1027.57, so a value read from the wrong column
  // would show.
  for (int i = 1; i <= 27; ++i) amounts += "," + std::to_string(1000 + i) + ".5" + std::to_string(i % 10);
  std::string damaged = "BB001" + amounts;
  damaged.replace(damaged.find("1003.53"), 7, "1003.5");  // one field off: the line must not shift
  // The second AA001 opens the block without dependants. The first block thus keeps AA001 alone,
  // its BB001 being damaged, and the second keeps AA001 and CC001, its BB001 having one amount too
  // many.
  const std::string rates = "AA001" + amounts + "\n" + damaged + "\n\nAA001" + amounts + "\n" + "BB001" + amounts +
                            ",1.00\n" + "CC001" + amounts + "\n";
  // Stray spaces and carriage returns must not end up in the codes. DD001 has a ZIP but no rates
  // line at all.
  const std::string zips = " 12345 AA001 \r\n23456 BB001\r\n34567 CC001\r\n45678 DD001\r\n";
  // The first name contains a comma, so the code and name have to be split at the semicolon.
  const std::string names = "AA001;ALPHA, ZZ\nBB001;BRAVO\n";
  BahTables t = parse_bah_tables(zips, names, rates);

  EXPECT_EQ(t.with_dependents.size(), 1u);  // BB001 damaged
  EXPECT_EQ(t.without_dependents.size(), 2u);  // AA001, CC001; BB001 has 28 amounts
  // The last amount, 1027.57, becomes 102757 cents.
  EXPECT_EQ(t.with_dependents.at("AA001")[26], 102757);
  auto r = bah_lookup(t, "12345", "O-10", false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->mha_name, "ALPHA, ZZ");
  EXPECT_EQ(r->monthly_cents, 102757);
  EXPECT_EQ(bah_lookup(t, "34567", "E-1", false)->mha_name, "CC001");  // no name: the code stands in
  // BB001 was dropped as damaged and DD001 was never listed; both give the same message.
  EXPECT_EQ(bah_lookup(t, "23456", "E-1", true).error().message, "No rates published for that area.");
  EXPECT_EQ(bah_lookup(t, "45678", "E-1", false).error().message, "No rates published for that area.");
}

TEST(BahTables, EveryZipOfTheDodTablesResolves) {
  const BahTables& t = embedded_bah_tables();
  std::istringstream zips(test::read_file(std::filesystem::path(QB_BAH_DIR) / "sorted_zipmha26.txt"));
  size_t lines = 0, unassigned = 0;
  for (std::string line; std::getline(zips, line);) {
    line = trim(line);
    if (line.empty()) continue;
    ++lines;
    // The first five characters are the ZIP, the sixth is the separator and the rest is the area
    // code.
    std::string zip = line.substr(0, 5), mha = line.substr(6);
    SCOPED_TRACE(line);
    // The map is keyed by number, so leading zeros vanish: \"00501\" is looked up as 501.
    auto area = t.zip_to_mha.find(std::stoul(zip));
    ASSERT_NE(area, t.zip_to_mha.end());
    ASSERT_EQ(area->second, mha);
    EXPECT_TRUE(t.mha_names.contains(mha));
    // The area of unassigned ZIPs has a name but no rates, so the rate checks are skipped. That is
    // also why there are 339 names below but 338 rate lines in each block.
    if (mha == "XX499") {
      ++unassigned;
      continue;
    }
    ASSERT_TRUE(t.with_dependents.contains(mha));
    ASSERT_TRUE(t.without_dependents.contains(mha));
    // Checks the first amount of one block and the last of the other.
    EXPECT_GT(t.with_dependents.at(mha)[0], 0);
    EXPECT_GT(t.without_dependents.at(mha)[26], 0);
  }
  EXPECT_EQ(lines, 40959u);
  EXPECT_GT(unassigned, 0u);
  // As many map entries as lines means that no ZIP occurs twice.
  EXPECT_EQ(t.zip_to_mha.size(), 40959u);
  EXPECT_EQ(t.mha_names.size(), 339u);
  EXPECT_EQ(t.with_dependents.size(), 338u);
  EXPECT_EQ(t.without_dependents.size(), 338u);
}

}  // namespace
}  // namespace qb
