// The LIKE patterns a document search text turns into: the text itself, and
// the stored-date forms of the dates a user may type ("march 2021", "mar",
// "3/2021", "3/14/2021"). Pure; thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// `text` made literal for LIKE … ESCAPE '\': backslashes doubled, then
// every % and _ preceded by a backslash.
std::string like_escape(std::string_view text);

// "%" + like_escape(text) + "%": matches any value containing `text`.
std::string contains_pattern(std::string_view text);

// The patterns matched against doc_date for the trimmed search text `s`, in
// this order: the lower-cased text itself when it looks like a date as typed
// (a digit together with three digits in a row, a "/" or a "-"), then the
// YYYY-MM / -MM- / YYYY-MM-DD form of a month name with an optional year or a
// numeric M/YYYY or M/D/YYYY date. A lone "may" is left alone: it is far more
// often the verb than the month.
std::vector<std::string> date_patterns(std::string_view s);

}  // namespace qb
