// Finding the vault through location.json.
#include <gtest/gtest.h>

#include <fstream>

#include "app/paths.hpp"
#include "support/test_app.hpp"

namespace qb {
namespace {
namespace fs = std::filesystem;

// Makes the parent folder first because ofstream does not create folders and would fail without a
// word. The temporary stream closes at the end of the statement, so the text is in the file before
// the next call reads it.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

struct LocationCase {
  const char* name;
  const char* content;  // nullptr: no file
  ErrorKind kind;       // Internal with ok=false means a data format error
  bool ok;
};

TEST(Location, ReadingRules) {
  test::TempDir dir;
  const LocationCase cases[] = {
      {"missing", nullptr, ErrorKind::Internal, true},
      {"valid", R"({"dataDir": "/somewhere"})", ErrorKind::Internal, true},
      {"not json", "{dataDir:", ErrorKind::Internal, false},
      {"no dataDir", R"({"other": 1})", ErrorKind::Internal, false},
      {"dataDir not a string", R"({"dataDir": 5})", ErrorKind::Internal, false},
      {"not an object", R"(["/x"])", ErrorKind::Internal, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own, so no file carries over from the case before. For
    // "missing" even the folder is absent.
    fs::path config = dir.path() / c.name;
    if (c.content) write(config / "location.json", c.content);
    auto r = read_location(config);
    EXPECT_EQ(r.ok(), c.ok);
    if (!r.ok()) {
      EXPECT_EQ(r.error().kind, ErrorKind::Internal);
      // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
      // test.
      EXPECT_EQ(r.error().message.rfind("Data format error: ", 0), 0u) << r.error().message;
    } else if (c.content) {
      EXPECT_EQ(r.value(), fs::path("/somewhere"));
    } else {
      // A missing file is a success holding an empty optional, which keeps "no pointer yet" apart
      // from a broken pointer.
      EXPECT_FALSE(r.value().has_value());
    }
  }
}

TEST(Location, UnreadableFileIsAnIoError) {
  test::TempDir dir;
  // The path exists, so it must not pass for a missing file, and the failure is Io, not the
  // Internal kind used for bad content.
  fs::create_directories(dir.path() / "location.json");  // a folder cannot be read as a file
  auto r = read_location(dir.path());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Io);
  EXPECT_EQ(r.error().message.rfind("File error: ", 0), 0u);
}

// Presence is what counts: "{}" and a zero-byte database are enough.
TEST(Location, AVaultNeedsBothFiles) {
  test::TempDir dir;
  EXPECT_FALSE(vault_exists(dir.path()));
  write(dir.path() / "vault.meta.json", "{}");
  EXPECT_FALSE(vault_exists(dir.path()));
  write(dir.path() / "vault.db", "");
  EXPECT_TRUE(vault_exists(dir.path()));
}

TEST(Location, FoldersFollowXdgThenHome) {
  test::TestApp app;  // sets HOME and the XDG folders
  EXPECT_EQ(config_dir().value(), app.config_dir());
  EXPECT_EQ(default_vault_dir().value(), app.data_dir());
  // With HOME still set, both folders fall back to their usual places below it. Once HOME goes
  // too, there is nothing left to build on.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(config_dir().value(), app.home() / ".config" / "app.corvane.desktop");
  EXPECT_EQ(default_vault_dir().value(), app.home() / ".local/share" / "app.corvane.desktop");
  unsetenv("HOME");
  auto missing = config_dir();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, ErrorKind::Io);
  EXPECT_EQ(missing.error().message.rfind("No config dir: ", 0), 0u);
  EXPECT_EQ(default_vault_dir().error().message.rfind("No data dir: ", 0), 0u);
}

TEST(Location, FirstStartReportsNoVaultAndCreatesNothing) {
  test::TestApp app;
  EXPECT_EQ(app.ok("app_status").dump(), R"({"initialized":false,"unlocked":false,"dataDir":null})");
  EXPECT_EQ(app.err("unlock", {{"password", "whatever1"}}).message, "No vault exists yet.");
  // Checked after both commands, so a folder made by either the status query or the refused unlock
  // would show up.
  EXPECT_FALSE(fs::exists(app.config_dir()));
  EXPECT_FALSE(fs::exists(app.data_dir()));
}

TEST(Location, PointerToAnEmptyFolderMeansNoVault) {
  test::TestApp app;
  // The pointer may be written before its target exists; the folder is made on the next line.
  ASSERT_TRUE(write_location(app.config_dir(), app.home() / "empty").ok());
  fs::create_directories(app.home() / "empty");
  AppError e = app.err("unlock", {{"password", "whatever1"}});
  EXPECT_EQ(e.kind, ErrorKind::NotInitialized);
  EXPECT_EQ(e.message, "No vault exists yet.");
  EXPECT_EQ(app.ok("app_status")["initialized"], false);
}

}  // namespace
}  // namespace qb
