#include "vault/kdf.hpp"

#include <argon2.h>
#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>

namespace qb {

namespace {

constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint32_t kMaxLanes = (1u << 24) - 1;
// Argon2 fills memory in 4 slices of at least 2 blocks per lane.
constexpr std::uint64_t kMinKiBPerLane = 8;

AppError bad_params(std::string_view reason) { return AppError::crypto("Bad KDF params: " + std::string(reason)); }
AppError kdf_error(std::string_view reason) { return AppError::crypto("Key derivation error: " + std::string(reason)); }

Status check_params(const KdfParams& p) {
  if (p.m_cost < kMinKiBPerLane || p.m_cost < kMinKiBPerLane * p.p_cost) return bad_params("too little memory");
  if (p.t_cost == 0) return bad_params("too few passes");
  if (p.p_cost == 0) return bad_params("too few lanes");
  if (p.p_cost > kMaxLanes) return bad_params("too many lanes");
  return {};
}

// libsodium picks its fastest Argon2 code in sodium_init(); without it the
// portable code runs. A failed init only costs speed: libargon2 takes over.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::size_t sodium_memlimit(const KdfParams& p) { return static_cast<std::size_t>(p.m_cost) * 1024u; }

// libsodium's bounds are checked rather than assumed: on a 32-bit build its
// memory ceiling is far lower than what libargon2 accepts.
bool sodium_takes(std::span<const std::uint8_t> salt, const KdfParams& p) {
  if (salt.size() != crypto_pwhash_argon2id_SALTBYTES || p.p_cost != 1) return false;
  const std::uint64_t mem = static_cast<std::uint64_t>(p.m_cost) * 1024u;
  return mem >= crypto_pwhash_argon2id_MEMLIMIT_MIN && mem <= crypto_pwhash_argon2id_MEMLIMIT_MAX &&
         p.t_cost >= crypto_pwhash_argon2id_OPSLIMIT_MIN && p.t_cost <= crypto_pwhash_argon2id_OPSLIMIT_MAX;
}

}  // namespace

namespace detail {

KdfEngine choose_engine(std::span<const std::uint8_t> salt, const KdfParams& params) {
  return sodium_takes(salt, params) && sodium_ready() ? KdfEngine::Sodium : KdfEngine::Argon2;
}

Result<SecureBytes> derive_with_sodium(std::string_view password, std::span<const std::uint8_t> salt,
                                       const KdfParams& params) {
  if (!sodium_takes(salt, params) || !sodium_ready()) return kdf_error("parameters not supported by libsodium");
  SecureBytes out(kDerivedKeyBytes);
  errno = 0;
  if (crypto_pwhash(out.data(), out.size(), password.data(), password.size(), salt.data(), params.t_cost,
                    sodium_memlimit(params), crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return kdf_error(errno == ENOMEM ? "out of memory" : "hashing failed");
  }
  return out;
}

Result<SecureBytes> derive_with_argon2(std::string_view password, std::span<const std::uint8_t> salt,
                                       const KdfParams& params) {
  SecureBytes out(kDerivedKeyBytes);
  argon2_context ctx{};
  ctx.out = out.data();
  ctx.outlen = static_cast<std::uint32_t>(out.size());
  // The library only writes to pwd/salt when asked to clear them, which we don't.
  ctx.pwd = reinterpret_cast<std::uint8_t*>(const_cast<char*>(password.data()));
  ctx.pwdlen = static_cast<std::uint32_t>(password.size());
  ctx.salt = const_cast<std::uint8_t*>(salt.data());
  ctx.saltlen = static_cast<std::uint32_t>(salt.size());
  ctx.t_cost = params.t_cost;
  ctx.m_cost = params.m_cost;
  ctx.lanes = params.p_cost;
  // argon2_hash() would start one thread per lane, and the lane count comes
  // from a file on disk; the result does not depend on the thread count.
  ctx.threads = std::clamp<std::uint32_t>(std::thread::hardware_concurrency(), 1, std::max(params.p_cost, 1u));
  ctx.version = ARGON2_VERSION_13;
  ctx.flags = ARGON2_DEFAULT_FLAGS;
  const int rc = argon2_ctx(&ctx, Argon2_id);
  if (rc != ARGON2_OK) return kdf_error(argon2_error_message(rc));
  return out;
}

}  // namespace detail

Result<SecureBytes> derive_key(std::string_view password, std::span<const std::uint8_t> salt,
                               const KdfParams& params) {
  QB_TRY(check_params(params));
  if (password.size() > kMax32) return kdf_error("password too long");
  if (salt.size() < 8) return kdf_error("salt too short");
  if (salt.size() > kMax32) return kdf_error("salt too long");
  return detail::choose_engine(salt, params) == detail::KdfEngine::Sodium
             ? detail::derive_with_sodium(password, salt, params)
             : detail::derive_with_argon2(password, salt, params);
}

DerivedKey split_key(SecureBytes&& k64) {
  const SecureBytes whole = std::move(k64);  // zeroed when it goes out of scope
  if (whole.size() != kDerivedKeyBytes) return {};
  return {whole.slice(0, kHalfKeyBytes), whole.slice(kHalfKeyBytes, kHalfKeyBytes)};
}

}  // namespace qb
