/*
 * Pins down how a vault's metadata record is written, read back and checked before key derivation.
 * One literal, `kSetupText`, serves both as the expected output for a new record and as the source
 * text that most malformed inputs are cut from. The file tests go through a real temporary folder,
 * and failures are compared by error kind and message, so changing the JSON layout or an error's
 * wording breaks tests here.
 */
#include "vault/vault_meta.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"
#include "support/files.hpp"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Must stay in step with `saltHex` in `kSetupText`, which spells these same 16 bytes as 32
// lower-case digits.
const std::vector<std::uint8_t> kSalt = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};

// What setup writes, byte for byte.
constexpr const char* kSetupText = R"({
  "version": 1,
  "kdf": {
    "algo": "argon2id",
    "mCost": 65536,
    "tCost": 3,
    "pCost": 1,
    "saltHex": "00112233445566778899aabbccddeeff"
  },
  "createdAt": "2024-02-29T23:59:59Z"
})";

// The temporary stream closes at the end of the statement, so the text is on disk before the
// caller's next read. Opening it also truncates, which lets one path be reused for several cases.
void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// kSetupText with one piece of text replaced, to break it in one place.
std::string setup_text_with(const std::string& from, const std::string& to) {
  std::string text = kSetupText;
  // Only the first match is replaced. If `from` is absent, `find` gives `npos` and `replace`
  // throws `std::out_of_range`, so a stale pattern fails the test instead of passing the text
  // through unbroken.
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(VaultMeta, SetupRecordHasFixedTextAndOrder) {
  EXPECT_EQ(vault_meta_json(new_vault_meta(kSalt, "2024-02-29T23:59:59Z")), kSetupText);
}

TEST(VaultMeta, WriteReplacesWholeFileAndReadsBack) {
  test::TempDir dir;
  put(dir / kVaultMetaFile, std::string(10000, 'x'));  // longer than the new text
  VaultMeta meta = new_vault_meta(kSalt, "2024-02-29T23:59:59Z");
  meta.version = 7;  // carried, not judged
  // The largest 32-bit value, 2^32 - 1, must survive the trip through JSON; one more is rejected
  // in the malformed cases below.
  meta.m_cost = 4294967295u;
  ASSERT_TRUE(write_vault_meta(dir.path(), meta).ok());

  EXPECT_EQ(test::read_file(dir / kVaultMetaFile), vault_meta_json(meta));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "temporary file left behind";
  auto back = read_vault_meta(dir.path());
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back.value(), meta);
}

TEST(VaultMeta, FileSystemFailuresAreIoErrors) {
  test::TempDir dir;
  put(dir / "plain", "not a folder");

  // A regular file stands where the folder should be, so the system's own error text ends up in
  // the message.
  auto w = write_vault_meta(dir / "plain", new_vault_meta(kSalt, "t"));
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.error().kind, ErrorKind::Io);
  EXPECT_EQ(w.error().message, "File error: Not a directory");

  auto missing = read_vault_meta(dir.path());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::Io);
  EXPECT_EQ(missing.error().message, "File error: No such file or directory");
}

