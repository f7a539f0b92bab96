#include "vault/password_change.hpp"

#include <openssl/crypto.h>

#include "app/file_handle.hpp"
#include "app/paths.hpp"
#include "app/time_text.hpp"
#include "crypto/hex.hpp"
#include "crypto/random.hpp"
#include "vault/lifecycle.hpp"
#include "vault/open_vault.hpp"
#include "vault/remember_signin.hpp"
#include "vault/vault_meta.hpp"

namespace qb {

std::function<void(int)> g_password_change_step;

namespace {

namespace fs = std::filesystem;

void step_done(int n) {
  if (g_password_change_step) g_password_change_step(n);
}

std::string_view text_of(const SecureBytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Re-encrypted files waiting beside their originals.
std::vector<fs::path> pending_files(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir / "blobs", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(".vdb.new")) out.push_back(it->path());
  }
  return out;
}

Status move_into_place(const fs::path& pending) {
  fs::path final_path = pending;
  final_path.replace_extension();  // drops ".new"
  std::error_code ec;
  fs::rename(pending, final_path, ec);
  if (ec) return AppError::io(ec.message());
  return {};
}

Status finish_file_moves(const fs::path& dir) {
  for (const fs::path& p : pending_files(dir)) QB_TRY(move_into_place(p));
  sync_folder(dir / "blobs");
  return {};
}

// The re-keyed database's parameters, then the re-encrypted files, into place.
Status put_new_files_in_place(const fs::path& dir) {
  std::error_code ec;
  fs::rename(dir / kPendingMetaFile, dir / kVaultMetaFile, ec);
  if (ec) return AppError::io(ec.message());
  sync_folder(dir);
  step_done(5);
  for (const fs::path& p : pending_files(dir)) {
    QB_TRY(move_into_place(p));
    step_done(6);
  }
  sync_folder(dir / "blobs");
  return {};
}

void discard_pending(const fs::path& dir) {
  std::error_code ec;
  for (const fs::path& p : pending_files(dir)) fs::remove(p, ec);
  fs::remove(dir / kPendingMetaFile, ec);
}

Status rekey(Db& db, const SecureBytes& db_key) {
  QB_TRY(db.exec("PRAGMA wal_checkpoint(TRUNCATE);"));
  QB_TRY(db.exec("PRAGMA journal_mode = DELETE;"));
  QB_TRY(apply_key_pragma(db, KeyPragma::Rekey, db_key));
  (void)db.exec("PRAGMA journal_mode = WAL;");
  return {};
}

}  // namespace

Result<std::string> change_master_password(Services& svc, const SecureBytes& current, const SecureBytes& next) {
  if (count_scalar_values(text_of(next)) < 8)
    return AppError{ErrorKind::WeakPassword, "New password must be at least 8 characters.", {}};
  std::lock_guard lock(svc.state.mutex);
  AppState& state = svc.state;
  if (!state.vault_dir) return AppError::internal("Data dir unknown.");
  if (state.file_key.empty()) return AppError::locked();
  const fs::path dir = *state.vault_dir;

  QB_ASSIGN(VaultMeta meta, read_vault_meta(dir));
  QB_ASSIGN(KdfParams params, check_kdf(meta));
  QB_ASSIGN(std::vector<std::uint8_t> salt, from_hex(meta.salt_hex));
  QB_ASSIGN(SecureBytes derived, derive_key(text_of(current), salt, params));
  DerivedKey old_key = split_key(std::move(derived));
  if (old_key.file_key.size() != state.file_key.size() ||
      CRYPTO_memcmp(old_key.file_key.data(), state.file_key.data(), state.file_key.size()) != 0)
    return AppError{ErrorKind::WrongPassword, "Incorrect master password.", {}};
  if (!state.connection) return AppError::locked();
  Db& db = *state.connection;
  ++state.vault_generation;  // from here the files may be re-encrypted under an unlock still holding the old key

  QB_TRY(db.exec("PRAGMA wal_checkpoint(TRUNCATE);"));
  const fs::path safety = dir / ("pre-password-change-" + file_safe_timestamp(utc_timestamp_now()) + ".corvane");
  if (!svc.hooks.safety_copy) return AppError::internal("No safety copy can be written.");
  QB_TRY(svc.hooks.safety_copy(dir, safety));
  step_done(1);

  QB_ASSIGN(std::vector<std::uint8_t> new_salt, random_vector(16));
  QB_ASSIGN(SecureBytes new_derived, derive_key(text_of(next), new_salt, kDefaultKdfParams));
  DerivedKey new_key = split_key(std::move(new_derived));
  const VaultMeta new_meta = new_vault_meta(new_salt, meta.created_at);
  // From here on the new parameters exist on disk, so a crash at any later
  // point can be finished at the next unlock with the new password.
  QB_TRY(write_vault_meta_file(dir / kPendingMetaFile, new_meta));
  step_done(2);

  for (const auto& reencrypt : svc.hooks.reencrypt_stored_files) {
    if (Status s = reencrypt(dir, state.file_key, new_key.file_key); !s.ok()) {
      discard_pending(dir);
      return std::move(s).error();
    }
  }
  step_done(3);

  if (Status s = rekey(db, new_key.db_key); !s.ok()) {
    discard_pending(dir);
    return std::move(s).error();
  }
  step_done(4);
  // From here only the new password opens the vault, whatever happens next.
  if (auto config = config_dir(); config.ok()) (void)resave_remembered_signin(svc.platform.keyring(), *config, next);

  if (Status s = put_new_files_in_place(dir); !s.ok()) {
    // The vault cannot stay open with the old file key: files imported now
    // would be unreadable once the change is finished. Closed without the
    // automatic backup (its parameters and database would not match), it is
    // finished by the next unlock with the new password.
    state.drop_vault();
    AppError e = std::move(s).error();
    e.message += " The new password is already in force: unlock with it to finish the change.";
    return e;
  }

  state.file_key = std::move(new_key.file_key);  // the old buffer zeroes itself
  return safety.string();
}

Result<std::optional<RecoveredVault>> resume_password_change(const fs::path& dir, std::string_view password,
                                                             bool opened) {
  const bool pending_meta = fs::exists(dir / kPendingMetaFile);
  if (opened) {
    // The database still opens with the current parameters: either the
    // change never re-keyed it (pending parameters present: undo), or it
    // completed all but moving re-encrypted files into place (finish).
    if (pending_meta) discard_pending(dir);
    else QB_TRY(finish_file_moves(dir));
    return std::optional<RecoveredVault>{};
  }
  if (!pending_meta) return std::optional<RecoveredVault>{};
  QB_ASSIGN(VaultMeta meta, read_vault_meta_file(dir / kPendingMetaFile));
  QB_ASSIGN(KdfParams params, check_kdf(meta));
  QB_ASSIGN(std::vector<std::uint8_t> salt, from_hex(meta.salt_hex));
  QB_ASSIGN(SecureBytes derived, derive_key(password, salt, params));
  DerivedKey key = split_key(std::move(derived));
  auto db = open_vault(dir / "vault.db", key.db_key, /*verify=*/true);
  if (!db.ok()) return std::optional<RecoveredVault>{};
  // The re-key happened: make its parameters the vault's and finish.
  std::error_code ec;
  fs::rename(dir / kPendingMetaFile, dir / kVaultMetaFile, ec);
  if (ec) return AppError::io(ec.message());
  sync_folder(dir);
  QB_TRY(finish_file_moves(dir));
  return std::optional<RecoveredVault>{RecoveredVault{std::move(db).value(), std::move(key)}};
}

}  // namespace qb
