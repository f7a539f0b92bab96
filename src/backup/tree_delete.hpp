// Deleting a folder tree without ever following a symbolic link: a link is
// removed as a link, whatever it points at. Works on directory handles
// (openat/unlinkat with O_NOFOLLOW), so a folder swapped for a link while the
// delete runs is not walked into either. An entry that will not go is tried
// once more after giving its owner write permission on it and on its folder;
// what still stays is recorded with the system's reason, and the walk goes
// on. Not thread-safe per instance; instances are cheap.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qb {

// [path, reason] pairs, as the erase report lists them.
using RemovalFailures = std::vector<std::pair<std::string, std::string>>;

class TreeDeleter {
 public:
  virtual ~TreeDeleter() = default;

  // Removes `path` (a file, a link, or a folder with everything below it).
  // True when it is gone. A folder is removed only once all of its entries
  // are; every entry that stays is added to `failed`.
  bool remove_tree(const std::filesystem::path& path, RemovalFailures& failed);

 protected:
  // Removes one entry of the folder open as `dir_fd`; 0 or an errno value.
  // The seam tests use to make a deletion fail even for root.
  virtual int remove_entry(int dir_fd, const std::string& name, bool is_dir);

 private:
  bool remove_at(int dir_fd, const std::string& name, const std::filesystem::path& full, RemovalFailures& failed);
  bool remove_one(int dir_fd, const std::string& name, const std::filesystem::path& full, bool is_dir,
                  bool is_link, RemovalFailures& failed);
};

// Total size of the regular files below `path`, links not followed, and
// saturating at the largest value. Unreadable parts count as nothing.
std::uint64_t tree_bytes(const std::filesystem::path& path);

}  // namespace qb
