// SecureBytes: the one buffer type for key material. It zeroes its memory
// (OPENSSL_cleanse, which the optimiser cannot drop) before release, on
// destruction, on clear() and when moved from. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qb {

class SecureBytes {
 public:
  SecureBytes() = default;
  explicit SecureBytes(std::size_t size);
  SecureBytes(const std::uint8_t* data, std::size_t size);
  static SecureBytes from_string(std::string_view text);
  SecureBytes(const SecureBytes& other);
  SecureBytes& operator=(const SecureBytes& other);
  SecureBytes(SecureBytes&& other) noexcept;
  SecureBytes& operator=(SecureBytes&& other) noexcept;
  ~SecureBytes();

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::span<const std::uint8_t> span() const { return {bytes_.data(), bytes_.size()}; }
  // A copy of bytes [offset, offset+count).
  SecureBytes slice(std::size_t offset, std::size_t count) const;
  void clear();
  bool operator==(const SecureBytes& other) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// Overwrites memory with zeros in a way the compiler keeps.
void secure_zero(void* data, std::size_t size);

}  // namespace qb
