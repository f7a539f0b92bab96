// The vault's turning points, where the modules above it add their own steps:
// the vault and shutdown code run these lists without knowing whose steps
// they are, so they never call up into backup, benefits or files. Each module
// appends its steps when it registers its commands (src/app/register_all.cpp),
// so steps run in registration order. The lists are complete before the first
// command runs and only read afterwards: they need no lock of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"
#include "store/db.hpp"

namespace qb {

struct RatesPack;
struct Services;

// A vault just opened and migrated, not yet installed in AppState.
struct OpeningVault {
  Db& db;
  const std::filesystem::path& dir;
  bool fresh;                                   // made by setup just now, not unlocked
  std::uint64_t generation;                     // AppState::vault_generation when the unlock began
  std::shared_ptr<const RatesPack> rates_pack;  // installed with the vault
};

struct LifecycleHooks {
  using OpenStep = std::function<Status(OpeningVault&)>;
  using LockedStep = std::function<void(Services&)>;
  using ReencryptStep = std::function<Status(const std::filesystem::path& vault_dir, const SecureBytes& current_key,
                                             const SecureBytes& next_key)>;
  using CopyStep = std::function<Status(const std::filesystem::path& vault_dir, const std::filesystem::path& dest)>;

  // Setup and unlock, after migration and before installation, without the
  // AppState lock. The first failure fails the setup or unlock; a step that
  // must never keep the owner out keeps its own errors.
  std::vector<OpenStep> after_unlock;
  // Lock (also before an erase or a restore), with AppState::mutex held and
  // the vault still unlocked.
  std::vector<LockedStep> before_lock;
  // The window closing (or --serve told to stop), with AppState::mutex held;
  // the vault may be locked.
  std::vector<LockedStep> on_close;
  // Password change, with AppState::mutex held: writes every stored file
  // re-encrypted under the next key as "<file>.new" beside it, leaving the
  // stored file as it is. The vault moves the ".new" files into place once
  // the database is re-keyed, or removes them.
  std::vector<ReencryptStep> reencrypt_stored_files;
  // Password change: the safety copy of the vault folder, written to `dest`
  // before anything changes. Required: a change without it is refused.
  CopyStep safety_copy;
};

}  // namespace qb
