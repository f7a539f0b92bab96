// The remembered sign-in ("skip sign-in"): the master password kept on this
// computer so the vault can open without typing it. remember.bin in the
// configuration directory holds the password sealed under a random 32-byte
// key that lives in the user's system keyring, never beside the file: a
// remember.bin copied to another account or computer opens nowhere.
//
// Files (configuration directory): remember.bin, remember.bin.tmp while it
// is written, remember.touchid (the biometric marker; no biometric is offered
// on Linux, the marker is only kept and removed). Skip sign-in is on exactly
// when remember.bin exists.
//
// Thread-safety: the functions keep no state of their own; callers that may
// race on the same files (the UI executor, the worker pool) are serialised by
// the command flow, and the keyring serialises its own calls.
#pragma once

#include <filesystem>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"
#include "platform/keyring.hpp"

namespace qb {

inline constexpr const char* kRememberFile = "remember.bin";
inline constexpr const char* kRememberTmpFile = "remember.bin.tmp";
inline constexpr const char* kRememberTouchIdFile = "remember.touchid";

bool remembered_signin_on(const std::filesystem::path& config);

// Seals `password` under the keyring's wrapping key (made and stored on first
// use) and writes remember.bin through remember.bin.tmp and a rename, creating
// the configuration directory if needed. Does not check the password.
// Failures: a locked or unreachable keyring (io, clear wording, nothing
// written); any other keyring refusal (internal, "The system keyring could
// not protect the saved sign-in on this device."); file errors (io).
Status save_remembered_signin(Keyring& keyring, const std::filesystem::path& config,
                              const SecureBytes& password);

// Deletes remember.bin and remember.touchid and the keyring's wrapping key.
// Every error is ignored: forgetting must never be what keeps a user stuck.
void forget_remembered_signin(Keyring& keyring, const std::filesystem::path& config);

// Reads the remembered password back. Fails with internal "No saved sign-in
// on this device." when remember.bin is missing; io when it cannot be read
// (kept); io with a clear wording when the keyring is locked or unreachable
// (kept: the file may be fine, the keyring just isn't there yet). A file that
// the keyring's key does not open (another account's, another key's, not our
// format) or that holds no UTF-8 text is forgotten and reported as
// wrongPassword. The caller must let the result zero itself promptly.
Result<SecureBytes> read_remembered_password(Keyring& keyring, const std::filesystem::path& config);

// For a change of master password, once the vault has been re-keyed: when
// skip sign-in is on, re-saves it with `new_password`; if that fails, forgets
// it (remember.bin and remember.touchid), so the device is never left holding
// the old password. Never fails the password change itself: the returned
// value only says whether skip sign-in is still on afterwards. Does nothing
// (and returns false) when skip sign-in is off.
bool resave_remembered_signin(Keyring& keyring, const std::filesystem::path& config,
                              const SecureBytes& new_password);

}  // namespace qb
