/*
 * Checks that random_bytes and random_vector return the requested length, that two draws differ,
 * and that asking for zero bytes succeeds with an empty result.
 */
#include "crypto/random.hpp"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(Random, GivesTheSizeAskedAndFreshBytesEachTime) {
  auto a = random_bytes(32);
  auto b = random_bytes(32);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->size(), 32u);
  EXPECT_FALSE(a.value() == b.value());

  auto v = random_vector(16);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->size(), 16u);
  EXPECT_NE(v.value(), std::vector<std::uint8_t>(16, 0));

  EXPECT_TRUE(random_bytes(0).value().empty());
}

}  // namespace
}  // namespace qb
