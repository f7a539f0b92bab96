// The fixed list of document categories and the rules for a document's
// additional categories. Pure functions over constant data; thread-safe.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_error.hpp"

namespace qb {

// The categories in canonical order: wherever several are stored, they are
// stored in this order.
inline constexpr std::array<std::string_view, 11> kCategories = {
    "DD-214 / Separation Docs", "Service Treatment Records", "VA Medical Records", "Private Medical Records",
    "Buddy/Lay Statements",     "Personal Statements",       "VA Decision Letters", "Claim Correspondence",
    "Nexus Letters / DBQs",     "Financial",                 "Other",
};

// Fails with "Unknown category: <name>" unless `name` is one of the list,
// byte for byte.
Status validate_category(std::string_view name);

// The stored form of the extra categories: the names of `names` other than
// `primary`, each once, in canonical order, as compact JSON array text; nullopt
// when none remain. Every name is checked first; the first unknown one fails.
Result<std::optional<std::string>> build_extra_categories(std::string_view primary,
                                                          const std::vector<std::string>& names);

// A document's categories as shown: the primary, then each stored extra that
// differs from it, in stored order and each once. Stored text that is not a
// JSON array of strings counts as no extras.
std::vector<std::string> document_categories(const std::string& primary,
                                             const std::optional<std::string>& extras_json);

}  // namespace qb
