/*
 * Opens a real SQLCipher file in a temporary folder with the right key, a wrong key, and paths
 * that hold no database or cannot hold one. SetUp writes one row under the first key and closes
 * the connection, and the tests then reopen that file, so what they read has come from disk. A key
 * or file that fails the check must be reported as a wrong password, while a path that cannot be
 * opened must be a database error.
 */
#include "vault/open_vault.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"

namespace qb {
namespace {

// Fills the key with consecutive values: key_of(1) holds 1 to 32 and key_of(2) holds 2 to 33, so
// the two differ in every byte.
SecureBytes key_of(std::uint8_t fill) {
  SecureBytes k(32);
  for (std::size_t i = 0; i < k.size(); ++i) k.data()[i] = static_cast<std::uint8_t>(fill + i);
  return k;
}

// Failures come back as text instead of stopping the test, so a comparison that fails shows the
// cause.
std::string single_text(Db& db, const char* sql) {
  auto stmt = db.prepare(sql);
  if (!stmt.ok()) return "prepare failed: " + stmt.error().message;
  auto row = stmt->step();
  if (!row.ok() || !row.value()) return "no row";
  return stmt->text(0);
}

class OpenVault : public ::testing::Test {
 protected:
  // A vault database written with key A, the way setup creates one.
  void SetUp() override {
    auto db = open_vault(path(), key_a, /*verify=*/false);
    ASSERT_TRUE(db.ok()) << db.error().message;
    ASSERT_TRUE(db->exec("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('kept');").ok());
  }
  std::filesystem::path path() const { return dir / "vault.db"; }

  test::TempDir dir;
  SecureBytes key_a = key_of(1);
  SecureBytes key_b = key_of(2);
};

TEST_F(OpenVault, RunsOnSqlCipher4) {
  auto db = open_vault(path(), key_a, true);
  ASSERT_TRUE(db.ok());
  EXPECT_EQ(single_text(*db, "PRAGMA cipher_version").substr(0, 2), "4.");
}

TEST_F(OpenVault, SameKeyReopensWithDataAndSettings) {
  auto db = open_vault(path(), key_a, true);
  ASSERT_TRUE(db.ok()) << db.error().message;
  EXPECT_EQ(single_text(*db, "SELECT v FROM t"), "kept");
  // SQLite keeps foreign key enforcement per connection and not in the file, so each opening has
  // to switch it on again.
  EXPECT_EQ(single_text(*db, "PRAGMA foreign_keys"), "1");
  EXPECT_EQ(single_text(*db, "PRAGMA journal_mode"), "wal");
}

TEST_F(OpenVault, FileIsEncryptedOnDisk) {
  std::ifstream in(path(), std::ios::binary);
  std::string head(16, '\0');
  in.read(head.data(), 16);
  ASSERT_EQ(in.gcount(), 16);
  // A plain SQLite file starts with these 16 bytes. The length is given because the last one is a
  // zero byte, which would otherwise be cut off.
  EXPECT_NE(head, std::string("SQLite format 3\0", 16));
}

TEST_F(OpenVault, OtherKeyIsWrongPasswordAndPrintsNothing) {
  // SQLCipher's log level is process-wide: put back its default, which
  // prints a failed HMAC check, so an earlier open cannot hide the fault.
  {
    auto scratch = Db::open(":memory:");
    ASSERT_TRUE(scratch.ok() && scratch->exec("PRAGMA cipher_log_level = WARN;").ok());
  }
  ::testing::internal::CaptureStderr();
  auto db = open_vault(path(), key_b, true);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.error(), (AppError{ErrorKind::WrongPassword, "Incorrect master password.", {}}));
  EXPECT_EQ(printed, "");
  // The failed attempt leaves the vault as it was.
  auto again = open_vault(path(), key_a, true);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(single_text(*again, "SELECT v FROM t"), "kept");
}

TEST_F(OpenVault, FileThatIsNotADatabaseIsWrongPassword) {
  // Long enough for two 4096-byte pages, so the opening fails on the content and not because the
  // file is too short.
  std::ofstream(dir / "junk.db", std::ios::binary) << std::string(8192, 'j');
  auto db = open_vault(dir / "junk.db", key_a, true);
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.error().kind, ErrorKind::WrongPassword);
}

TEST_F(OpenVault, UnopenablePathIsDatabaseError) {
  std::ofstream(dir / "plain") << "x";
  // "plain" is a regular file, so nothing can exist below it. With verification off, the error
  // must come from opening the path and not from checking the key.
  auto db = open_vault(dir / "plain" / "vault.db", key_a, false);
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.error().kind, ErrorKind::Database);
  EXPECT_EQ(db.error().message.rfind("Database error: ", 0), 0u) << db.error().message;
}

}  // namespace
}  // namespace qb
