/*
 * Fills buffers from OpenSSL's RAND_bytes; both public functions size their buffer first and share
 * one fill loop.
 */
#include "crypto/random.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace qb {

namespace {

// RAND_bytes takes an int count, so large requests go in pieces.
bool fill(std::uint8_t* out, std::size_t n) {
  // A request for zero bytes skips the loop and succeeds.
  while (n > 0) {
    const std::size_t chunk = std::min<std::size_t>(n, INT_MAX);
    // Earlier chunks may already be filled, so callers drop the whole buffer on false.
    if (RAND_bytes(out, static_cast<int>(chunk)) != 1) return false;
    out += chunk;
    n -= chunk;
  }
  return true;
}

AppError rng_failed() { return AppError::crypto("The secure random source failed."); }

}  // namespace

Result<SecureBytes> random_bytes(std::size_t n) {
  SecureBytes out(n);
  if (!fill(out.data(), n)) return rng_failed();
  return out;
}

Result<std::vector<std::uint8_t>> random_vector(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  if (!fill(out.data(), n)) return rng_failed();
  return out;
}

}  // namespace qb
