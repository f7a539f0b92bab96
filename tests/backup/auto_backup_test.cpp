// Automatic backups on lock: retention, failures recorded in the status
// file, and the unlock follow-up.
#include <fstream>

#include "app/partial_files.hpp"
#include "backup/auto_backup.hpp"
#include "store/vault_test_base.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

class AutoBackupTest : public ::testing::Test {
 protected:
  TestApp app;
  TempDir dest;
  void SetUp() override { app.ok("setup", {{"password", "correct horse battery"}}); }
  void lock_and_wait() {
    app.ok("lock");
    ASSERT_TRUE(wait_for_backup_copies(std::chrono::seconds(30)));
  }
  void unlock() { app.ok("unlock", {{"password", "correct horse battery"}}); }
  std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> staging_files() {
    std::vector<std::string> out;
    for (auto& n : names(app.data_dir()))
      if (n.starts_with(".auto-backup-staging-")) out.push_back(n);
    return out;
  }
};

TEST_F(AutoBackupTest, KeepsTheFiveNewestAndLeavesOtherFilesAlone) {
  std::ofstream(dest.path() / "corvane-auto-0000-old.corvane") << "older family";
  std::ofstream(dest.path() / "holiday.jpg") << "not a backup";
  // Left by a copy killed half-way: removed by the next copy to this folder.
  std::ofstream(dest.path() / "quillbrook-auto-2020-01-01T00-00-00Z-000.quillbrook.tmp") << "partial";
  app.ok("set_auto_backup_dir", {{"dir", "  " + dest.path().string() + "  "}});
  for (int i = 0; i < 7; ++i) {
    lock_and_wait();
    unlock();
  }
  auto files = names(dest.path());
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files.front(), "holiday.jpg");
  // Copies are numbered by a counter that lives as long as the process (other
  // tests in it may have used some numbers): the five kept are the last five
  // made, so their numbers run on without a gap.
  const auto number = [](const std::string& name) {
    const auto end = name.rfind(".quillbrook");
    const auto dash = name.rfind('-', end);
    return std::stoi(name.substr(dash + 1, end - dash - 1));
  };
  for (std::size_t i = 1; i < files.size(); ++i) {
    ASSERT_TRUE(files[i].starts_with("quillbrook-auto-") && files[i].ends_with(".quillbrook")) << files[i];
    if (i > 1) EXPECT_EQ(number(files[i]), number(files[i - 1]) + 1) << files[i];
  }
  EXPECT_GE(number(files[1]), 2);  // the two oldest of the seven went
  Json status = app.ok("get_auto_backup_status");
  EXPECT_EQ(status["ok"], true);
  EXPECT_EQ(status["message"], "");
  EXPECT_EQ(app.ok("get_settings")["lastBackupAt"], status["at"]);
  EXPECT_TRUE(staging_files().empty());
  // Each copy is a complete archive.
  EXPECT_EQ(app.ok("verify_backup", {{"archivePath", (dest.path() / files.back()).string()}})["ok"], true);
}

TEST_F(AutoBackupTest, UnwritableDestinationRecordsTheErrorAndLeavesNoStaging) {
  std::ofstream(dest.path() / "a-file") << "x";
  app.ok("set_auto_backup_dir", {{"dir", (dest.path() / "a-file" / "backups").string()}});
  const Json before = app.ok("get_settings")["lastBackupAt"];
  lock_and_wait();
  Json status = app.ok("get_auto_backup_status");
  EXPECT_EQ(status["ok"], false);
  EXPECT_EQ(status["message"], "Not a directory");
  EXPECT_TRUE(staging_files().empty());
  unlock();
  EXPECT_EQ(app.ok("get_settings")["lastBackupAt"], before);
}

// Unlocking soon after a lock must not pull the snapshot from under a copy
// still on its way to a slow drive; one left by a killed program goes.
TEST_F(AutoBackupTest, UnlockRemovesOnlyStagingNoCopyIsUsing) {
  app.ok("lock");
  ASSERT_TRUE(wait_for_backup_copies(std::chrono::seconds(30)));
  const fs::path in_use = app.data_dir() / ".auto-backup-staging-90.tmp";
  std::ofstream(in_use) << "snapshot being copied";
  std::ofstream(app.data_dir() / ".auto-backup-staging-91.tmp") << "left by a killed program";
  {
    const InFlightWrite copying(in_use);
    unlock();
    EXPECT_EQ(staging_files(), std::vector<std::string>{".auto-backup-staging-90.tmp"});
  }
  app.ok("lock");
  unlock();
  EXPECT_TRUE(staging_files().empty());
}

TEST_F(AutoBackupTest, BlankFolderOrLockedCloseBacksUpNothing) {
  app.ok("set_auto_backup_dir", {{"dir", "   "}});
  lock_and_wait();
  EXPECT_EQ(app.ok("get_auto_backup_status"), nullptr);
  unlock();
  app.ok("set_auto_backup_dir", {{"dir", dest.path().string()}});
  app.ok("lock");
  {
    std::lock_guard lock(app.svc.state.mutex);
    run_automatic_backup_locked(app.svc);  // the window closing while locked
  }
  ASSERT_TRUE(wait_for_backup_copies(std::chrono::seconds(30)));
  EXPECT_EQ(names(dest.path()).size(), 1u);  // only the one from lock
}

}  // namespace
}  // namespace qb::test
