// Key derivation: the master password and the vault's salt give 64 bytes by
// Argon2id (version 0x13, no secret, no associated data). The first half keys
// the database, the second half the document files; nothing else is ever
// stored or wrapped, so the password alone opens the vault.
//
// Two engines compute the same function. libsodium is about twice as fast on
// this machine but only takes a 16-byte salt and one lane, which is what setup
// writes; libargon2 takes every valid parameter set, so a vault whose stored
// parameters differ still opens. Thread-safe; each derivation allocates (and
// zeroes before releasing) its own m_cost KiB of working memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/app_error.hpp"
#include "crypto/secure_bytes.hpp"

namespace qb {

struct KdfParams {
  std::uint32_t m_cost;  // memory in KiB
  std::uint32_t t_cost;  // passes
  std::uint32_t p_cost;  // lanes
  bool operator==(const KdfParams&) const = default;
};

// What setup writes: 64 MiB, three passes, one lane.
inline constexpr KdfParams kDefaultKdfParams{65536, 3, 1};
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kDerivedKeyBytes = 64;
inline constexpr std::size_t kHalfKeyBytes = 32;

// Argon2id of `password` (its bytes exactly as given: no trimming, no
// normalisation) and `salt`, 64 bytes long. The parameters are checked first,
// in this order, each failure AppError crypto "Bad KDF params: " + reason:
// memory below 8 KiB or below 8 KiB per lane, zero passes, zero lanes, 2^24
// lanes or more. Then a password longer than 2^32-1 bytes, a salt shorter
// than 8 or longer than 2^32-1 bytes, or a failure of the hash itself (out of
// memory) gives AppError crypto "Key derivation error: " + reason.
Result<SecureBytes> derive_key(std::string_view password, std::span<const std::uint8_t> salt,
                               const KdfParams& params);

struct DerivedKey {
  SecureBytes db_key;    // bytes 0-31: SQLCipher raw key of vault.db
  SecureBytes file_key;  // bytes 32-63: key of the document files
};

// Splits the output of derive_key(). `k64` is emptied (and its bytes zeroed)
// whatever happens. Precondition: 64 bytes; anything else gives two empty
// halves, which every user of a key refuses.
DerivedKey split_key(SecureBytes&& k64);

namespace detail {

enum class KdfEngine { Sodium, Argon2 };

// The engine derive_key() uses for these inputs (which must be valid).
KdfEngine choose_engine(std::span<const std::uint8_t> salt, const KdfParams& params);

// The two engines without derive_key()'s checks, so tests can prove they agree.
// The sodium one refuses (crypto error) anything but a 16-byte salt and one lane.
Result<SecureBytes> derive_with_sodium(std::string_view password, std::span<const std::uint8_t> salt,
                                       const KdfParams& params);
Result<SecureBytes> derive_with_argon2(std::string_view password, std::span<const std::uint8_t> salt,
                                       const KdfParams& params);

}  // namespace detail

}  // namespace qb
