#include "store/tag_names.hpp"

#include <algorithm>
#include <utility>

#include "app/text_util.hpp"
#include "app/unicode_lower.hpp"

namespace qb {

std::vector<std::string> normalise_tags(const std::vector<std::string>& names) {
  // (lower-case key, name as typed); the stable sort keeps the caller's order
  // among names with the same key, so the first spelling wins below.
  std::vector<std::pair<std::string, std::string>> keyed;
  for (const auto& raw : names) {
    std::string name = trim(raw);
    if (name.empty()) continue;
    std::string key = unicode_lower(name);
    keyed.emplace_back(std::move(key), std::move(name));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  const std::string* last_key = nullptr;
  for (auto& [key, name] : keyed) {
    if (last_key && *last_key == key) continue;
    last_key = &key;
    out.push_back(std::move(name));
  }
  return out;
}

}  // namespace qb
