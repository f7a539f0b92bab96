/*
 * Turns a typed search text into the forms it can match in stored data. One path escapes text for
 * LIKE and adds patterns for dates, rewriting month names and numeric dates into the year-first
 * stored form. The other reduces a form number to a key of bare letters and digits, which then
 * drives both a direct text match and an index query that only narrows the candidates. The
 * functions keep no state between calls.
 */
#include "store/document_search.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "app/unicode_lower.hpp"

namespace qb {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"january", "february", "march",     "april",
                                                       "may",     "june",     "july",      "august",
                                                       "september", "october", "november", "december"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The end of the text counts as a separator, so the last part is pushed by the same code. With
// keep_empty, "3//2021" gives "3", "" and "2021", and the empty part later makes numeric_pattern
// refuse it.
std::vector<std::string_view> split_if(std::string_view s, bool (*is_sep)(char), bool keep_empty) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && !is_sep(s[i])) continue;
    if (keep_empty || i > start) parts.push_back(s.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

// An unsigned decimal shorter than five characters ("+" allowed in front),
// which is all a month, day or year can be here.
std::optional<int> short_number(std::string_view t) {
  // The length limit counts the "+" too, so "+2021" is refused; it also keeps the value at 9999 or
  // less, so the sum below cannot overflow.
  if (t.empty() || t.size() >= 5) return std::nullopt;
  std::string_view digits = t.front() == '+' ? t.substr(1) : t;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// 1..12 when `token` names a month: the whole name, a prefix of four letters
// or more, or the three-letter abbreviation.
std::optional<int> month_of(std::string_view token) {
  for (size_t i = 0; i < kMonths.size(); ++i) {
    std::string_view m = kMonths[i];
    // The token must already be lower case. "sept" passes as a prefix and "sep" as an
    // abbreviation, while "ma" is too short to name a month.
    bool named = token == m || (token.size() >= 4 && m.starts_with(token)) ||
                 (token.size() == 3 && m.substr(0, 3) == token);
    if (named) return static_cast<int>(i + 1);
  }
  return std::nullopt;
}

std::string year_month(int year, int month) {
  char buf[24];
  // Each %% prints one literal %, the LIKE wildcard: 2021 and 3 give "%2021-03%".
  std::snprintf(buf, sizeof buf, "%%%04d-%02d%%", year, month);
  return buf;
}

bool looks_typed_date(std::string_view l) {
  bool digit = std::any_of(l.begin(), l.end(), is_digit);
  bool three_in_a_row = false;
  for (size_t run = 0, i = 0; i < l.size(); ++i) {
    run = is_digit(l[i]) ? run + 1 : 0;
    three_in_a_row = three_in_a_row || run >= 3;
  }
  bool separator = l.find_first_of("/-") != std::string_view::npos;
  return digit && (three_in_a_row || separator);
}

std::optional<std::string> month_pattern(int month, const std::vector<std::string_view>& tokens) {
  if (tokens.size() == 2) {
    auto year = short_number(tokens[1]);
    if (year && *year >= 1000) return year_month(*year, month);
  } else if (tokens.size() == 1 && month != 5) {
    char buf[16];
    // The hyphens on both sides tie the number to the month: "%-03-%" finds 2021-03-14 but not
    // 2021-04-03.
    std::snprintf(buf, sizeof buf, "%%-%02d-%%", month);
    return std::string(buf);
  }
  return std::nullopt;
}

bool is_date_separator(char c) { return c == '/' || c == '-'; }

std::optional<std::string> numeric_pattern(std::string_view token) {
  auto parts = split_if(token, is_date_separator, /*keep_empty=*/true);
  std::vector<int> n;
  for (auto p : parts) {
    auto v = short_number(p);
    if (!v) return std::nullopt;
    n.push_back(*v);
  }
  if (n.size() == 2 && n[1] >= 1000 && n[0] >= 1 && n[0] <= 12) return year_month(n[1], n[0]);
  // The order is month, day, year, so "3/14/2021" becomes "%2021-03-14%". A year-first
  // "2021-03-14" fails here because its last part is below 1000; date_patterns has already added
  // it as typed.
  if (n.size() == 3 && n[2] >= 1000 && n[0] >= 1 && n[0] <= 12 && n[1] >= 1 && n[1] <= 31) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%%%04d-%02d-%02d%%", n[2], n[0], n[1]);
    return std::string(buf);
  }
  return std::nullopt;
}

}  // namespace

