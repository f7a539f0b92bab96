// The pure rules behind documents: categories, tag names, search patterns and
// the listing statement.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/categories.hpp"
#include "store/document_listing.hpp"
#include "store/document_search.hpp"
#include "store/tag_names.hpp"

namespace qb {
namespace {

using Strings = std::vector<std::string>;

// One call of build_extra_categories with its expected outcome. An empty error means success, and
// only then is the stored text compared.
struct ExtrasCase {
  std::string primary;
  Strings names;
  std::optional<std::string> stored;  // expected stored text
  std::string error;                  // expected refusal, when not empty
};

TEST(Categories, BuildExtraCategoriesStoresCanonicalOrderWithoutPrimaryOrRepeats) {
  // In the first row the primary Financial is dropped, the repeated Other collapses to one, and
  // the rest is put in canonical order whatever the input order. When nothing remains the result
  // is no value, not an empty JSON array. With two unknown names the first is reported, and names
  // are neither trimmed nor matched without regard to case.
  const ExtrasCase cases[] = {
      {"Financial", {"Other", "Financial", "VA Medical Records", "Other"}, R"(["VA Medical Records","Other"])", ""},
      {"Other", {}, std::nullopt, ""},
      {"Other", {"Other", "Other"}, std::nullopt, ""},
      {"Other", {"Buddy/Lay Statements", "DD-214 / Separation Docs"},
       R"(["DD-214 / Separation Docs","Buddy/Lay Statements"])", ""},
      {"Financial", {"financial"}, std::nullopt, "Unknown category: financial"},
      {"Financial", {"Other", "Nope", "Bad"}, std::nullopt, "Unknown category: Nope"},
      {"Financial", {" Other"}, std::nullopt, "Unknown category:  Other"},
  };
  for (const auto& c : cases) {
    auto r = build_extra_categories(c.primary, c.names);
    if (!c.error.empty()) {
      // Stops the test at an unexpected success, since reading the error below makes sense only
      // for a failed result.
      ASSERT_FALSE(r.ok()) << c.error;
      EXPECT_EQ(r.error(), AppError::validation(c.error));
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value(), c.stored);
  }
}

TEST(Categories, ValidateCategoryIsExactByteForByte) {
  for (auto name : kCategories) EXPECT_TRUE(validate_category(name).ok()) << name;
  // The element type is spelled out because the expected message joins a literal with it; two
  // plain character pointers could not be added.
  for (std::string bad : {"other", "Other ", "", "VA  Medical Records"}) {
    auto s = validate_category(bad);
    ASSERT_FALSE(s.ok()) << bad;
    EXPECT_EQ(s.error().message, "Unknown category: " + bad);
  }
}

TEST(Categories, DocumentCategoriesToleratesWhateverIsStored) {
  // The primary comes first, followed by the stored extras without repeats. Text that is not a
  // JSON array of strings counts as no extras at all: the number in ["Other",1] discards Other
  // too.
  const std::pair<std::optional<std::string>, Strings> cases[] = {
      {std::nullopt, {"Financial"}},
      {R"(["Other","VA Medical Records"])", {"Financial", "Other", "VA Medical Records"}},
      {R"(["Financial","Other"])", {"Financial", "Other"}},
      {R"(["Other","Other"])", {"Financial", "Other"}},
      {"not json", {"Financial"}},
      {R"(["Other",1])", {"Financial"}},
      {R"({"a":"Other"})", {"Financial"}},
      {"", {"Financial"}},
  };
  for (const auto& [stored, expected] : cases) {
    EXPECT_EQ(document_categories("Financial", stored), expected) << stored.value_or("NULL");
  }
}

TEST(TagNames, NormaliseTrimsSortsAndKeepsFirstSpelling) {
  // Names are trimmed, blanks dropped, and names equal in lower case merged into the first
  // spelling. In the first row b and B become b, a and A become a, and the result is sorted to a,
  // b. Trimming covers Unicode spaces such as U+00A0 and U+2003.
  const std::pair<Strings, Strings> cases[] = {
      {{"b", "  B  ", "a", "", "A"}, {"a", "b"}},
      {{"Zed", "alpha"}, {"alpha", "Zed"}},
      {{"B", "b", "a"}, {"a", "B"}},
      {{" ", "\t\n", "\u00A0"}, {}},
      {{"\u00A0knee\u2003"}, {"knee"}},
      // Beyond ASCII: full lower case, then byte order ("e" sorts before "é").
      {{"\u00C9COLE", "\u00E9cole", "eleve"}, {"eleve", "\u00C9COLE"}},
      {{"\u1E9E", "\u00DF"}, {"\u1E9E"}},
      {{"\u03A3", "\u03C3"}, {"\u03A3"}},
      // Lower case is not case folding: "ß" and "ss" stay two tags.
      {{"stra\u00DFe", "STRASSE"}, {"STRASSE", "stra\u00DFe"}},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(normalise_tags(input), expected) << testing::PrintToString(input);
  }
}

TEST(DocumentSearch, LikeEscapeMakesUserTextLiteral) {
  // The backslash is itself the escape character, so it must be doubled along with escaping
  // percent and underscore. Mind the C++ literals: "50\\%" is the four characters 50\%.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},       {"50%", "50\\%"},         {"a_b", "a\\_b"},
      {"back\\slash", "back\\\\slash"}, {"\\%_", "\\\\\\%\\_"}, {"", ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(like_escape(text), escaped) << text;
  // Escaping happens before the wrapping, so the outer percent signs stay wildcards and the typed
  // one does not.
  EXPECT_EQ(contains_pattern("5%"), "%5\\%%");
}

TEST(DocumentSearch, DatePatterns) {
  // A recognised date yields two patterns: the typed text in lower case, and the stored year-first
  // form. For example 3/14/2021 is read month first and gives 2021-03-14. Months outside 1 to 12,
  // days outside 1 to 31 and years like 999 keep just the typed pattern. A month name alone gives
  // one pattern on the month part, but "may" alone gives none and needs a year beside it.
  const std::pair<std::string, Strings> cases[] = {
      // Month names: whole, four letters or more, or three letters.
      {"mar", {"%-03-%"}},
      {"MARCH", {"%-03-%"}},
      {"janu", {"%-01-%"}},
      {"sept", {"%-09-%"}},
      {"ju", {}},
      {"jan.", {}},
      {"may", {}},
      {"May", {}},
      {"may 2021", {"%may 2021%", "%2021-05%"}},
      {"march 2021", {"%march 2021%", "%2021-03%"}},
      {"Dec 1999", {"%dec 1999%", "%1999-12%"}},
      {"march 999", {"%march 999%"}},
      {"march 02021", {"%march 02021%"}},
      {"march +2021", {"%march +2021%"}},
      {"march 2021 x", {"%march 2021 x%"}},
      {"march x", {}},
      // Numeric dates, as typed and in stored form.
      {"12-2020", {"%12-2020%", "%2020-12%"}},
      {"3/2021", {"%3/2021%", "%2021-03%"}},
      {"+3/2021", {"%+3/2021%", "%2021-03%"}},
      {"3/14/2021", {"%3/14/2021%", "%2021-03-14%"}},
      {"12-31-1999", {"%12-31-1999%", "%1999-12-31%"}},
      {"13/2021", {"%13/2021%"}},
      {"0/2021", {"%0/2021%"}},
      {"3/32/2021", {"%3/32/2021%"}},
      {"3/0/2021", {"%3/0/2021%"}},
      {"3/999", {"%3/999%"}},
      {"3//2021", {"%3//2021%"}},
      {"3/14/2021/1", {"%3/14/2021/1%"}},
      {"2021", {"%2021%"}},
      {"21", {}},
      {"a-b", {}},
      {"x 3/14/2021", {"%x 3/14/2021%"}},
      // Typed text is escaped like any search text.
      {"1_2-3", {"%1\\_2-3%"}},
      {"100%", {"%100\\%%"}},
  };
  for (const auto& [search, expected] : cases) EXPECT_EQ(date_patterns(search), expected) << search;
}

TEST(DocumentListing, UserValuesAreBoundNeverSpliced) {
  // Holds a quote, a statement end and a double quote, but no question mark, so the placeholder
  // count below is not disturbed by the value itself.
  const std::string evil = "x'); DROP TABLE documents; --\"";
  DocumentFilter f;
  f.category = evil;
  f.tag = evil;
  f.search = evil;
  f.related_condition_id = 7;
  f.sort = evil;
  f.limit = 3;
  ListQuery q = build_list_query(f);
  EXPECT_EQ(q.sql.find("DROP"), std::string::npos) << q.sql;
  // Every placeholder needs exactly one bound value; a mismatch would shift the later parameters.
  EXPECT_EQ(static_cast<size_t>(std::count(q.sql.begin(), q.sql.end(), '?')), q.params.size());
  // The sort text adds no parameter, and the check for DROP shows that it does not reach the
  // statement either.
  ASSERT_EQ(q.params.size(), 9u);  // category ×2, tag, condition, search ×4, limit
  EXPECT_EQ(q.params[0], SqlParam(evil));
  // The second category value is the name in double quotes, the form a name takes inside the
  // stored extras array.
  EXPECT_EQ(q.params[1], SqlParam("\"" + evil + "\""));
  EXPECT_EQ(q.params[2], SqlParam(evil));
  EXPECT_EQ(q.params[3], SqlParam(std::int64_t{7}));
  EXPECT_EQ(q.params[4], SqlParam("%" + like_escape(evil) + "%"));
  // The four search values fill indexes 4 to 7, which puts the limit at index 8.
  EXPECT_EQ(q.params[8], SqlParam(std::int64_t{3}));
}

TEST(DocumentListing, EmptyFilterHasNoParametersAndZeroLimitIsIgnored) {
  DocumentFilter f;
  f.limit = 0;
  // A search of nothing but blanks counts as no search, so it adds neither a condition nor a
  // parameter.
  f.search = "  \t ";
  ListQuery q = build_list_query(f);
  EXPECT_TRUE(q.params.empty()) << q.sql;
  EXPECT_EQ(q.sql.find("LIMIT"), std::string::npos);
}

}  // namespace
}  // namespace qb