TEST(VaultMeta, MalformedFilesAreDataFormatErrors) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;  // empty: only the prefix is checked (the parser's own words)
  };
  // Apart from the first three, each text stays valid JSON, so the failure comes from the member
  // checks and not the parser. Removals therefore take a comma along, and the `kdf` case moves the
  // old object under `x`. The truncated text ends right after `"algo":`.
  const std::vector<Case> cases = {
      {"truncated", std::string(kSetupText).substr(0, 40), ""},
      {"empty", "", ""},
      {"not an object", "[1]", "expected a JSON object"},
      {"no version", setup_text_with("\"version\": 1,", ""), "missing member `version`"},
      {"no saltHex", setup_text_with(",\n    \"saltHex\": \"00112233445566778899aabbccddeeff\"", ""),
       "missing member `saltHex`"},
      {"no createdAt", setup_text_with(",\n  \"createdAt\": \"2024-02-29T23:59:59Z\"", ""),
       "missing member `createdAt`"},
      {"kdf not object", setup_text_with("\"kdf\": {", "\"kdf\": 1, \"x\": {"), "member `kdf` must be an object"},
      {"mCost as text", setup_text_with("65536", "\"65536\""), "member `mCost` must be an unsigned 32-bit integer"},
      {"mCost too big", setup_text_with("65536", "4294967296"), "member `mCost` must be an unsigned 32-bit integer"},
      {"tCost negative", setup_text_with("\"tCost\": 3", "\"tCost\": -3"),
       "member `tCost` must be an unsigned 32-bit integer"},
      {"pCost fraction", setup_text_with("\"pCost\": 1", "\"pCost\": 1.5"),
       "member `pCost` must be an unsigned 32-bit integer"},
      {"version text", setup_text_with("\"version\": 1", "\"version\": \"1\""),
       "member `version` must be an unsigned integer"},
      {"algo number", setup_text_with("\"argon2id\"", "2"), "member `algo` must be a string"},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(dir / kVaultMetaFile, c.text);
    auto r = read_vault_meta(dir.path());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::Internal);
    // An empty message selects the looser checks: `rfind` from position 0 matches only at the
    // start, some detail must follow the prefix, and the JSON library's exception tag must not
    // leak through.
    if (*c.message) {
      EXPECT_EQ(r.error().message, std::string("Data format error: ") + c.message);
    } else {
      EXPECT_EQ(r.error().message.rfind("Data format error: ", 0), 0u) << r.error().message;
      EXPECT_GT(r.error().message.size(), std::string("Data format error: ").size());
      EXPECT_EQ(r.error().message.find("[json.exception"), std::string::npos) << r.error().message;
    }
  }
}

TEST(VaultMeta, ExtraMembersAndUpperCaseSaltAreAccepted) {
  test::TempDir dir;
  // The replacement closes the salt string early and opens a new member, giving `"saltHex":
  // "0011...EEFF", "future": "x"`; the original closing quote ends the `x`.
  put(dir / kVaultMetaFile,
      setup_text_with("00112233445566778899aabbccddeeff", "00112233445566778899AABBCCDDEEFF\", \"future\": \"x"));
  auto meta = read_vault_meta(dir.path());
  ASSERT_TRUE(meta.ok()) << meta.error().message;
  EXPECT_EQ(meta_salt(meta.value()).value(), kSalt);
}

TEST(CheckKdf, AcceptsOnlyArgon2idAndWellFormedSalt) {
  VaultMeta meta = new_vault_meta(kSalt, "t");
  meta.m_cost = 1024;
  meta.t_cost = 0;  // costs are derive_key's business, not this check's
  auto ok = check_kdf(meta);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), (KdfParams{1024, 0, 1}));

  // The name must match exactly: a capital, a trailing space or an empty string is refused, and
  // the message repeats it unchanged.
  for (const char* algo : {"argon2i", "Argon2id", "argon2id ", "", "argon2d"}) {
    meta.algo = algo;
    auto r = check_kdf(meta);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::Crypto);
    EXPECT_EQ(r.error().message, std::string("Unsupported KDF: ") + algo);
  }

  // Restores a valid algorithm, since otherwise the check would stop there and never reach the
  // salt. The first salt has an odd seven digits; the second has full length but ends in a non-hex
  // `g`.
  meta.algo = kKdfAlgo;
  for (const char* salt : {"0011223", "00112233445566778899aabbccddeefg"}) {
    meta.salt_hex = salt;
    auto r = check_kdf(meta);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), AppError::internal("Corrupt hex value."));
  }
}

// An unknown algorithm is refused before its salt is even looked at.
TEST(CheckKdf, AlgorithmIsJudgedBeforeSalt) {
  VaultMeta meta = new_vault_meta(kSalt, "t");
  meta.algo = "scrypt";
  meta.salt_hex = "xyz";
  EXPECT_EQ(check_kdf(meta).error().message, "Unsupported KDF: scrypt");
}

}  // namespace
}  // namespace qb
