/*
 * Checks category names against the fixed list and converts a document's extra categories to and
 * from their stored JSON text. Writing is strict and fails on an unknown name, while reading is
 * lenient and falls back to the primary alone.
 */
#include "store/categories.hpp"

#include <algorithm>

#include "app/json.hpp"

namespace qb {

namespace {
bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The stored extras, or nothing when the text is not an array of strings:
// the column may have been written by an older or foreign client.
std::vector<std::string> parse_extras(const std::optional<std::string>& text) {
  if (!text) return {};
  Json j = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_array()) return {};
  std::vector<std::string> out;
  for (const auto& e : j) {
    // One element that is not a string discards the whole list, including names already collected.
    if (!e.is_string()) return {};
    out.push_back(e.get<std::string>());
  }
  return out;
}
}  // namespace

Status validate_category(std::string_view name) {
  if (std::find(kCategories.begin(), kCategories.end(), name) == kCategories.end()) {
    return AppError::validation("Unknown category: " + std::string(name));
  }
  return {};
}

Result<std::optional<std::string>> build_extra_categories(std::string_view primary,
                                                          const std::vector<std::string>& names) {
  for (const auto& name : names) QB_TRY(validate_category(name));
  Json extras = Json::array();
  // Walking the fixed list instead of the input gives both order and uniqueness. With primary
  // "Other" and names "Financial", "Other", "VA Decision Letters", "Financial", the result is ["VA
  // Decision Letters","Financial"].
  for (std::string_view category : kCategories) {
    if (category != primary && contains(names, category)) extras.push_back(category);
  }
  if (extras.empty()) return std::optional<std::string>();
  return std::optional<std::string>(extras.dump());
}

std::vector<std::string> document_categories(const std::string& primary,
                                             const std::optional<std::string>& extras_json) {
  // Seeding with the primary lets the one check below drop repeats of it as well as repeated
  // extras.
  std::vector<std::string> out{primary};
  for (auto& name : parse_extras(extras_json)) {
    if (!contains(out, name)) out.push_back(std::move(name));
  }
  return out;
}

}  // namespace qb
