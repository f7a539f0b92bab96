#include "vault/lifecycle.hpp"
#include "vault/password_change.hpp"

#include "app/paths.hpp"
#include "app/text_util.hpp"
#include "app/time_text.hpp"
#include "crypto/hex.hpp"
#include "crypto/random.hpp"
#include "store/schema.hpp"
#include "vault/open_vault.hpp"
#include "vault/throttle.hpp"
#include "vault/vault_meta.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

std::string_view as_text(const SecureBytes& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

AppError wrong_password(std::uint64_t delay) {
  AppError e{ErrorKind::WrongPassword, "Incorrect master password.", {}};
  if (delay > 0) e.retry_after_ms = delay;
  return e;
}

AppError replaced_while_unlocking() {
  return {ErrorKind::Locked, "The vault was replaced while it was being unlocked. Unlock it again.", {}};
}

std::uint64_t current_generation(Services& svc) {
  std::lock_guard lock(svc.state.mutex);
  return svc.state.vault_generation;
}

// Puts a freshly opened vault into the state in one locked step, unless the
// vault's files changed since `generation` was read.
Status install(Services& svc, Db&& db, SecureBytes&& file_key, const fs::path& dir,
               std::shared_ptr<const RatesPack> rates, std::uint64_t generation) {
  std::lock_guard lock(svc.state.mutex);
  if (generation != svc.state.vault_generation) return replaced_while_unlocking();
  svc.state.connection.reset();
  svc.state.connection.emplace(std::move(db));
  svc.state.file_key.clear();
  svc.state.file_key = std::move(file_key);
  svc.state.rates_pack = std::move(rates);
  svc.state.vault_dir = dir;
  reset_throttle(svc.state);
  return {};
}

// The other modules' steps for a vault that has just opened (housekeeping,
// the rate pack in force), in registration order.
Status run_after_unlock(Services& svc, OpeningVault& opening) {
  for (const auto& step : svc.hooks.after_unlock) QB_TRY(step(opening));
  return {};
}

}  // namespace

std::size_t count_scalar_values(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

Result<Json> app_status(Services& svc) {
  QB_ASSIGN(fs::path config, config_dir());
  QB_ASSIGN(std::optional<fs::path> dir, read_location(config));
  bool unlocked;
  {
    std::lock_guard lock(svc.state.mutex);
    unlocked = svc.state.unlocked();
  }
  Json j = Json::object();
  j["initialized"] = dir.has_value() && vault_exists(*dir);
  j["unlocked"] = unlocked;
  j["dataDir"] = dir ? Json(dir->string()) : Json(nullptr);
  return j;
}

Status setup_vault(Services& svc, const SecureBytes& password, std::optional<std::string> data_dir) {
  if (count_scalar_values(as_text(password)) < 8)
    return AppError{ErrorKind::WeakPassword, "Master password must be at least 8 characters.", {}};
  QB_ASSIGN(fs::path config, config_dir());
  std::string chosen = data_dir ? trim(*data_dir) : std::string();
  fs::path dir;
  if (!chosen.empty()) {
    // Saved as typed, a relative folder would mean another place (or none)
    // whenever the program starts from another working folder.
    std::error_code ec;
    dir = fs::absolute(chosen, ec);
    if (ec) return AppError::io(ec.message());
  } else {
    QB_ASSIGN(dir, default_vault_dir());
  }
  if (vault_exists(dir))
    return AppError{ErrorKind::AlreadyInitialized, "A vault already exists on this machine.", {}};
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return AppError::io(ec.message());

  QB_ASSIGN(std::vector<std::uint8_t> salt, random_vector(16));
  VaultMeta meta = new_vault_meta(salt, utc_timestamp_now());
  QB_ASSIGN(KdfParams params, check_kdf(meta));
  QB_ASSIGN(SecureBytes derived, derive_key(as_text(password), salt, params));
  DerivedKey key = split_key(std::move(derived));

  QB_TRY(write_vault_meta(dir, meta));
  QB_ASSIGN(Db db, open_vault(dir / "vault.db", key.db_key, /*verify=*/false));
  QB_TRY(bootstrap(db));
  QB_TRY(migrate(db));
  QB_TRY(write_location(config, dir));
  const std::uint64_t generation = current_generation(svc);
  OpeningVault opening{db, dir, /*fresh=*/true, generation, nullptr};
  QB_TRY(run_after_unlock(svc, opening));
  return install(svc, std::move(db), std::move(key.file_key), dir, std::move(opening.rates_pack),
                 generation);  // `key` zeroes the database key as it goes out of scope
}

Result<OpenedVault> verify_and_open(Services& svc, const fs::path& config, const SecureBytes& password) {
  std::uint64_t generation;
  {
    std::lock_guard lock(svc.state.mutex);
    if (auto refusal = throttle_refusal(svc.state, svc.clock.now())) return *refusal;
    generation = svc.state.vault_generation;
  }
  // Read after the generation: a restore that moves the vault afterwards is caught at install.
  QB_ASSIGN(std::optional<fs::path> dir, read_location(config));
  if (!dir || !vault_exists(*dir)) return AppError::not_initialized();
  QB_ASSIGN(VaultMeta meta, read_vault_meta(*dir));
  QB_ASSIGN(KdfParams params, check_kdf(meta));
  QB_ASSIGN(std::vector<std::uint8_t> salt, from_hex(meta.salt_hex));
  QB_ASSIGN(SecureBytes derived, derive_key(as_text(password), salt, params));
  DerivedKey key = split_key(std::move(derived));

  auto opened = open_vault(*dir / "vault.db", key.db_key, /*verify=*/true);
  if (!opened.ok()) {
    ErrorKind kind = opened.error().kind;
    if (kind != ErrorKind::WrongPassword && kind != ErrorKind::Database) return std::move(opened).error();
    // A password change interrupted after the re-key opens with its new password.
    QB_ASSIGN(auto resumed, resume_password_change(*dir, as_text(password), /*opened=*/false));
    if (resumed) return OpenedVault{std::move(resumed->db), std::move(resumed->key), *dir, generation};
    std::lock_guard lock(svc.state.mutex);
    return wrong_password(count_failed_attempt(svc.state, svc.clock.now()));
  }
  QB_TRY(resume_password_change(*dir, as_text(password), /*opened=*/true));
  return OpenedVault{std::move(opened).value(), std::move(key), *dir, generation};
}

Status unlock_vault(Services& svc, const SecureBytes& password) {
  QB_ASSIGN(fs::path config, config_dir());
  QB_ASSIGN(OpenedVault opened, verify_and_open(svc, config, password));
  return finish_unlock(svc, std::move(opened));
}

Status finish_unlock(Services& svc, OpenedVault&& opened) {
  // Checked again at install; this spares the housekeeping a file that is gone.
  if (current_generation(svc) != opened.generation) return replaced_while_unlocking();
  QB_TRY(migrate(opened.db));  // on failure `opened` closes the connection
  OpeningVault opening{opened.db, opened.dir, /*fresh=*/false, opened.generation, nullptr};
  QB_TRY(run_after_unlock(svc, opening));
  return install(svc, std::move(opened.db), std::move(opened.key.file_key), opened.dir,
                 std::move(opening.rates_pack), opened.generation);
}

void lock_vault_locked(Services& svc) {
  if (!svc.state.unlocked()) return;
  for (const auto& step : svc.hooks.before_lock) step(svc);
  svc.state.drop_vault();
}

}  // namespace qb
