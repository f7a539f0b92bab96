/*
 * Reads a dropped URI list line by line and keeps the paths of files on this computer, each once.
 */
#include "platform/gtk/dropped_files.hpp"

#include <glib.h>

#include <algorithm>
#include <sstream>
#include <string_view>

namespace qb {

std::vector<std::string> local_paths_from_uri_list(const std::string& uri_list) {
  std::vector<std::string> paths;
  std::istringstream lines(uri_list);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Only file: URIs without a remote host name a file on this computer.
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(line.c_str(), &host, nullptr);
    // A null path, from another scheme or a bad escape, fails first; a URI with no host part
    // passes, as does localhost or this machine's own name.
    const bool local = path && (!host || std::string_view(host) == "localhost" ||
                                std::string_view(host) == g_get_host_name());
    std::string p = local ? std::string(path) : std::string();
    g_free(path);
    g_free(host);
    if (!local) continue;
    // A list of a, b, a gives a, b.
    if (std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(std::move(p));
  }
  return paths;
}

}  // namespace qb
