// Temporary files written beside a destination the user chose while a copy
// is made (".<name>.partial-<12 hex>"; the automatic backup's "<name>.tmp"),
// renamed over the final name only once whole. A process killed meanwhile
// leaves one behind: the next backup written to that folder removes such
// leftovers. Writes still running in this process are registered as in
// flight, and are never taken for leftovers. The registry is process-wide
// behind its own mutex; safe from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/app_error.hpp"

namespace qb {

// A fresh ".<name>.partial-<12 hex>" path in dest's folder.
Result<std::filesystem::path> partial_path_beside(const std::filesystem::path& dest);

// True for names partial_path_beside() makes.
bool is_partial_name(std::string_view name);

// Registers `path` as being written for as long as it lives.
class InFlightWrite {
 public:
  // Its folder must exist already.
  explicit InFlightWrite(const std::filesystem::path& path);
  ~InFlightWrite();
  InFlightWrite(const InFlightWrite&) = delete;
  InFlightWrite& operator=(const InFlightWrite&) = delete;

 private:
  std::string key_;
};

// Removes the regular files directly in `folder` whose name `is_leftover`
// accepts, except those in flight. Best effort: failures are ignored.
void remove_leftover_partials(const std::filesystem::path& folder,
                              const std::function<bool(std::string_view)>& is_leftover);

}  // namespace qb
