#include "benefits/bah_tables.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "app/embedded.hpp"

namespace qb {

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The tables are ASCII, so ASCII white space is all there is to trim.
std::string_view trim_view(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos) end = s.size();
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2646.00" -> 264600. Dollars with exactly two decimals; anything else is nullopt.
std::optional<std::int64_t> dollars_to_cents(std::string_view s) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 12 || s.size() - dot != 3) return std::nullopt;
  std::string_view whole = s.substr(0, dot), cents = s.substr(dot + 1);
  if (!all_digits(whole) || !all_digits(cents)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  return value * 100 + (cents[0] - '0') * 10 + (cents[1] - '0');
}

void parse_zips(std::string_view text, BahTables& t) {
  for (std::string_view line : split(text, '\n')) {
    line = trim_view(line);
    size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    if (auto zip = zip_value(line.substr(0, space))) t.zip_to_mha[*zip] = trim_view(line.substr(space + 1));
  }
}

void parse_names(std::string_view text, BahTables& t) {
  for (std::string_view line : split(text, '\n')) {
    size_t semi = line.find(';');
    if (semi == std::string_view::npos) continue;
    t.mha_names[trim_view(line.substr(0, semi))] = trim_view(line.substr(semi + 1));
  }
}

// A line's 27 amounts. A field that does not convert rejects the whole line:
// skipping it would slide the later amounts into the wrong grades.
std::optional<BahAmounts> parse_amounts(const std::vector<std::string_view>& fields) {
  if (fields.size() != kBahGradeCount + 1) return std::nullopt;
  BahAmounts amounts{};
  for (size_t i = 0; i < kBahGradeCount; ++i) {
    auto cents = dollars_to_cents(trim_view(fields[i + 1]));
    if (!cents) return std::nullopt;
    amounts[i] = *cents;
  }
  return amounts;
}

// The with-dependants block comes first; the without-dependants block starts
// at the first line whose area already had a line. Deciding on the raw code
// keeps a damaged line from shifting a block's amounts into the other one.
void parse_rates(std::string_view text, BahTables& t) {
  std::unordered_set<std::string_view> seen;
  bool second_block = false;
  for (std::string_view line : split(text, '\n')) {
    if (trim_view(line).empty()) continue;
    auto fields = split(line, ',');
    std::string_view mha = trim_view(fields[0]);
    if (!second_block && !seen.insert(mha).second) second_block = true;
    if (auto amounts = parse_amounts(fields)) (second_block ? t.without_dependents : t.with_dependents)[mha] = *amounts;
  }
}

std::string_view embedded_text(std::string_view name) {
  const EmbeddedFile* f = find_embedded(embedded_bah_files(), name);
  return f ? std::string_view(reinterpret_cast<const char*>(f->data), f->size) : std::string_view();
}

}  // namespace

const std::array<std::string_view, kBahGradeCount>& bah_grades() {
  static constexpr std::array<std::string_view, kBahGradeCount> grades = {
      "E-1", "E-2", "E-3", "E-4",  "E-5",  "E-6",  "E-7", "E-8", "E-9", "W-1", "W-2", "W-3", "W-4", "W-5",
      "O-1E", "O-2E", "O-3E", "O-1", "O-2", "O-3", "O-4", "O-5", "O-6", "O-7", "O-8", "O-9", "O-10",
  };
  return grades;
}

std::optional<std::size_t> bah_grade_column(std::string_view grade) {
  const auto& grades = bah_grades();
  auto it = std::find(grades.begin(), grades.end(), grade);
  if (it == grades.end()) return std::nullopt;
  return static_cast<std::size_t>(it - grades.begin());
}

std::optional<std::uint32_t> zip_value(std::string_view zip) {
  if (zip.size() != 5 || !all_digits(zip)) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : zip) v = v * 10 + static_cast<std::uint32_t>(c - '0');
  return v;
}

BahTables parse_bah_tables(std::string_view zips, std::string_view names, std::string_view rates) {
  BahTables t;
  parse_zips(zips, t);
  parse_names(names, t);
  parse_rates(rates, t);
  return t;
}

const BahTables& embedded_bah_tables() {
  // A function-local static: built once, and a second caller waits for the first.
  static const BahTables tables = parse_bah_tables(
      embedded_text("sorted_zipmha26.txt"), embedded_text("mhanames26.txt"), embedded_text("bah26-rates.txt"));
  return tables;
}

}  // namespace qb
