// Changing the master password end to end, and recovery from a process
// killed after each step of the change.
#include <fstream>

#include "app/paths.hpp"
#include "vault/password_change.hpp"
#include "vault/vault_meta.hpp"
#include "support/test_app.hpp"
#include "support/fake_keyring.hpp"
#include "support/files.hpp"
#include "support/killed_after_step.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOld = "old password one";
constexpr const char* kNew = "new password two";

// Each test starts with an unlocked vault under the old password that holds one encrypted
// document. Reading that document back shows that the database key and the file key still belong
// together after a change.
class PasswordChangeTest : public ::testing::Test {
 protected:
  TestApp app;
  TempDir outside;
  std::int64_t doc_id = 0;

  void SetUp() override {
    app.ok("setup", {{"password", kOld}});
    std::ofstream(outside.path() / "scan.pdf") << "the scanned letter";
    doc_id = app.ok("import_document", {{"srcPath", (outside.path() / "scan.pdf").string()},
                                        {"new", {{"title", "Letter"}, {"category", "VA Medical Records"}}}})["id"];
    // A file the vault did not put there. Re-encrypting the stored files must leave it alone.
    std::ofstream(app.data_dir() / "blobs" / "notes.txt") << "not a stored file";
  }
  std::string read_doc() {
    Reply r = app.call("read_document_blob", {{"id", doc_id}});
    auto* bin = std::get_if<Binary>(&r);
    // An error reply is returned as its description, so the comparison in the test prints what
    // went wrong.
    return bin ? std::string(bin->bytes.begin(), bin->bytes.end()) : describe(r);
  }
  void relock() {
    app.ok("lock");
    // Five minutes is far more than the longest throttle delay of 30 seconds, so earlier failures
    // cannot block the next unlock.
    app.clock.advance(std::chrono::minutes(5));
  }
};

TEST_F(PasswordChangeTest, NewPasswordOpensTheVaultAndTheSafetyCopyKeepsTheOld) {
  EXPECT_EQ(app.err("change_master_password", {{"currentPassword", kOld}, {"newPassword", "short"}}).message,
            "New password must be at least 8 characters.");
  // A single failure carries no delay yet, so the change with the right password can follow at
  // once.
  AppError wrong = app.err("change_master_password", {{"currentPassword", "not the password"}, {"newPassword", kNew}});
  EXPECT_EQ(wrong.kind, ErrorKind::WrongPassword);
  EXPECT_EQ(wrong.message, "Incorrect master password.");

  // The answer is the path of the safety copy, an archive made with the old password.
  Json safety = app.ok("change_master_password", {{"currentPassword", kOld}, {"newPassword", kNew}});
  ASSERT_TRUE(safety.is_string());
  const fs::path copy = safety.get<std::string>();
  EXPECT_EQ(copy.parent_path(), app.data_dir());
  EXPECT_TRUE(copy.filename().string().starts_with("pre-password-change-"));
  EXPECT_TRUE(copy.filename().string().ends_with(".corvane"));
  EXPECT_EQ(read_doc(), "the scanned letter");  // the new file key reads the re-encrypted file
  EXPECT_EQ(read_file(app.data_dir() / "blobs" / "notes.txt"), "not a stored file");
  // The pending parameter file exists only while a change is under way. One left behind would mean
  // the change was not finished.
  EXPECT_FALSE(fs::exists(app.data_dir() / kPendingMetaFile));

  relock();
  EXPECT_EQ(app.err("unlock", {{"password", kOld}}).kind, ErrorKind::WrongPassword);
  app.clock.advance(std::chrono::minutes(5));
  app.ok("unlock", {{"password", kNew}});
  EXPECT_EQ(read_doc(), "the scanned letter");

  // The safety copy restores the vault as it was, under the old password.
  relock();
  app.ok("restore_backup", {{"archivePath", copy.string()}});
  app.ok("unlock", {{"password", kOld}});
  EXPECT_EQ(read_doc(), "the scanned letter");
}

TEST_F(PasswordChangeTest, SkipSignInFollowsTheNewPassword) {
  test::FakeKeyring keyring;
  app.platform.keyring_double = &keyring;
  app.ok("set_remember_signin", {{"password", kOld}, {"enabled", true}});
  // The saved sign-in still holds the old password at this point, so the change has to save it
  // again. Otherwise unlock_remembered below would fail.
  app.ok("change_master_password", {{"currentPassword", kOld}, {"newPassword", kNew}});
  app.ok("lock");
  app.ok("unlock_remembered");
  EXPECT_EQ(read_doc(), "the scanned letter");
  // The double is a local variable and the app outlives it, so the pointer must be cleared before
  // the test returns.
  app.platform.keyring_double = nullptr;
}

