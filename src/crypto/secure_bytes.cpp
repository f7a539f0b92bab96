/*
 * Keeps bytes in a vector and wipes them before their memory is released or replaced. The
 * destructor and both assignments go through clear(), since a plain vector would free or reuse its
 * buffer with the old bytes still in it. No method grows the buffer in place, as that would free
 * an unwiped copy.
 */
#include "crypto/secure_bytes.hpp"

#include <openssl/crypto.h>

#include <algorithm>

namespace qb {

void secure_zero(void* data, std::size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

SecureBytes::SecureBytes(std::size_t size) : bytes_(size, 0) {}

SecureBytes::SecureBytes(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}

SecureBytes SecureBytes::from_string(std::string_view text) {
  return SecureBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

SecureBytes::SecureBytes(const SecureBytes& other) : bytes_(other.bytes_) {}

SecureBytes& SecureBytes::operator=(const SecureBytes& other) {
  // Without this test, self-assignment would wipe the bytes it is about to copy.
  if (this != &other) {
    clear();
    bytes_ = other.bytes_;
  }
  return *this;
}

// A moved vector hands over its buffer, so nothing is left behind to zero.
SecureBytes::SecureBytes(SecureBytes&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept {
  if (this != &other) {
    clear();
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

SecureBytes::~SecureBytes() { clear(); }

SecureBytes SecureBytes::slice(std::size_t offset, std::size_t count) const {
  return SecureBytes(bytes_.data() + offset, count);
}

void SecureBytes::clear() {
  // The wipe must precede bytes_.clear(), which sets the size to 0 and would leave nothing to
  // overwrite.
  secure_zero(bytes_.data(), bytes_.capacity() ? bytes_.size() : 0);
  bytes_.clear();
  bytes_.shrink_to_fit();
}

bool SecureBytes::operator==(const SecureBytes& other) const {
  return bytes_.size() == other.bytes_.size() &&
         CRYPTO_memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
}

}  // namespace qb
