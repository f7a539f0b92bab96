// Commands that reach the desktop rather than the vault.
#include <gtest/gtest.h>

#include <fstream>

#include "support/test_app.hpp"

namespace qb {
namespace {
namespace fs = std::filesystem;

// Covers the three outcomes of the command: a folder is opened, a bad path is refused before
// anything is started, and a failed start is reported as an Io error.
TEST(DesktopCommands, RevealPathOpensOnlyExistingFolders) {
  test::TestApp app;
  fs::path folder = app.home() / "export";
  fs::create_directories(folder);
  std::ofstream(app.home() / "file.txt") << "x";

  EXPECT_EQ(app.ok("reveal_path", {{"path", folder.string()}}), Json(nullptr));
  ASSERT_EQ(app.platform.spawned.size(), 1u);
  // The path travels as a single argument of its own, so spaces or quotes in a folder name need no
  // escaping.
  EXPECT_EQ(app.platform.spawned[0], (std::vector<std::string>{"xdg-open", folder.string()}));

  // A regular file, a missing path and an empty string all get the same message, so existing is
  // not enough: the path must be a folder.
  for (const std::string& bad : {(app.home() / "file.txt").string(), (app.home() / "gone").string(), std::string()}) {
    AppError e = app.err("reveal_path", {{"path", bad}});
    EXPECT_EQ(e.kind, ErrorKind::Validation) << bad;
    EXPECT_EQ(e.message, "That export folder no longer exists.") << bad;
  }
  // Still the one entry from the successful call, so none of the refused paths started a process.
  EXPECT_EQ(app.platform.spawned.size(), 1u);

  // Makes the platform double fail its spawn. The folder itself is valid, so the error comes from
  // the launch, and the system's reason is appended to the message.
  app.platform.spawn_failure = "No such file or directory";
  AppError failed = app.err("reveal_path", {{"path", folder.string()}});
  EXPECT_EQ(failed.kind, ErrorKind::Io);
  EXPECT_EQ(failed.message, "Couldn't open the folder: No such file or directory");
}

// Taking the files empties the queue and keeps the order in which they were pushed. A second take
// gives an empty array, not null.
TEST(DesktopCommands, PendingOpenFilesAreHandedOverOnce) {
  test::TestApp app;
  app.svc.open_queue.push("/tmp/a.pdf");
  app.svc.open_queue.push("/tmp/b.pdf");
  EXPECT_EQ(app.ok("take_pending_open_files"), Json::array({"/tmp/a.pdf", "/tmp/b.pdf"}));
  EXPECT_EQ(app.ok("take_pending_open_files"), Json::array());
}

TEST(DesktopCommands, MacOnlyActionsSaySoWithoutTouchingTheVault) {
  // No vault is opened here. Getting Internal rather than Locked shows that the platform refusal
  // comes before any look at the vault, so the ids need not exist.
  test::TestApp app;
  struct Case {
    const char* command;
    Json args;
    const char* message;
  };
  const Case cases[] = {
      {"quick_look_document", {{"id", 999}}, "Quick Look is only available on macOS."},
      {"share_document", {{"id", 1}, {"ax", 0.5}, {"ay", 1}, {"aw", 2}, {"ah", 3}}, "The share sheet is only available on macOS."},
      {"drag_document_out", {{"id", 1}}, "Dragging out is only available on macOS."},
  };
  for (const auto& c : cases) {
    AppError e = app.err(c.command, c.args);
    EXPECT_EQ(e.kind, ErrorKind::Internal) << c.command;
    EXPECT_EQ(e.message, c.message);
  }
  EXPECT_TRUE(app.platform.spawned.empty());
}

TEST(DesktopCommands, BadgeAndQuit) {
  test::TestApp app;
  EXPECT_EQ(app.ok("set_dock_badge", {{"count", 3}}), Json(nullptr));
  // The count may be left out altogether; the call still succeeds.
  EXPECT_EQ(app.ok("set_dock_badge"), Json(nullptr));
  EXPECT_EQ(app.ok("biometry_available"), Json(nullptr));
  EXPECT_EQ(app.ok("quit_app"), Json(nullptr));
  // Quitting goes through the platform double, which records the request, so the test process
  // carries on.
  EXPECT_EQ(app.platform.quit_requests, 1);
}

}  // namespace
}  // namespace qb
