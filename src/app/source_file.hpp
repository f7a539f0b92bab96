// Opening a file the user picked (an import, a preview, a backup to check or
// restore) for reading. Only regular files are read: a FIFO would block the
// open until a writer appears, and a device such as /dev/zero never ends, so
// either would hold the command thread, and with it every later call, for as
// long as it lasts. The open itself never blocks: it is made non-blocking,
// the type checked on the opened descriptor, then blocking reads restored.
// Stateless; safe from any thread.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/app_error.hpp"
#include "app/file_handle.hpp"

namespace qb {

// True when a path holds a NUL byte: the system would see it cut short there
// and act on a different file than the one named.
bool has_nul(std::string_view path);

// Opens `path` read-only, links followed, only when it is a regular file.
// Failures are io with `error_prefix` ("Couldn't read file: ", "File error: ")
// followed by the system's text, or by "<path> is not a regular file.".
Result<FileHandle> open_source_file(const std::filesystem::path& path, std::string_view error_prefix);

}  // namespace qb
