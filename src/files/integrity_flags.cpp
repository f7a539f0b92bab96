// Incomplete-copy detection from the copy's own "page X of Y" footers.
#include <map>
#include <set>

#include "app/unicode_lower.hpp"
#include "files/page_text.hpp"

namespace qb {

namespace {

constexpr std::uint64_t kMinTotal = 2;
constexpr std::uint64_t kMaxTotal = 2000;

bool is_ascii_alnum(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// Maximal runs of ASCII letters and digits; everything else separates.
std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (char ch : text) {
    if (is_ascii_alnum(ch)) {
      current.push_back(ch);
    } else if (!current.empty()) {
      out.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// A whole number of digits only that fits in 64 bits.
std::optional<std::uint64_t> whole_number(const std::string& token) {
  if (token.empty() || token.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char ch : token) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Every total Y that `text` states in a "page X of Y" window.
std::set<std::uint64_t> stated_totals(const std::string& text) {
  const auto t = tokens(unicode_lower(text));
  std::set<std::uint64_t> totals;
  for (std::size_t i = 0; i + 3 < t.size(); ++i) {
    if (t[i] != "page" || t[i + 2] != "of" || !whole_number(t[i + 1])) continue;
    auto total = whole_number(t[i + 3]);
    if (total && *total >= kMinTotal && *total <= kMaxTotal) totals.insert(*total);
  }
  return totals;
}

struct DocumentPages {
  std::string title;
  std::int64_t present = 0;
  std::map<std::uint64_t, std::set<std::int64_t>> pages_stating;
};

}  // namespace

Json integrity_flags(const std::vector<PageText>& pages) {
  std::map<std::int64_t, DocumentPages> docs;
  for (const PageText& p : pages) {
    DocumentPages& d = docs[p.document_id];
    d.title = p.title;
    d.present = std::max(d.present, p.page);
    for (std::uint64_t total : stated_totals(p.text)) d.pages_stating[total].insert(p.page);
  }
  Json out = Json::array();
  for (const auto& [id, d] : docs) {
    // A total stated on one page only may be a quoted reference, not a footer.
    std::uint64_t stated = 0;
    for (const auto& [total, on_pages] : d.pages_stating)
      if (on_pages.size() >= 2) stated = std::max(stated, total);
    if (stated == 0 || stated < static_cast<std::uint64_t>(d.present) + 2) continue;
    Json flag = Json::object();
    flag["documentId"] = id;
    flag["title"] = d.title;
    flag["statedPages"] = stated;
    flag["presentPages"] = d.present;
    out.push_back(std::move(flag));
  }
  return out;
}

Result<Json> copy_integrity_flags(Db& db) {
  QB_ASSIGN(auto s, db.prepare(
                        "SELECT dx.document_id, d.title, dx.page, dx.text FROM document_text dx "
                        "JOIN documents d ON d.id = dx.document_id WHERE dx.page > 0 "
                        "ORDER BY dx.document_id, dx.page"));
  std::vector<PageText> pages;
  for (;;) {
    QB_ASSIGN(bool more, s.step());
    if (!more) break;
    pages.push_back({s.int64(0), s.text(1), s.int64(2), s.text(3)});
  }
  return integrity_flags(pages);
}

}  // namespace qb
