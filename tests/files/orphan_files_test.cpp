// An import killed after its stored file is written but before its row
// exists leaves an orphan in `blobs`; the next unlock removes it, and only
// it: files rows refer to and names that are not the store's stay.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "files/orphan_files.hpp"
#include "support/test_app.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "correct horse battery";

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

TEST(OrphanFiles, AnImportKilledMidWayLeavesNoStoredFileAfterTheNextUnlock) {
  TestApp app;
  TempDir outside;
  app.ok("setup", {{"password", kPassword}});
  std::ofstream(outside.path() / "kept.txt") << "kept letter";
  Json kept = app.ok("import_document", {{"srcPath", (outside.path() / "kept.txt").string()},
                                         {"new", {{"title", "Kept"}, {"category", "VA Medical Records"}}}});
  const fs::path blobs = app.data_dir() / "blobs";
  const std::string not_ours[] = {"notes.txt", std::string(32, 'A') + ".vdb", std::string(31, 'a') + ".vdb"};
  for (const auto& n : not_ours) std::ofstream(blobs / n) << "not a stored file of ours";
  const auto before = names_in(blobs);

  const fs::path big = outside.path() / "big.pdf";
  std::ofstream(big).close();
  fs::resize_file(big, 1ull << 30);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    app.call("import_document", {{"srcPath", big.string()}, {"new", {{"title", "Big"}, {"category", "VA Medical Records"}}}});
    _exit(0);
  }
  // Kill it as soon as its stored file holds data.
  bool seen = false;
  for (int i = 0; i < 20000 && !seen; ++i) {
    for (const auto& n : names_in(blobs))
      if (!before.count(n) && fs::file_size(blobs / n) > 0) seen = true;
    if (!seen) usleep(500);
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(seen);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the import finished before it could be killed";
  ASSERT_EQ(names_in(blobs).size(), before.size() + 1);

  app.ok("lock");
  app.ok("unlock", {{"password", kPassword}});
  EXPECT_EQ(names_in(blobs), before);
  Reply r = app.call("read_document_blob", {{"id", kept["id"]}});
  ASSERT_TRUE(std::holds_alternative<Binary>(r)) << describe(r);
  EXPECT_EQ(std::get<Binary>(r).bytes.size(), 11u);
}

TEST(OrphanFiles, NothingIsRemovedWhileTheVaultIsOpen) {
  // Unlocking an open vault again must not sweep: an import may have
  // written its file and not yet added its row.
  TestApp app;
  app.ok("setup", {{"password", kPassword}});
  const fs::path orphan = app.data_dir() / "blobs" / (std::string(32, 'b') + ".vdb");
  fs::create_directories(orphan.parent_path());
  std::ofstream(orphan) << "being imported";
  app.ok("unlock", {{"password", kPassword}});
  EXPECT_TRUE(fs::exists(orphan));
}

}  // namespace
}  // namespace qb::test
