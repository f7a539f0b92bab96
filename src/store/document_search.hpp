// The LIKE patterns a document search text turns into: the text itself, and
// the stored-date forms of the dates a user may type ("march 2021", "mar",
// "3/2021", "3/14/2021"); and the looser match of form numbers. Pure;
// thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// `text` made literal for LIKE … ESCAPE '\': backslashes doubled, then
// every % and _ preceded by a backslash.
std::string like_escape(std::string_view text);

// "%" + like_escape(text) + "%": matches any value containing `text`.
std::string contains_pattern(std::string_view text);

// Form numbers are written with and without separators ("DD214", "DD-214",
// "DD 214"; "21-526EZ", "21526EZ"), so a search text that looks like one
// matches all its spellings. It looks like one when it is ASCII letters and
// digits with at most a single hyphen or space between two of them, has a
// digit, and has a letter or a separator ("21-4138" but not "2023"), three
// letters and digits at least. The key is those letters and digits, ASCII
// lower-cased; nullopt for any other text, which is matched as it is.
std::optional<std::string> form_number_key(std::string_view search);

// Whether `text` (up to a NUL inside it, as LIKE reads it) holds the
// characters of `key` in order, ASCII letters in either case, with nothing, a
// hyphen or a space between each two. Every text the plain "contains" match
// of a form number's search finds is found by this too.
bool contains_form_number(std::string_view text, std::string_view key);

// An FTS5 query over the trigram index that every text holding `key` (as
// contains_form_number reads it) matches: for each letter or digit but the
// last two, one of the five trigrams a spelling could begin with there.
// Candidates still need contains_form_number.
std::string form_number_trigrams(std::string_view key);

// The patterns matched against doc_date for the trimmed search text `s`, in
// this order: the lower-cased text itself when it looks like a date as typed
// (a digit together with three digits in a row, a "/" or a "-"), then the
// YYYY-MM / -MM- / YYYY-MM-DD form of a month name with an optional year or a
// numeric M/YYYY or M/D/YYYY date. A lone "may" is left alone: it is far more
// often the verb than the month.
std::vector<std::string> date_patterns(std::string_view s);

}  // namespace qb
