// The program's text forms of a point in time. Timestamps it writes itself
// (vault creation, backups, export folders) use whole seconds in UTC, so the
// same instant always prints the same way whatever the local zone is.
// Thread-safe: no shared state.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace qb {

// YYYY-MM-DDTHH:MM:SSZ for `when`, the fraction of a second dropped. Any time
// before 1970 prints as 1970-01-01T00:00:00Z: a clock set that far back is
// wrong, and the epoch sorts before everything the program writes later.
std::string utc_timestamp(std::chrono::system_clock::time_point when);

// utc_timestamp() of the system clock's current time.
std::string utc_timestamp_now();

// `ts` with every ':' turned into '-', so a timestamp can be part of a file or
// folder name on systems where ':' is not allowed there.
std::string file_safe_timestamp(std::string_view ts);

}  // namespace qb
