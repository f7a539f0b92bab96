// Every command that writes a file the user chose refuses a destination
// inside the vault's own folder (however it is spelled: links, "..", a
// folder that does not exist yet) and a path holding a NUL, and leaves the
// vault's files as they were.
#include <unistd.h>

#include <fstream>
#include <map>

#include "backup/auto_backup.hpp"
#include "store/vault_test_base.hpp"
#include "support/files.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInsideVault = "That location is inside the vault's own folder (";

// Every file under a folder with its content; the database files by name
// only, since a backup's checkpoint rewrites them.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    if (e.is_regular_file()) out[name] = name.starts_with("vault.db") ? "" : read_file(e.path());
  }
  return out;
}

class DestinationCheckTest : public VaultTest {
 protected:
  TempDir outside;
  std::int64_t doc_id = 0;
  std::int64_t appt_id = 0;

  void SetUp() override {
    VaultTest::SetUp();
    std::ofstream(vault() / "vault.meta.json") << R"({"createdAt":"2025-01-02T03:04:05Z"})";
    std::ofstream(outside.path() / "scan.pdf") << "private letter";
    doc_id = app.ok("import_document", {{"srcPath", (outside.path() / "scan.pdf").string()},
                                        {"new", {{"title", "Letter"}, {"category", "VA Medical Records"}}}})["id"];
    appt_id = app.ok("create_appointment",
                     {{"new", {{"title", "Exam"}, {"scheduledAt", "2025-03-04T09:05:00.000Z"}}}})["id"];
  }
  fs::path vault() const { return app.home() / "vault"; }

  // Each command that writes a user-chosen file, aimed at `dest`.
  std::vector<std::pair<std::string, Json>> writers(const std::string& dest) {
    return {
        {"export_document", {{"id", doc_id}, {"destPath", dest}}},
        {"export_documents", {{"ids", {doc_id}}, {"destDir", dest}}},
        {"create_backup", {{"destPath", dest}}},
        {"export_appointment_ics", {{"id", appt_id}, {"destPath", dest}}},
        {"export_journal_pdf", {{"destPath", dest}, {"html", "<p>journal</p>"}}},
        {"set_auto_backup_dir", {{"dir", dest}}},
    };
  }
};

TEST_F(DestinationCheckTest, EveryWriterRefusesTheVaultFolderHoweverItIsReached) {
  fs::create_symlink(vault(), outside.path() / "shortcut");
  fs::create_symlink(vault() / "vault.db", outside.path() / "db-link");
  const std::string blob = app.ok("get_document", {{"id", doc_id}})["fileBlobPath"];
  const std::vector<fs::path> targets = {
      vault() / "vault.db",
      vault() / "vault.meta.json",
      vault() / blob,
      vault() / "blobs",
      vault(),
      vault() / "new" / "deeper" / "copy.pdf",  // not there yet: resolved through its parent
      outside.path() / "shortcut" / "vault.db",
      outside.path() / "shortcut" / "blobs" / "new.pdf",
      outside.path() / "db-link",
      outside.path() / "missing" / ".." / ".." / fs::relative(vault(), outside.path().parent_path()) / "vault.db",
  };
  const auto before = snapshot(vault());
  for (const fs::path& target : targets) {
    for (const auto& [command, args] : writers(target.string())) {
      SCOPED_TRACE(command + " to " + target.string());
      AppError e = app.err(command, args);
      EXPECT_EQ(e.kind, ErrorKind::Validation);
      EXPECT_TRUE(e.message.starts_with(kInsideVault)) << e.message;
    }
  }
  EXPECT_EQ(snapshot(vault()), before);
  EXPECT_FALSE(fs::exists(vault() / "new"));
  app.ok("export_document", {{"id", doc_id}, {"destPath", (outside.path() / "check.pdf").string()}});
  EXPECT_EQ(read_file(outside.path() / "check.pdf"), "private letter");
  EXPECT_EQ(app.ok("get_auto_backup_dir"), nullptr);
  EXPECT_TRUE(app.platform.prints.empty());
}

TEST_F(DestinationCheckTest, APathWithANulIsRefusedRatherThanCutShort) {
  const std::string dest = (outside.path() / "copy.pdf").string() + std::string("\0.txt", 5);
  for (const auto& [command, args] : writers(dest)) {
    SCOPED_TRACE(command);
    EXPECT_EQ(app.err(command, args).message, "The chosen path contains a NUL character, which no file name can hold.");
  }
  EXPECT_FALSE(fs::exists(outside.path() / "copy.pdf"));
}

TEST_F(DestinationCheckTest, PlacesBesideTheVaultAreStillFine) {
  // A sibling whose name starts like the vault's is not inside it.
  const fs::path sibling = app.home() / "vault-exports";
  fs::create_directories(sibling);
  EXPECT_EQ(app.ok("export_document", {{"id", doc_id}, {"destPath", (sibling / "a.pdf").string()}}), nullptr);
  EXPECT_EQ(read_file(sibling / "a.pdf"), "private letter");
  EXPECT_EQ(app.ok("create_backup", {{"destPath", (outside.path() / "b.quillbrook").string()}}), nullptr);
  EXPECT_EQ(app.ok("set_auto_backup_dir", {{"dir", outside.path().string()}}), nullptr);
}

TEST_F(DestinationCheckTest, AnAutomaticBackupFolderStoredInsideTheVaultIsRefusedWhenItRuns) {
  // A setting saved before the check existed, or by another device's sync.
  exec("INSERT INTO app_meta(key, value) VALUES('auto_backup_dir', '" + (vault() / "blobs").string() +
       "') ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  const auto before = snapshot(vault() / "blobs");
  app.ok("lock");
  ASSERT_TRUE(wait_for_backup_copies(std::chrono::seconds(30)));
  EXPECT_EQ(snapshot(vault() / "blobs"), before);
  Json status = app.ok("get_auto_backup_status");
  EXPECT_EQ(status["ok"], false);
  EXPECT_TRUE(status["message"].get<std::string>().starts_with(kInsideVault)) << status;
}

}  // namespace
}  // namespace qb::test
