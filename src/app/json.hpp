#pragma once

#include <nlohmann/json.hpp>

namespace qb {
// Key order matters in every reply, so all JSON is ordered.
using Json = nlohmann::ordered_json;
}  // namespace qb