TEST_F(PasswordChangeTest, AChangeFailingAfterTheReKeyClosesTheVaultUntilTheNewPasswordFinishesIt) {
  const fs::path meta = app.data_dir() / kVaultMetaFile;
  const std::string old_meta = read_file(meta);
  // The new parameters cannot be put in place: a folder stands where they go.
  g_password_change_step = [&](int step) {
    // By step 4 the database already uses the new key, so the change can no longer be undone by
    // giving up.
    if (step != 4) return;
    fs::remove(meta);
    fs::create_directories(meta / "in-the-way");
  };
  AppError e = app.err("change_master_password", {{"currentPassword", kOld}, {"newPassword", kNew}});
  // The hook is global and refers to this test's local variables, so it must not stay set.
  g_password_change_step = nullptr;
  EXPECT_EQ(e.kind, ErrorKind::Io);
  EXPECT_TRUE(e.message.ends_with(" The new password is already in force: unlock with it to finish the change."))
      << e.message;
  // Nothing more can be written with the old file key.
  EXPECT_EQ(app.err("list_documents", {{"filter", Json::object()}}).kind, ErrorKind::Locked);

  // Rebuilds what a change interrupted at this point leaves behind: a database under the new key,
  // the old parameter file, and the new parameters still pending. Unlocking with the new password
  // has to finish the job from there.
  fs::remove_all(meta);
  std::ofstream(meta) << old_meta;
  app.ok("unlock", {{"password", kNew}});
  EXPECT_EQ(read_doc(), "the scanned letter");
  EXPECT_FALSE(fs::exists(app.data_dir() / kPendingMetaFile));
}

TEST_F(PasswordChangeTest, AChangeKilledAfterAnyStepLeavesAVaultThatOpens) {
  // Locked first, so that the copy is taken of files no connection is using.
  app.ok("lock");
  const fs::path vault = app.data_dir();
  const fs::path pristine = outside.path() / "pristine";
  fs::copy(vault, pristine, fs::copy_options::recursive);

  // Steps 1-3 happen before the re-key: the old password must still open the
  // vault. From step 4 on the re-key is done: the new one must.
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    // Each round starts from the same untouched vault, so the damage of one step cannot carry over
    // into the next.
    put_back(pristine, vault);
    ASSERT_TRUE(killed_after_step(g_password_change_step, step, [&] {
      // Unlocking has to work for the change to be reached. Leaving with _exit skips the exit
      // handlers copied from the test process.
      if (!std::holds_alternative<Json>(app.call("unlock", {{"password", kOld}}))) _exit(2);
      app.call("change_master_password", {{"currentPassword", kOld}, {"newPassword", kNew}});
    }));

    // After step 3 the old password works and the new one fails; after step 4 it is the other way
    // round.
    const char* works = step <= 3 ? kOld : kNew;
    const char* fails = step <= 3 ? kNew : kOld;
    app.clock.advance(std::chrono::minutes(5));
    // The password that must fail goes first, so the unfinished change is still there when it is
    // tried. This shows that the attempt neither opens the vault nor spoils the recovery that
    // follows.
    EXPECT_EQ(app.err("unlock", {{"password", fails}}).kind, ErrorKind::WrongPassword);
    app.clock.advance(std::chrono::minutes(5));
    app.ok("unlock", {{"password", works}});
    EXPECT_EQ(read_doc(), "the scanned letter");
    EXPECT_FALSE(fs::exists(vault / kPendingMetaFile));
    // Files re-encrypted under a temporary ".new" name must have been either put in place or
    // removed.
    for (auto& e : fs::directory_iterator(vault / "blobs"))
      EXPECT_FALSE(e.path().string().ends_with(".new")) << e.path();
    // Once recovered, the vault goes on working with that password.
    app.ok("lock");
    app.clock.advance(std::chrono::minutes(5));
    // The first unlock may have succeeded through the recovery itself. The second one has to
    // manage with the files as the recovery left them.
    app.ok("unlock", {{"password", works}});
    EXPECT_EQ(read_doc(), "the scanned letter");
    app.ok("lock");
  }
}

}  // namespace
}  // namespace qb::test
