// Changing the master password: safety copy, re-encryption of every stored
// file, database re-key, new parameters. The switch is made recoverable by
// writing the new parameters as "vault.meta.json.next" before anything is
// re-keyed: an unlock that finds it (or leftover ".vdb.new" files) finishes
// or undoes the change so the vault opens with whichever password completed.
// change_master_password takes AppState::mutex for its whole run.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "app/dispatcher.hpp"
#include "store/db.hpp"
#include "vault/kdf.hpp"

namespace qb {

inline constexpr const char* kPendingMetaFile = "vault.meta.json.next";

// Returns the safety copy's full path.
Result<std::string> change_master_password(Services& svc, const SecureBytes& current, const SecureBytes& next);

// For unlock, with the vault's database opened (or not) under the current
// parameters. When `opened` holds a connection the pending change never
// re-keyed the database: its leftovers are removed, or its last step (moving
// re-encrypted files into place) is finished. When it does not, the pending
// parameters are tried with `password`; on success the change is completed
// and the connection and keys returned.
struct RecoveredVault {
  Db db;
  DerivedKey key;
};
Result<std::optional<RecoveredVault>> resume_password_change(const std::filesystem::path& dir,
                                                             std::string_view password, bool opened);

// Test seam: called after each numbered step of a change (1 safety copy,
// 2 pending parameters, 3 files re-encrypted, 4 re-keyed, 5 parameters
// renamed, 6 first file moved). Empty in the product.
extern std::function<void(int)> g_password_change_step;

}  // namespace qb
