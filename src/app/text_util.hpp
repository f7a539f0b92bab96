// Small text helpers shared by commands.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// Removes leading and trailing white space (ASCII and the common Unicode
// spaces a pasted value may carry).
std::string trim(std::string_view s);

}  // namespace qb
