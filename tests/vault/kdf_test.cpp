/*
 * Checks key derivation against an independent argon2 command, then the two engines behind it
 * against each other, then the handling of bad input and the splitting of the result. KdfParams
 * are written as memory in KiB, passes, lanes. In these cases a 16-byte salt with one lane goes to
 * the Sodium engine, while another salt length or more lanes goes to Argon2. Since both engines
 * must yield the same bytes, that routing may never show in a key.
 */
#include "vault/kdf.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "crypto/hex.hpp"
#include "support/temp_dir.hpp"

namespace qb {
namespace {

using detail::KdfEngine;

// Borrows the string's bytes without copying, so the string must outlive the span. That is why
// salts are kept in named variables or in the test parameter.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Debian's `argon2` tool (the reference implementation) as an independent
// oracle. It reads the password raw from stdin, newlines included, and takes
// the salt as text.
std::string reference_hex(const std::string& password, const std::string& salt, const KdfParams& p) {
  test::TempDir dir;
  const auto pw_file = dir / "pw";
  // The temporary stream closes at the end of this statement, so the whole password is on disk
  // before the shell opens the file. Going through a file also spares the password any shell
  // quoting.
  std::ofstream(pw_file, std::ios::binary) << password;
  // The salt sits inside single quotes on the command line, so a case must not use a salt
  // containing a quote. -l 64 matches the derived key length and -r prints the bare hex. 2>&1
  // brings an error message into the result, where the failed comparison shows it.
  const std::string cmd = "argon2 '" + salt + "' -id -v 13 -t " + std::to_string(p.t_cost) + " -k " +
                          std::to_string(p.m_cost) + " -p " + std::to_string(p.p_cost) + " -l 64 -r < '" +
                          pw_file.string() + "' 2>&1";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  ::pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

struct ReferenceCase {
  // Becomes the suffix of the generated test name, so it must be unique and use only letters,
  // digits and underscores.
  const char* name;
  std::string password;
  std::string salt;
  KdfParams params;
  KdfEngine engine;  // which of our engines the inputs must reach
};

class KdfReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(KdfReference, MatchesArgon2Cli) {
  ASSERT_EQ(std::system("command -v argon2 >/dev/null 2>&1"), 0) << "the argon2 tool (Debian package argon2) is missing";
  const auto& c = GetParam();
  // Pins the routing before comparing keys. Otherwise a change in choose_engine could send every
  // case to one engine and leave the other unchecked while the test still passed.
  ASSERT_EQ(detail::choose_engine(bytes_of(c.salt), c.params), c.engine);
  auto key = derive_key(c.password, bytes_of(c.salt), c.params);
  ASSERT_TRUE(key.ok()) << key.error().message;
  ASSERT_EQ(key->size(), kDerivedKeyBytes);
  EXPECT_EQ(to_hex(key->span()), reference_hex(c.password, c.salt, c.params));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, KdfReference,
    ::testing::Values(
        ReferenceCase{"sodium_small", "correct horse battery staple", "0123456789abcdef", {1024, 2, 1},
                      KdfEngine::Sodium},
        // The costs setup writes, once, end to end.
        ReferenceCase{"sodium_setup_defaults", "hunter2 hunter2", "saltsaltsaltsalt", kDefaultKdfParams,
                      KdfEngine::Sodium},
        // Taken byte for byte: UTF-8, inner and trailing newline and space.
        ReferenceCase{"sodium_untrimmed_utf8", "p\xc3\xa4ss\nw\xc3\xb6rd \n", "ABCDEFGHIJKLMNOP", {256, 1, 1},
                      KdfEngine::Sodium},
        ReferenceCase{"argon2_min_salt", "password", "somesalt", {1024, 2, 1}, KdfEngine::Argon2},
        ReferenceCase{"argon2_long_salt_four_lanes", "password", "twentybytesaltvalue0", {2048, 1, 4},
                      KdfEngine::Argon2},
        ReferenceCase{"argon2_16_byte_salt_two_lanes", "x", "0123456789abcdef", {64, 3, 2}, KdfEngine::Argon2}),
    [](const auto& info) { return std::string(info.param.name); });

// libsodium and libargon2 must be interchangeable, or a vault would stop
// opening if the engine choice ever changed.
TEST(KdfEngines, SodiumAndArgon2GiveIdenticalBytes) {
  // Sixteen bytes, with one lane in each case below, because the Sodium engine refuses other
  // shapes, as the next test shows.
  const std::string salt = "0123456789abcdef";
  struct Case {
    std::string password;
    KdfParams params;
  };
  for (const auto& c : std::vector<Case>{{"", {8, 1, 1}}, {"password", {1024, 2, 1}}, {"\xff\x00z", {4096, 3, 1}}}) {
    // The memory costs differ from case to case, so this number alone tells which one failed.
    SCOPED_TRACE(c.params.m_cost);
    auto a = detail::derive_with_sodium(c.password, bytes_of(salt), c.params);
    auto b = detail::derive_with_argon2(c.password, bytes_of(salt), c.params);
    ASSERT_TRUE(a.ok()) << a.error().message;
    ASSERT_TRUE(b.ok()) << b.error().message;
    EXPECT_EQ(to_hex(a->span()), to_hex(b->span()));
  }
}

// Each call breaks one limit: first an 8-byte salt with one lane, then a 16-byte salt with two
// lanes. The last check shows that the chooser steers the short salt away from this engine.
TEST(KdfEngines, SodiumRefusesWhatItCannotCompute) {
  const std::string salt8 = "somesalt", salt16 = "0123456789abcdef";
  EXPECT_FALSE(detail::derive_with_sodium("pw", bytes_of(salt8), {1024, 1, 1}).ok());
  EXPECT_FALSE(detail::derive_with_sodium("pw", bytes_of(salt16), {1024, 1, 2}).ok());
  EXPECT_EQ(detail::choose_engine(bytes_of(salt8), {1024, 1, 1}), KdfEngine::Argon2);
}

TEST(DeriveKey, RejectsBadInputsWithOrderedMessages) {
  struct Case {
    KdfParams params;
    std::size_t salt_len;
    const char* message;
  };
  // Checks run in the order memory, passes, lanes, salt, and the first failure names the error.
  // Two lanes need 2 * 8 = 16 KiB, so 15 fails. For the lane limit, 2^24 lanes need 2^27 KiB; the
  // 2^30 given clears the memory check, so the lane count itself is what gets refused.
  const std::vector<Case> cases = {
      {{7, 1, 1}, 16, "Bad KDF params: too little memory"},
      {{15, 1, 2}, 16, "Bad KDF params: too little memory"},  // 8 KiB per lane
      {{0, 0, 0}, 16, "Bad KDF params: too little memory"},   // memory is judged first
      {{8, 0, 1}, 16, "Bad KDF params: too few passes"},
      {{8, 0, 0}, 16, "Bad KDF params: too few passes"},
      {{8, 1, 0}, 16, "Bad KDF params: too few lanes"},
      {{1u << 30, 1, 1u << 24}, 16, "Bad KDF params: too many lanes"},
      {{8, 1, 1}, 7, "Key derivation error: salt too short"},
      {{8, 0, 1}, 7, "Bad KDF params: too few passes"},  // parameters before inputs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::vector<std::uint8_t> salt(c.salt_len, 0x5a);
    auto r = derive_key("password", salt, c.params);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::Crypto);
    EXPECT_EQ(r.error().message, c.message);
  }
}

// The other side of the limits above: 8 KiB where 7 failed, an 8-byte salt where 7 failed, and 16
// KiB for two lanes where 15 failed.
TEST(DeriveKey, AcceptsTheSmallestValidParameters) {
  const std::vector<std::uint8_t> salt8(8, 1), salt16(16, 1);
  EXPECT_TRUE(derive_key("pw", salt8, {8, 1, 1}).ok());     // libargon2
  EXPECT_TRUE(derive_key("pw", salt16, {8, 1, 1}).ok());    // libsodium at its floor
  EXPECT_TRUE(derive_key("pw", salt16, {16, 1, 2}).ok());   // 8 KiB per lane exactly
}

TEST(SplitKey, FirstHalfDatabaseSecondHalfFilesAndSourceEmptied) {
  SecureBytes k64(kDerivedKeyBytes);
  // Each byte holds its own offset, 0 to 63, so the first and last byte of each half reveal
  // swapped halves or a shifted cut.
  for (std::size_t i = 0; i < k64.size(); ++i) k64.data()[i] = static_cast<std::uint8_t>(i);
  DerivedKey k = split_key(std::move(k64));
  EXPECT_TRUE(k64.empty());  // NOLINT(bugprone-use-after-move): emptying is the contract
  ASSERT_EQ(k.db_key.size(), kHalfKeyBytes);
  ASSERT_EQ(k.file_key.size(), kHalfKeyBytes);
  EXPECT_EQ(k.db_key.data()[0], 0);
  EXPECT_EQ(k.db_key.data()[31], 31);
  EXPECT_EQ(k.file_key.data()[0], 32);
  EXPECT_EQ(k.file_key.data()[31], 63);

  // split_key returns no error for a wrong length, only two empty keys, so a caller has to test
  // for emptiness.
  DerivedKey wrong = split_key(SecureBytes(32));
  EXPECT_TRUE(wrong.db_key.empty() && wrong.file_key.empty());
}

}  // namespace
}  // namespace qb
