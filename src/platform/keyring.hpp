// Keyring: the user's system keyring, reduced to what the remembered sign-in
// needs: one small secret per account name, read, written and removed. The
// Secret Service implementation (libsecret) lives beside this header; tests
// may substitute their own. Implementations are thread-safe and never prompt
// the user: a locked keyring is reported as locked, not unlocked behind the
// caller's back.
#pragma once

#include <string>

#include "crypto/secure_bytes.hpp"

namespace qb {

struct KeyringStatus {
  enum Code {
    Ok,
    NotFound,     // the keyring works and holds no secret under that name
    Locked,       // the secret or the collection it would go to is locked
    Unavailable,  // no keyring service could be reached
    Failed,       // the service answered with some other error
  };
  Code code = Ok;
  std::string detail;  // the service's own text, for messages; never secret

  bool ok() const { return code == Ok; }
};

class Keyring {
 public:
  virtual ~Keyring() = default;
  // Reads the secret stored under `account` into `out` (replaced only on Ok).
  virtual KeyringStatus load(const std::string& account, SecureBytes& out) = 0;
  // Stores `secret` under `account` in the default collection, replacing an
  // older one.
  virtual KeyringStatus store(const std::string& account, const SecureBytes& secret) = 0;
  // Removes the secret under `account`; Ok when there was none.
  virtual KeyringStatus erase(const std::string& account) = 0;
};

// The process-wide keyring: the Secret Service (org.freedesktop.secrets) on
// the session bus. No session bus, or no service on it, reads Unavailable.
Keyring& system_keyring();

}  // namespace qb
