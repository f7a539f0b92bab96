// Setup, unlock, lock and status of the vault. Key derivation runs without
// the AppState lock; results are installed in one locked step.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/dispatcher.hpp"
#include "crypto/secure_bytes.hpp"
#include "vault/kdf.hpp"

namespace qb {

// Counts Unicode scalar values of valid UTF-8 text.
std::size_t count_scalar_values(std::string_view utf8);

Result<Json> app_status(Services& svc);
Status setup_vault(Services& svc, const SecureBytes& password, std::optional<std::string> data_dir);
Status unlock_vault(Services& svc, const SecureBytes& password);
// Runs the modules' before-lock steps (the automatic backup, when a folder
// is set), then drops the vault. Caller holds AppState::mutex.
void lock_vault_locked(Services& svc);

// Opens the vault named by location.json with a password, applying the
// throttle; shared with the remembered sign-in. The connection is verified
// but not yet migrated.
struct OpenedVault {
  Db db;
  DerivedKey key;
  std::filesystem::path dir;
  std::uint64_t generation = 0;  // AppState::vault_generation when the unlock began
};
Result<OpenedVault> verify_and_open(Services& svc, const std::filesystem::path& config,
                                    const SecureBytes& password);

// The rest of an unlock once the password is proven: migrate, the modules'
// after-unlock steps (housekeeping, rate pack), and installation into
// AppState (caller must NOT hold the lock).
Status finish_unlock(Services& svc, OpenedVault&& opened);

}  // namespace qb