std::string like_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The backslash is escaped as well, or a typed one would change the meaning of the character
    // after it. "50%" becomes "50\%".
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

std::string contains_pattern(std::string_view text) { return "%" + like_escape(text) + "%"; }

namespace {
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_form_separator(char c) { return c == '-' || c == ' '; }
}  // namespace

std::optional<std::string> form_number_key(std::string_view search) {
  std::string key;
  bool digit = false, letter = false, separated = false, after_separator = false;
  for (char c : search) {
    if (is_form_separator(c)) {
      // One separator, and only between two letters or digits.
      if (key.empty() || after_separator) return std::nullopt;
      separated = after_separator = true;
    } else if (is_digit(c) || is_ascii_letter(c)) {
      digit = digit || is_digit(c);
      letter = letter || is_ascii_letter(c);
      key += ascii_lower(c);
      after_separator = false;
    } else {
      return std::nullopt;
    }
  }
  // A trailing separator is refused here because the loop only sees a separator's left side.
  // "21-4138" passes without a letter thanks to its hyphen and gives "214138".
  if (after_separator || key.size() < 3 || !digit || !(letter || separated)) return std::nullopt;
  return key;
}

bool contains_form_number(std::string_view text, std::string_view key) {
  if (key.empty()) return true;
  text = text.substr(0, text.find('\0'));
  // A failed try restarts one character later: for key "dd214", "DDD-214" fails at the first D and
  // matches from the second. Word boundaries are not checked.
  for (size_t start = 0; start < text.size(); ++start) {
    if (ascii_lower(text[start]) != key[0]) continue;
    size_t at = start + 1;
    size_t k = 1;
    for (; k < key.size() && at < text.size(); ++k, ++at) {
      // Key characters are letters and digits, never separators: skipping
      // one separator is the only choice, so no backtracking is needed.
      if (is_form_separator(text[at]) && at + 1 < text.size() && ascii_lower(text[at + 1]) == key[k]) ++at;
      if (ascii_lower(text[at]) != key[k]) break;
    }
    if (k == key.size()) return true;
  }
  return false;
}

std::string form_number_trigrams(std::string_view key) {
  std::string query;
  // Each window of three key characters becomes one OR group, and the groups are joined by AND.
  // For "dd214" the first group is "dd2", "dd-", "dd ", "d-d" or "d d". Writing the test as i + 2
  // keeps a short key from wrapping the unsigned size; such a key gives an empty query.
  for (size_t i = 0; i + 2 < key.size(); ++i) {
    const char a = key[i], b = key[i + 1], c = key[i + 2];
    const std::string grams[] = {{a, b, c}, {a, b, '-'}, {a, b, ' '}, {a, '-', b}, {a, ' ', b}};
    query += query.empty() ? "(" : " AND (";
    for (size_t g = 0; g < std::size(grams); ++g) query += (g ? " OR \"" : "\"") + grams[g] + "\"";
    query += ")";
  }
  return query;
}

std::vector<std::string> date_patterns(std::string_view s) {
  // Lower-casing comes first because month_of compares with lower-case names. The tokens are views
  // into this string, so it must outlive them.
  std::string l = unicode_lower(s);
  std::vector<std::string> out;
  if (looks_typed_date(l)) out.push_back(contains_pattern(l));
  auto tokens = split_if(l, is_space, /*keep_empty=*/false);
  if (tokens.empty()) return out;
  if (auto month = month_of(tokens[0])) {
    if (auto p = month_pattern(*month, tokens)) out.push_back(std::move(*p));
  } else if (tokens.size() == 1) {
    if (auto p = numeric_pattern(tokens[0])) out.push_back(std::move(*p));
  }
  return out;
}

}  // namespace qb
