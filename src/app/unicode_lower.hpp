// Full Unicode lower-casing of UTF-8 text (ICU, root locale), for the places
// where names must compare without regard to case beyond ASCII. Stateless;
// safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// The lower-case form of `utf8`: every character mapped by the full (not
// simple) Unicode lower-case mapping, with no locale-specific rules, so
// "İ" becomes "i̇" and "ẞ" becomes "ß". Invalid byte sequences become
// U+FFFD rather than failing: the result only ever serves as a sort key.
std::string unicode_lower(std::string_view utf8);

}  // namespace qb
