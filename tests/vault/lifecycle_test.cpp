// Setup, unlock, lock, the throttle and the auto-lock setting, end to end
// through the command table.
#include <argon2.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/paths.hpp"
#include "crypto/hex.hpp"
#include "store/db.hpp"
#include "store/meta.hpp"
#include "support/test_app.hpp"
#include "vault/lifecycle.hpp"
#include "vault/open_vault.hpp"
#include "vault/vault_meta.hpp"

namespace qb {
namespace {
namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr const char* kPassword = "correct horse";

// Every test gets its own app. set_up_vault leaves a vault on disk but locked, so that unlock can
// be tried against it, and wrong() makes one failed attempt and hands back its error.
class Lifecycle : public ::testing::Test {
 protected:
  void set_up_vault() {
    app.ok("setup", {{"password", kPassword}});
    app.ok("lock");
  }
  AppError wrong() { return app.err("unlock", {{"password", "not the password"}}); }
  test::TestApp app;
};

TEST_F(Lifecycle, SetupCountsCharactersNotBytes) {
  // Seven characters, one short of the minimum. The refusal has to come before anything is
  // created, which is why the data folder must still be missing afterwards.
  AppError weak = app.err("setup", {{"password", "sevench"}});
  EXPECT_EQ(weak.kind, ErrorKind::WeakPassword);
  EXPECT_EQ(weak.message, "Master password must be at least 8 characters.");
  EXPECT_FALSE(fs::exists(app.data_dir()));
  // Eight characters, ten bytes in UTF-8.
  app.ok("setup", {{"password", "p\xC3\xA4sswor\xC3\xB6"}});
  EXPECT_TRUE(vault_exists(app.data_dir()));
}

TEST_F(Lifecycle, BlankDataDirMeansTheDefaultFolder) {
  // Null stands for leaving the argument out altogether, since the key is then not added. The
  // other two are an empty text and one of blanks only. Each round needs a fresh app, because a
  // second setup in the same one would be refused.
  for (Json dir : {Json(nullptr), Json(""), Json("   ")}) {
    test::TestApp fresh;
    Json args = {{"password", kPassword}};
    if (!dir.is_null()) args["dataDir"] = dir;
    fresh.ok("setup", args);
    EXPECT_EQ(fresh.ok("app_status")["dataDir"], fresh.data_dir().string()) << dir.dump();
  }
}

TEST_F(Lifecycle, ARelativeDataFolderIsSavedAsAFullPath) {
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it is put back straight after setup. From
  // then on a path saved as "claims/vault" would point somewhere else, and both the status check
  // and the later unlock would miss the vault.
  fs::current_path(app.home());
  app.ok("setup", {{"password", kPassword}, {"dataDir", "claims/vault"}});
  fs::current_path(before);
  EXPECT_EQ(app.ok("app_status")["dataDir"], (app.home() / "claims" / "vault").string());
  app.ok("lock");
  app.ok("unlock", {{"password", kPassword}});  // from another working folder
}

TEST_F(Lifecycle, SetupIntoAnExistingVaultIsRefused) {
  app.ok("setup", {{"password", kPassword}});
  AppError e = app.err("setup", {{"password", kPassword}});
  EXPECT_EQ(e.kind, ErrorKind::AlreadyInitialized);
  EXPECT_EQ(e.message, "A vault already exists on this machine.");
}

TEST_F(Lifecycle, SetupReplacesAStrayParameterFileWithoutDatabase) {
  fs::create_directories(app.data_dir());
  // Without a vault.db beside it, the parameter file does not count as a vault, so setup goes
  // ahead instead of answering AlreadyInitialized. "stale" cannot be read as parameters, so a
  // successful read afterwards shows that the file was replaced.
  std::ofstream(app.data_dir() / "vault.meta.json") << "stale";
  app.ok("setup", {{"password", kPassword}});
  EXPECT_TRUE(read_vault_meta(app.data_dir()).ok());
}

TEST_F(Lifecycle, StatusFollowsTheVault) {
  // Both arguments are padded with blanks but treated differently: the folder is trimmed, while
  // the password keeps its two leading spaces.
  app.ok("setup", {{"password", "  " + std::string(kPassword)}, {"dataDir", "  " + (app.home() / "v").string() + " "}});
  Json status = app.ok("app_status");
  // Comparing the dumped text rather than the values also fixes the order in which the keys are
  // written.
  EXPECT_EQ(status.dump(), Json({{"initialized", true}, {"unlocked", true}, {"dataDir", (app.home() / "v").string()}}).dump());
  app.ok("lock");
  EXPECT_EQ(app.ok("app_status")["unlocked"], false);
  // The password is taken exactly as typed, spaces included.
  EXPECT_EQ(app.err("unlock", {{"password", kPassword}}).message, "Incorrect master password.");
  app.ok("unlock", {{"password", "  " + std::string(kPassword)}});
  // The vault's own files are still in the data folder here. Without location.json in the
  // configuration folder the app no longer knows of them and reports that nothing is set up.
  fs::remove(app.config_dir() / "location.json");
  EXPECT_EQ(app.ok("app_status")["initialized"], false);
}

// Repeats the key derivation by hand from the salt on disk. A change to the costs, the output
// length or the way the output is split would lock people out of existing vaults, and this test
// fails when that happens.
TEST_F(Lifecycle, SetupVaultOpensWithAKeyDerivedOutsideTheProgram) {
  app.ok("setup", {{"password", kPassword}});
  // A value other than the default of 10, so that reading it back below proves the database holds
  // what the app wrote.
  app.ok("set_auto_lock_minutes", {{"minutes", 42}});
  app.ok("lock");
  auto meta = read_vault_meta(app.data_dir());
  ASSERT_TRUE(meta.ok());
  auto salt = from_hex(meta->salt_hex).value();
  // libargon2 directly: not the engine setup uses for 16-byte salts.
  std::vector<std::uint8_t> out(64);
  // Three passes over 65536 KiB (64 MiB) in one lane. The length of 64 bytes matters even though
  // half is used below: Argon2 mixes the output length into the hash, so asking for 32 bytes would
  // give a different key.
  ASSERT_EQ(argon2id_hash_raw(3, 65536, 1, kPassword, std::strlen(kPassword), salt.data(), salt.size(), out.data(),
                              out.size()),
            ARGON2_OK);
  // The database key is the first half of the 64 derived bytes.
  SecureBytes db_key(out.data(), 32);
  auto db = open_vault(app.data_dir() / "vault.db", db_key, true);
  ASSERT_TRUE(db.ok()) << db.error().message;
  EXPECT_EQ(*get_meta(db.value(), "auto_lock_minutes").value(), "42");
  // The number goes up with the schema. NewerSchemaRefusesToUnlockAndKeepsNoConnection writes the
  // number after it and has to move along.
  EXPECT_EQ(*get_meta(db.value(), "schema_version").value(), "12");
}

TEST_F(Lifecycle, ThrottleSchedule) {
  set_up_vault();
  // The first two failures cost nothing. The third asks for 1000 ms and each one after it doubles
  // that, up to 16000 at the seventh. The eighth would be 32000 but is held at 30000, and the
  // ninth shows that it stays there.
  const std::optional<std::uint64_t> expected[] = {std::nullopt, std::nullopt, 1000, 2000, 4000,
                                                    8000,         16000,        30000, 30000};
  for (size_t i = 0; i < std::size(expected); ++i) {
    AppError e = wrong();
    EXPECT_EQ(e.kind, ErrorKind::WrongPassword);
    EXPECT_EQ(e.message, "Incorrect master password.");
    EXPECT_EQ(e.retry_after_ms, expected[i]) << "failure " << i + 1;
    // Waits exactly as long as was asked, so that the next attempt is checked and counted. Any
    // shorter and it would be refused without moving the schedule on.
    app.clock.advance(milliseconds(e.retry_after_ms.value_or(0)));
  }
}

TEST_F(Lifecycle, RefusedAttemptsAreNotCounted) {
  set_up_vault();
  wrong();
  wrong();
  EXPECT_EQ(wrong().retry_after_ms, 1000u);
  // 400 of the 1000 ms have passed, so 600 remain. The clock stands still during the loop, and
  // each refusal therefore names the same 600.
  app.clock.advance(milliseconds(400));
  for (int i = 0; i < 3; ++i) {
    // The right password is refused too: during the wait no password is checked at all.
    AppError refused = app.err("unlock", {{"password", kPassword}});
    EXPECT_EQ(refused.message, "Too many attempts. Please wait before trying again.");
    EXPECT_EQ(refused.retry_after_ms, 600u);
  }
  EXPECT_EQ(app.svc.state.failed_attempts, 3u);
  app.clock.advance(milliseconds(600));
  EXPECT_EQ(wrong().retry_after_ms, 2000u);  // the fourth failure, not the seventh
}

TEST_F(Lifecycle, SuccessResetsTheScheduleButLockDoesNot) {
  set_up_vault();
  for (int i = 0; i < 3; ++i) wrong();
  app.clock.advance(milliseconds(1000));
  // The correct password clears the three failures, so the two wrong ones below are again the
  // first and second and carry no delay.
  app.ok("unlock", {{"password", kPassword}});
  app.ok("lock");
  EXPECT_FALSE(wrong().retry_after_ms.has_value());
  EXPECT_FALSE(wrong().retry_after_ms.has_value());
  // Locking, here on a vault that is already locked, must not clear the count, or pressing lock
  // between guesses would get round the delay. The next failure is still the third.
  app.ok("lock");
  EXPECT_EQ(wrong().retry_after_ms, 1000u);
}

TEST_F(Lifecycle, ParameterProblemsAreNotWrongPasswords) {
  set_up_vault();
  auto meta = read_vault_meta(app.data_dir()).value();
  // Argon2 needs at least one pass, so no key can be derived from these parameters, whatever the
  // password.
  meta.t_cost = 0;
  ASSERT_TRUE(write_vault_meta(app.data_dir(), meta).ok());
  // Four rounds without moving the clock: if these errors were counted, the third would carry a
  // delay and the fourth would be refused with the throttle's message.
  for (int i = 0; i < 4; ++i) {
    AppError e = app.err("unlock", {{"password", kPassword}});
    EXPECT_EQ(e.kind, ErrorKind::Crypto);
    EXPECT_EQ(e.message.rfind("Bad KDF params: ", 0), 0u);
  }
  EXPECT_EQ(app.svc.state.failed_attempts, 0u);
  // The pass count is made valid again so that the algorithm name is the one thing left to object
  // to.
  meta.t_cost = 3;
  meta.algo = "argon2i";
  ASSERT_TRUE(write_vault_meta(app.data_dir(), meta).ok());
  EXPECT_EQ(app.err("unlock", {{"password", kPassword}}).message, "Unsupported KDF: argon2i");
}

TEST_F(Lifecycle, LockTwiceThenGuardedCommandsRefuse) {
  app.ok("setup", {{"password", kPassword}});
  EXPECT_EQ(app.ok("get_settings").dump(), R"({"autoLockMinutes":10,"lastBackupAt":null})");
  EXPECT_EQ(app.ok("lock"), Json(nullptr));
  EXPECT_EQ(app.ok("lock"), Json(nullptr));
  EXPECT_EQ(app.err("get_settings").message, "The vault is locked.");
  // Locking has to drop the key for the stored files as well as close the database.
  EXPECT_TRUE(app.svc.state.file_key.empty());
}

TEST_F(Lifecycle, AutoLockMinutesAreClampedAndRepairTheSetting) {
  app.open_scratch_vault();
  // A stored value that is not a number is reported as an error and not quietly replaced by the
  // default.
  ASSERT_TRUE(set_meta(app.db(), "auto_lock_minutes", "ten").ok());
  AppError bad = app.err("get_settings");
  EXPECT_EQ(bad.kind, ErrorKind::Database);
  EXPECT_EQ(bad.message, "Invalid auto-lock setting.");
  // 1440 minutes is one day and the upper limit, so 5000 becomes 1440, while 0 is kept as it is.
  // The first round also overwrites the "ten" above, so saving must not depend on the old value
  // being readable.
  for (auto [given, stored] : {std::pair{5000, "1440"}, {0, "0"}, {1440, "1440"}, {7, "7"}}) {
    app.ok("set_auto_lock_minutes", {{"minutes", given}});
    EXPECT_EQ(*get_meta(app.db(), "auto_lock_minutes").value(), stored);
  }
  ASSERT_TRUE(set_meta(app.db(), "auto_lock_minutes", "+5").ok());
  EXPECT_EQ(app.ok("get_settings")["autoLockMinutes"], 5);
  // A missing row is different from an unreadable one: it yields the default of 10 minutes.
  ASSERT_TRUE(app.db().exec("DELETE FROM app_meta WHERE key = 'auto_lock_minutes'").ok());
  EXPECT_EQ(app.ok("get_settings")["autoLockMinutes"], 10);
}

TEST_F(Lifecycle, UnlockCarriesANewerAutomaticBackupIntoLastBackup) {
  set_up_vault();
  // One line with tabs between the outcome, the time and a message, which is empty here. The new
  // vault has no last backup yet, so this time counts as the newer one.
  std::ofstream(app.data_dir() / "auto-backup-status.txt") << "ok\t2026-01-02T03:04:05Z\t";
  std::ofstream(app.data_dir() / ".auto-backup-staging-3.tmp") << "x";
  app.ok("unlock", {{"password", kPassword}});
  EXPECT_EQ(app.ok("get_settings")["lastBackupAt"], "2026-01-02T03:04:05Z");
  // Unlocking also clears away staging files left by a backup that did not finish.
  EXPECT_FALSE(fs::exists(app.data_dir() / ".auto-backup-staging-3.tmp"));
  EXPECT_EQ(app.ok("get_auto_backup_status").dump(), R"({"ok":true,"at":"2026-01-02T03:04:05Z","message":""})");
}

TEST_F(Lifecycle, NewerSchemaRefusesToUnlockAndKeepsNoConnection) {
  app.ok("setup", {{"password", kPassword}});
  // One above the schema version this program writes. It is set through the open connection, and
  // the lock that follows makes the next unlock read it from disk.
  ASSERT_TRUE(set_meta(app.db(), "schema_version", "13").ok());
  app.ok("lock");
  AppError e = app.err("unlock", {{"password", kPassword}});
  EXPECT_EQ(e.kind, ErrorKind::Database);
  EXPECT_NE(e.message.find("newer version"), std::string::npos);
  EXPECT_FALSE(app.svc.state.unlocked());
}

// The remembered sign-in derives its key on a worker; a restore can finish
// meanwhile. What the worker opened is then the replaced file, and must
// neither be installed nor used to sweep the stored files.
class LateUnlock : public Lifecycle {
 protected:
  // The first half of an unlock: it checks the password and opens the file but leaves the app's
  // state alone. finish_unlock is the second half, so a test can put a restore between the two
  // without needing real threads.
  Result<OpenedVault> open_in_background(const char* password) {
    const std::string text = password;
    const SecureBytes secret(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return verify_and_open(app.svc, config_dir().value(), secret);
  }
  std::int64_t import_letter() {
    const fs::path scan = app.home() / "scan.pdf";
    std::ofstream(scan) << "the scanned letter";
    return app.ok("import_document", {{"srcPath", scan.string()},
                                      {"new", {{"title", "Letter"}, {"category", "VA Medical Records"}}}})["id"];
  }
  void expect_refused(Result<OpenedVault> opened) {
    // The opening itself must have succeeded, since the password was right. Only the later
    // installing step may refuse.
    ASSERT_TRUE(opened.ok());
    Status late = finish_unlock(app.svc, std::move(opened).value());
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().kind, ErrorKind::Locked);
    EXPECT_EQ(late.error().message, "The vault was replaced while it was being unlocked. Unlock it again.");
  }
};

TEST_F(LateUnlock, ARestoreThatOvertakesItKeepsTheRestoredVaultAndItsFiles) {
  app.ok("setup", {{"password", kPassword}});
  const std::int64_t id = import_letter();
  const fs::path archive = app.home() / "with-letter.quillbrook";
  app.ok("create_backup", {{"destPath", archive.string()}});
  // Deleted after the backup was made, so the two vaults differ: the archive holds the letter and
  // the vault on disk does not.
  app.ok("delete_document", {{"id", id}});
  app.ok("lock");

  auto opened = open_in_background(kPassword);  // the vault without the letter
  app.ok("restore_backup", {{"archivePath", archive.string()}});
  // The late connection knows nothing of the letter. Had it been installed, its clean-up could
  // have removed the restored letter's file as one that no record mentions, which the read below
  // would reveal.
  expect_refused(std::move(opened));
  EXPECT_EQ(app.ok("app_status")["unlocked"], false);

  app.ok("unlock", {{"password", kPassword}});
  Reply blob = app.call("read_document_blob", {{"id", id}});
  auto* bytes = std::get_if<Binary>(&blob);
  ASSERT_NE(bytes, nullptr) << test::describe(blob);
  EXPECT_EQ(std::string(bytes->bytes.begin(), bytes->bytes.end()), "the scanned letter");
}


// Unsaved form text kept across a lock: refused while locked, never in the
// clear on disk, handed back exactly once after unlock.
TEST_F(Lifecycle, UnsavedDraftsKeptEncryptedAcrossLockAndTakenOnce) {
  // "zq7" is a marker unlikely to turn up by itself, so finding it in a file means that the draft
  // was written in the clear.
  const std::string draft = R"([{"key":"journal:new","values":{"description":"knee gave out on the stairs zq7"}}])";
  EXPECT_EQ(app.err("save_drafts", {{"json", draft}}).kind, ErrorKind::Locked);
  app.ok("setup", {{"password", kPassword}});
  EXPECT_EQ(app.ok("take_drafts"), Json(nullptr));
  EXPECT_EQ(app.err("save_drafts", {{"json", "{not json"}}).kind, ErrorKind::Validation);
  app.ok("save_drafts", {{"json", draft}});
  app.ok("lock");

  EXPECT_EQ(app.err("take_drafts").kind, ErrorKind::Locked);
  // Looks through every regular file below the data folder, not just the database, so that side
  // files and temporary files are covered too.
  for (const auto& entry : fs::recursive_directory_iterator(app.data_dir())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("zq7"), std::string::npos) << entry.path();
  }

  app.ok("unlock", {{"password", kPassword}});
  // The draft comes back as the same text that was saved, not as parsed JSON. Taking it removes
  // it, so the second call answers null.
  EXPECT_EQ(app.ok("take_drafts"), Json(draft));
  EXPECT_EQ(app.ok("take_drafts"), Json(nullptr));
}


}  // namespace
}  // namespace qb
