// Files the user picks to read (import, preview, verify, restore) must be
// regular files: a FIFO, a device or a folder is refused at once, with the
// link to it resolved, instead of blocking the command (and every command
// after it) or reading without end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <map>

#include "store/vault_test_base.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

class SourceFileTest : public VaultTest {
 protected:
  TempDir outside;
  fs::path fifo;

  void SetUp() override {
    VaultTest::SetUp();
    fifo = outside.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  }
  void TearDown() override {
    // A call stuck opening the FIFO is freed by a writer appearing.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }

  // Runs a call that must not block; if it does, a writer is opened on the
  // FIFO so the test ends instead of hanging.
  Reply call_within_seconds(const std::string& name, const Json& args) {
    auto pending = std::async(std::launch::async, [&] { return app.call(name, args); });
    if (pending.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return pending.get();
    ADD_FAILURE() << name << " blocked on " << args.dump();
    for (int i = 0; i < 100; ++i) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      usleep(10000);
    }
    return pending.get();
  }
};

TEST_F(SourceFileTest, NonRegularSourcesAreRefusedWithoutBlocking) {
  fs::create_symlink(fifo, outside.path() / "link-to-pipe");
  const std::map<fs::path, std::string> sources = {
      {fifo, fifo.string()},
      {outside.path() / "link-to-pipe", (outside.path() / "link-to-pipe").string()},
      {"/dev/null", "/dev/null"},
      {outside.path(), outside.path().string()},
  };
  for (const auto& [path, shown] : sources) {
    SCOPED_TRACE(path.string());
    const std::pair<std::string, Json> calls[] = {
        {"import_document", {{"srcPath", path.string()}, {"new", {{"title", "T"}, {"category", "VA Medical Records"}}}}},
        {"read_source_preview", {{"srcPath", path.string()}}},
        {"verify_backup", {{"archivePath", path.string()}}},
        {"restore_backup", {{"archivePath", path.string()}}},
    };
    for (const auto& [name, args] : calls) {
      SCOPED_TRACE(name);
      Reply r = call_within_seconds(name, args);
      auto* e = std::get_if<AppError>(&r);
      ASSERT_NE(e, nullptr) << describe(r);
      EXPECT_EQ(e->kind, ErrorKind::Io);
      const std::string prefix = name.starts_with("import") || name.starts_with("read") ? "Couldn't read file: "
                                                                                           : "File error: ";
      EXPECT_EQ(e->message, prefix + shown + " is not a regular file.");
    }
  }
  EXPECT_EQ(sql_value("SELECT COUNT(*) FROM documents"), "0");
  EXPECT_FALSE(fs::exists(app.home() / "vault" / "blobs") && !fs::is_empty(app.home() / "vault" / "blobs"));
  EXPECT_TRUE(app.svc.state.unlocked()) << "a refused restore does not lock the vault";
}

TEST_F(SourceFileTest, ARegularFileReachedThroughALinkStillImports) {
  std::ofstream(outside.path() / "scan.pdf") << "letter";
  fs::create_symlink(outside.path() / "scan.pdf", outside.path() / "link.pdf");
  Json doc = app.ok("import_document", {{"srcPath", (outside.path() / "link.pdf").string()},
                                        {"new", {{"title", "T"}, {"category", "VA Medical Records"}}}});
  EXPECT_EQ(doc["fileSize"], 6);
  EXPECT_EQ(doc["originalFilename"], "link.pdf");
}

}  // namespace
}  // namespace qb::test
