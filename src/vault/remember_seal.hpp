// The sealed form of the remembered password inside remember.bin:
// AES-256-GCM under the 32-byte wrapping key kept in the system keyring
// (docs/formats/remember-bin.md). Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb {

inline constexpr std::size_t kWrappingKeySize = 32;

// The file content for `password` sealed under `key` (a fresh random nonce
// each time). Fails only when the random source or the cipher does (crypto).
Result<std::string> seal_remembered_password(const SecureBytes& key, const SecureBytes& password);

// The password inside `sealed`, or nullopt when the content is not ours or
// was not sealed under `key`: both mean the file cannot be read here.
std::optional<SecureBytes> open_remembered_password(const SecureBytes& key, std::string_view sealed);

}  // namespace qb
