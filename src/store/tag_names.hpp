// Normalisation of the tag names a user typed. Pure; thread-safe.
#pragma once

#include <string>
#include <vector>

namespace qb {

// The tag list as stored: each name trimmed, empty ones dropped, sorted
// stably by full Unicode lower case (byte-wise), and of names equal but for
// case only the first the caller gave kept, in its own spelling.
std::vector<std::string> normalise_tags(const std::vector<std::string>& names);

}  // namespace qb
