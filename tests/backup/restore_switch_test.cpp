// A restore killed after any step of the switch leaves, once the next start
// has recovered, either the old vault (before the switch was recorded) or
// the whole restored one (after), each opening with its own password and
// reading its documents back; no staging or switch record is left over.
#include <fstream>

#include "app/paths.hpp"
#include "app/time_text.hpp"
#include "backup/restore_switch.hpp"
#include "support/test_app.hpp"
#include "support/files.hpp"
#include "support/killed_after_step.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOld = "old password one";
constexpr const char* kNew = "new password two";

Json import_letter(TestApp& app, const fs::path& folder, const std::string& text) {
  const fs::path src = folder / (text + ".txt");
  std::ofstream(src) << text;
  return app.ok("import_document", {{"srcPath", src.string()},
                                    {"new", {{"title", text}, {"category", "VA Medical Records"}}}});
}

std::vector<std::string> pre_restore_folders(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("pre-restore-")) out.push_back(e.path().filename().string());
  return out;
}

class RestoreSwitchTest : public ::testing::Test {
 protected:
  TempDir outside;
  fs::path archive = outside.path() / "backup.quillbrook";

  void SetUp() override {
    // TestApp points HOME and the XDG folders at its own: the vault to be
    // restored is made and backed up first, in its own scope.
    TestApp other;
    other.ok("setup", {{"password", kNew}});
    import_letter(other, outside.path(), "restored letter");
    other.ok("create_backup", {{"destPath", archive.string()}});
  }

  // Unlocks with `password` and returns the only document's title and content.
  static std::string open_and_read(TestApp& app, const char* password) {
    app.clock.advance(std::chrono::minutes(5));
    Reply r = app.call("unlock", {{"password", password}});
    if (!std::holds_alternative<Json>(r)) return "unlock: " + describe(r);
    Json docs = app.ok("list_documents", {{"filter", Json::object()}});
    if (docs.size() != 1) return "documents: " + docs.dump();
    Reply blob = app.call("read_document_blob", {{"id", docs[0]["id"]}});
    auto* bin = std::get_if<Binary>(&blob);
    return bin ? std::string(bin->bytes.begin(), bin->bytes.end()) : describe(blob);
  }
};

TEST_F(RestoreSwitchTest, ARestoreKilledAfterAnyStepLeavesOneWholeVault) {
  TestApp app;
  app.ok("setup", {{"password", kOld}});
  import_letter(app, outside.path(), "old letter");
  app.ok("lock");
  const fs::path vault = app.data_dir();
  const fs::path pristine = outside.path() / "pristine";
  fs::copy(vault, pristine, fs::copy_options::recursive);

  for (int step = 1; step <= 8; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    put_back(pristine, vault);
    ASSERT_TRUE(killed_after_step(g_restore_step, step,
                                  [&] { app.call("restore_backup", {{"archivePath", archive.string()}}); }));

    // What the next start does before anything else.
    ASSERT_TRUE(recover_interrupted_restore().ok());
    EXPECT_FALSE(fs::exists(vault / kRestoreStagingFolder));
    EXPECT_FALSE(fs::exists(vault / kRestoreSwitchRecord));

    // Step 1 is the staged copy alone: the old vault was never touched. From
    // step 2 the switch is recorded, and the restored vault is the one.
    const bool restored = step >= 2;
    EXPECT_EQ(app.err("unlock", {{"password", restored ? kOld : kNew}}).kind, ErrorKind::WrongPassword);
    EXPECT_EQ(open_and_read(app, restored ? kNew : kOld), restored ? "restored letter" : "old letter");
    app.ok("lock");
    const auto aside = pre_restore_folders(vault);
    ASSERT_EQ(aside.size(), restored ? 1u : 0u);
    if (restored) {
      EXPECT_EQ(read_file(vault / aside[0] / "vault.meta.json"), read_file(pristine / "vault.meta.json"));
    }
  }
}

TEST_F(RestoreSwitchTest, AnEarlierPreRestoreFolderOfTheSameSecondIsNeverWrittenInto) {
  TestApp app;
  app.ok("setup", {{"password", kOld}});
  import_letter(app, outside.path(), "old letter");
  // As if restores had run this second and the next few: their folders hold
  // vaults of their own.
  std::vector<fs::path> earlier;
  for (int s = 0; s < 3; ++s) {
    const auto when = std::chrono::system_clock::now() + std::chrono::seconds(s);
    earlier.push_back(app.data_dir() / ("pre-restore-" + file_safe_timestamp(utc_timestamp(when))));
    fs::create_directories(earlier.back());
    std::ofstream(earlier.back() / "vault.db") << "an earlier vault";
  }
  const fs::path aside = app.ok("restore_backup", {{"archivePath", archive.string()}}).get<std::string>();
  for (const fs::path& e : earlier) {
    EXPECT_NE(aside, e);
    EXPECT_EQ(read_file(e / "vault.db"), "an earlier vault");
  }
  ASSERT_TRUE(write_location(app.config_dir(), aside).ok());
  EXPECT_EQ(open_and_read(app, kOld), "old letter");
}

}  // namespace
}  // namespace qb::test
