// Files dropped on the window arrive from the desktop as a URI list
// (text/uri-list). Only local files can be imported; links dragged in from a
// browser or remote locations are left out rather than guessed at.
#pragma once

#include <string>
#include <vector>

namespace qb {

// The local paths named by a text/uri-list body, in order, without repeats.
// Lines starting with '#' are comments; non-file URIs and unreadable escapes
// are skipped.
std::vector<std::string> local_paths_from_uri_list(const std::string& uri_list);

}  // namespace qb
