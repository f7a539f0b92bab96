/*
 * Checks that bytes and hex text convert both ways, and that from_hex and from_hex_secure refuse
 * the same bad input with the same error.
 */
#include "crypto/hex.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qb {
namespace {

TEST(Hex, EncodesLowerCaseHighNibbleFirst) {
  // 0x0f shows that a leading zero is kept.
  const std::vector<std::uint8_t> bytes = {0x00, 0x0f, 0xa5, 0xf0, 0xff};
  EXPECT_EQ(to_hex(bytes), "000fa5f0ff");
  EXPECT_EQ(to_hex({}), "");
}

TEST(Hex, DecodesEitherCase) {
  const std::vector<std::uint8_t> expected = {0xde, 0xad, 0xbe, 0xef, 0x09};
  EXPECT_EQ(from_hex("deadbeef09").value(), expected);
  EXPECT_EQ(from_hex("DEADBEEF09").value(), expected);
  EXPECT_EQ(from_hex("DeAdBeEf09").value(), expected);
  EXPECT_TRUE(from_hex("").value().empty());
  EXPECT_TRUE(from_hex_secure("DEADBEEF09").value() == SecureBytes(expected.data(), expected.size()));
}

TEST(Hex, RejectsOddLengthAndNonHex) {
  // Covers odd lengths, a bad digit in either half of a pair, and the space, 0x prefix and sign
  // that number parsers often let through.
  for (const char* bad : {"a", "abc", "0g", "g0", "12 4", "0x12", "zz", "\xc3\xa9", "+1"}) {
    SCOPED_TRACE(bad);
    for (const AppError& e : {from_hex(bad).error(), from_hex_secure(bad).error()}) {
      EXPECT_EQ(e.kind, ErrorKind::Internal);
      EXPECT_EQ(e.message, "Corrupt hex value.");
    }
  }
}

}  // namespace
}  // namespace qb
