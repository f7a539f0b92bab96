// Bytes from the operating system's cryptographically secure random source
// (through OpenSSL's generator): salts, nonces, file names, key pairs.
// Thread-safe. A failing generator is reported, never papered over: a salt
// or nonce from a broken source would silently weaken everything after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb {

// `n` random bytes in a self-zeroing buffer, for anything secret.
// Failure: AppError crypto.
Result<SecureBytes> random_bytes(std::size_t n);

// `n` random bytes for values that are not secret (salts, nonces, names).
// Failure: AppError crypto.
Result<std::vector<std::uint8_t>> random_vector(std::size_t n);

}  // namespace qb
