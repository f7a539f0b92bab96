#include "vault/remember_signin.hpp"

#include <system_error>

#include "app/file_io.hpp"
#include "app/text_util.hpp"
#include "crypto/random.hpp"
#include "platform/texts.hpp"
#include "vault/remember_seal.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

// The keyring entry is per configuration directory, so two installations
// under different XDG folders of one account never share (or clobber) a key.
std::string account_of(const fs::path& config) { return config.string(); }

AppError keyring_unreachable(const KeyringStatus& st) {
  if (st.code == KeyringStatus::Locked) return {ErrorKind::Io, texts::kKeyringLocked, {}};
  return {ErrorKind::Io, texts::kKeyringUnavailable + st.detail, {}};
}

AppError unreadable_here() { return {ErrorKind::WrongPassword, texts::kSignInUnreadable, {}}; }

// The wrapping key, made and stored on first use. An existing key is reused,
// so a failed write of remember.bin never strands the file already there.
Result<SecureBytes> wrapping_key(Keyring& keyring, const std::string& account) {
  SecureBytes key;
  KeyringStatus st = keyring.load(account, key);
  if (st.ok() && key.size() == kWrappingKeySize) return key;
  if (!st.ok() && st.code != KeyringStatus::NotFound) {
    if (st.code == KeyringStatus::Failed) return AppError::internal(texts::kSignInUnprotectable);
    return keyring_unreachable(st);
  }
  QB_ASSIGN(key, random_bytes(kWrappingKeySize));
  st = keyring.store(account, key);
  if (st.code == KeyringStatus::Locked || st.code == KeyringStatus::Unavailable) return keyring_unreachable(st);
  if (!st.ok()) return AppError::internal(texts::kSignInUnprotectable);
  return key;
}

}  // namespace

bool remembered_signin_on(const fs::path& config) {
  std::error_code ec;
  return fs::exists(config / kRememberFile, ec);
}

Status save_remembered_signin(Keyring& keyring, const fs::path& config, const SecureBytes& password) {
  QB_ASSIGN(SecureBytes key, wrapping_key(keyring, account_of(config)));
  auto sealed = seal_remembered_password(key, password);
  if (!sealed.ok()) return AppError::internal(texts::kSignInUnprotectable);
  std::error_code ec;
  fs::create_directories(config, ec);
  if (ec) return AppError::io(ec.message());
  return write_file_atomic(config / kRememberFile, sealed.value(), config / kRememberTmpFile);
}

void forget_remembered_signin(Keyring& keyring, const fs::path& config) {
  std::error_code ec;
  fs::remove(config / kRememberFile, ec);
  fs::remove(config / kRememberTouchIdFile, ec);
  (void)keyring.erase(account_of(config));
}

Result<SecureBytes> read_remembered_password(Keyring& keyring, const fs::path& config) {
  const fs::path file = config / kRememberFile;
  std::error_code ec;
  if (!fs::exists(file, ec)) return AppError::internal("No saved sign-in on this device.");
  QB_ASSIGN(std::string sealed, read_file_text(file));

  SecureBytes key;
  KeyringStatus st = keyring.load(account_of(config), key);
  if (st.code == KeyringStatus::Locked || st.code == KeyringStatus::Unavailable || st.code == KeyringStatus::Failed)
    return keyring_unreachable(st);
  // No key in this keyring, or one that does not open the file: the file was
  // written for another account or another key and can never be read here.
  std::optional<SecureBytes> password;
  if (st.ok()) password = open_remembered_password(key, sealed);
  if (!password) {
    forget_remembered_signin(keyring, config);
    return unreadable_here();
  }
  if (!is_valid_utf8(password->span())) {
    forget_remembered_signin(keyring, config);
    return AppError{ErrorKind::WrongPassword, "The saved sign-in on this device is unreadable.", {}};
  }
  return std::move(*password);
}

bool resave_remembered_signin(Keyring& keyring, const fs::path& config, const SecureBytes& new_password) {
  if (!remembered_signin_on(config)) return false;
  if (save_remembered_signin(keyring, config, new_password).ok()) return true;
  forget_remembered_signin(keyring, config);
  return false;
}

}  // namespace qb
