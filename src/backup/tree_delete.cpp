/*
 * Deletes a tree depth first and adds up the size of one. `remove_tree` opens the parent folder
 * and hands the last name to `remove_at`, which empties a folder by calling itself on each child
 * and then passes the entry to `remove_one` for the unlink and its single retry. Failures collect
 * in the caller's list while siblings are still tried, and a false result travels up so that no
 * parent of a surviving entry is attempted.
 */
#include "backup/tree_delete.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <system_error>

#include "app/file_handle.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

std::string reason(int err) { return std::generic_category().message(err); }

// Names in the folder open as `fd` (without "." and ".."); errno on failure.
int list_names(int fd, std::vector<std::string>& names) {
  // `closedir` closes the descriptor it was given, so the stream gets a duplicate and the caller's
  // `fd` stays usable for removing the children.
  FileHandle copy(::dup(fd));
  if (!copy.valid()) return errno;
  DIR* dir = ::fdopendir(copy.fd());
  if (!dir) return errno;
  copy.release();  // the stream owns it now; closedir closes it
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
    // `readdir` returns null both at the end and on error; only an errno cleared before each call
    // tells them apart.
    errno = 0;
  }
  int err = errno;
  ::closedir(dir);
  return err;
}

// Owner write (and for folders search and read) on top of the current mode;
// `fd`'s entry `name`, or the folder `fd` itself when `name` is empty.
void grant_owner_write(int fd, const std::string& name, bool is_dir) {
  struct stat st {};
  if (name.empty()) {
    // The mask drops the file type bits and keeps the rest: a folder with mode 0555 becomes 0755.
    if (::fstat(fd, &st) == 0) (void)::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
    return;
  }
  // Links are left alone because `fchmodat` with no flags would change the target instead.
  if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return;
  (void)::fchmodat(fd, name.c_str(), (st.st_mode & 07777) | S_IWUSR | (is_dir ? S_IRWXU : 0), 0);
}

}  // namespace

int TreeDeleter::remove_entry(int dir_fd, const std::string& name, bool is_dir) {
  return ::unlinkat(dir_fd, name.c_str(), is_dir ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
}

bool TreeDeleter::remove_tree(const fs::path& path, RemovalFailures& failed) {
  fs::path clean = path.lexically_normal();
  if (!clean.has_filename()) clean = clean.parent_path();  // "/a/b/" → "/a/b"
  const std::string name = clean.filename().string();
  // The root ends up here with an empty name and is refused with EINVAL.
  if (name.empty() || name == "." || name == "..") {
    failed.emplace_back(path.string(), reason(EINVAL));
    return false;
  }
  fs::path parent = clean.parent_path();
  const FileHandle parent_dir = FileHandle::open(parent.empty() ? fs::path(".") : parent, O_RDONLY | O_DIRECTORY);
  if (!parent_dir.valid()) {
    failed.emplace_back(path.string(), reason(errno));
    return false;
  }
  return remove_at(parent_dir.fd(), name, clean, failed);
}

bool TreeDeleter::remove_at(int dir_fd, const std::string& name, const fs::path& full, RemovalFailures& failed) {
  struct stat st {};
  if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    failed.emplace_back(full.string(), reason(errno));
    return false;
  }
  const bool is_dir = S_ISDIR(st.st_mode);
  if (is_dir) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
    FileHandle dir = FileHandle::open_at(dir_fd, name, flags);
    // Opening needs read permission on the folder, so it is granted once and the open repeated;
    // other errors are not retried.
    if (!dir.valid() && errno == EACCES) {
      grant_owner_write(dir_fd, name, true);
      dir = FileHandle::open_at(dir_fd, name, flags);
    }
    if (!dir.valid()) {
      failed.emplace_back(full.string(), reason(errno));
      return false;
    }
    const int fd = dir.fd();
    std::vector<std::string> names;
    int err = list_names(fd, names);
    if (err == EACCES) {
      grant_owner_write(fd, "", true);
      names.clear();
      err = list_names(fd, names);
    }
    bool all_gone = err == 0;
    if (err) failed.emplace_back(full.string(), reason(err));
    // The call stands left of `&&` so it runs even after an earlier child failed. Each level keeps
    // its folder open meanwhile, so depth costs descriptors.
    for (const auto& child : names) all_gone = remove_at(fd, child, full / child, failed) && all_gone;
    dir.close();
    if (!all_gone) return false;
  }
  return remove_one(dir_fd, name, full, is_dir, S_ISLNK(st.st_mode), failed);
}

bool TreeDeleter::remove_one(int dir_fd, const std::string& name, const fs::path& full, bool is_dir, bool is_link,
                             RemovalFailures& failed) {
  int err = remove_entry(dir_fd, name, is_dir);
  // ENOENT counts as success: something else removed the entry first, and gone is all that is
  // wanted.
  if (err == 0 || err == ENOENT) return true;
  if (!is_link) grant_owner_write(dir_fd, name, is_dir);
  // Unlinking depends on write permission for the containing folder, not just the entry.
  grant_owner_write(dir_fd, "", true);
  err = remove_entry(dir_fd, name, is_dir);
  if (err == 0 || err == ENOENT) return true;
  failed.emplace_back(full.string(), reason(err));
  return false;
}

std::uint64_t tree_bytes(const fs::path& path) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t total = 0;
  std::error_code ec;
  // Comparing with the room left avoids the overflow that testing `total + n` would cause.
  auto add = [&](std::uint64_t n) { total = (n > kMax - total) ? kMax : total + n; };
  auto status = fs::symlink_status(path, ec);
  if (ec) return 0;
  if (fs::is_regular_file(status)) {
    auto n = fs::file_size(path, ec);
    return ec ? 0 : n;
  }
  if (!fs::is_directory(status)) return 0;
  fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // A separate error code, so one unreadable file is skipped without ending the loop, which
    // stops on `ec`.
    std::error_code e2;
    if (fs::is_regular_file(it->symlink_status(e2))) {
      auto n = it->file_size(e2);
      if (!e2) add(n);
    }
  }
  return total;
}

}  // namespace qb
