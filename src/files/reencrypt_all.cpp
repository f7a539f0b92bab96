/*
 * Walks the vault's blobs folder and has each file it lists re-encrypted in turn, ending at the
 * first error.
 */
#include "files/reencrypt_all.hpp"

#include <string>
#include <vector>

#include "files/blob_store.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

// Names come back relative to the vault folder, such as blobs/a1.vdb.
std::vector<std::string> stored_files(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir / "blobs", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".vdb" && !it->is_symlink() && it->is_regular_file())
      out.push_back("blobs/" + it->path().filename().string());
  return out;
}

}  // namespace

Status reencrypt_stored_files(const fs::path& vault_dir, const SecureBytes& current_key, const SecureBytes& next_key) {
  // The list is complete before the first write, so the ".new" files appearing meanwhile do not
  // disturb the walk.
  for (const std::string& stored : stored_files(vault_dir)) {
    auto pair = reencrypt_blob(vault_dir, stored, current_key, next_key);
    if (!pair.ok()) return std::move(pair).error();
  }
  return {};
}

}  // namespace qb
