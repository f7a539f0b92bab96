#include "app/partial_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>

#include "app/file_name_limit.hpp"
#include "crypto/hex.hpp"
#include "crypto/random.hpp"

namespace qb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = ".partial-";
constexpr std::size_t kSuffixBytes = 6;

// Never destroyed: a backup copy still running when the program exits (its
// wait ran out on a slow drive) must not find the registry gone under it.
struct InFlightRegistry {
  std::mutex mutex;
  std::multiset<std::string> keys;  // guarded by mutex
};
InFlightRegistry& in_flight() {
  static auto* registry = new InFlightRegistry;
  return *registry;
}

// A file's key in the registry: its folder by identity (so the same folder
// reached through a link or another spelling is the same), then its name.
std::string in_flight_key(const fs::path& folder, const std::string& name) {
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" + name;
  return (dir / name).lexically_normal().string();
}

}  // namespace

Result<fs::path> partial_path_beside(const fs::path& dest) {
  QB_ASSIGN(auto suffix, random_vector(kSuffixBytes));
  // A final name near the file system's limit must still get a partial copy:
  // the visible part is shortened, never the final name.
  constexpr std::size_t kVisible = kMaxFileNameBytes - 1 - kMarker.size() - kSuffixBytes * 2;
  const std::string name = dest.filename().string();
  return dest.parent_path() / ("." + std::string(utf8_prefix(name, kVisible)) + std::string(kMarker) + to_hex(suffix));
}

bool is_partial_name(std::string_view name) {
  constexpr std::size_t kHex = kSuffixBytes * 2;
  if (name.size() < 1 + 1 + kMarker.size() + kHex || name.front() != '.') return false;
  const std::string_view hex = name.substr(name.size() - kHex);
  if (name.substr(name.size() - kHex - kMarker.size(), kMarker.size()) != kMarker) return false;
  for (char c : hex)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

InFlightWrite::InFlightWrite(const fs::path& path) : key_(in_flight_key(path.parent_path(), path.filename().string())) {
  std::lock_guard lock(in_flight().mutex);
  in_flight().keys.insert(key_);
}

InFlightWrite::~InFlightWrite() {
  std::lock_guard lock(in_flight().mutex);
  in_flight().keys.erase(in_flight().keys.find(key_));
}

void remove_leftover_partials(const fs::path& folder, const std::function<bool(std::string_view)>& is_leftover) {
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (!is_leftover(it->path().filename().string())) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Checked and removed under the registry's lock, so a write cannot
    // register and start between the two.
    std::lock_guard lock(in_flight().mutex);
    if (in_flight().keys.count(in_flight_key(folder, it->path().filename().string()))) continue;
    ::unlink(it->path().c_str());
  }
}

}  // namespace qb
