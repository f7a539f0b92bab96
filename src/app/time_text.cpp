/*
 * Prints a time point as UTC text by splitting it into a calendar date and a time of day.
 */
#include "app/time_text.hpp"

#include <algorithm>
#include <cstdio>

namespace qb {

std::string utc_timestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // floor, not a cast: a cast would round times just before 1970 towards it.
  auto secs = floor<seconds>(when);
  // Clamped before the split, so date and time of day both come from the epoch.
  if (secs.time_since_epoch().count() < 0) secs = sys_seconds{};
  const auto day = floor<days>(secs);
  const year_month_day ymd{day};
  // The remainder after whole days is 0 to 86399 seconds: 90061 seconds is day 1 plus 3661,
  // printed as 1970-01-02T01:01:01Z.
  const hh_mm_ss hms{secs - day};

  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::string utc_timestamp_now() { return utc_timestamp(std::chrono::system_clock::now()); }

std::string file_safe_timestamp(std::string_view ts) {
  std::string out(ts);
  std::replace(out.begin(), out.end(), ':', '-');
  return out;
}

}  // namespace qb
