// Backup archives: the byte format read back by a reader written here from
// the format table, refusals shared by verify and restore, restore over a
// vault, and the writer's crash safety.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "app/paths.hpp"
#include "backup/archive_writer.hpp"
#include "backup/backup_ops.hpp"
#include "support/test_app.hpp"
#include "support/files.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given. The parent folder must exist already, and an existing file
// is replaced.
void spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// An archive from (name, data) pairs, written from the format table.
std::string make_archive(const std::vector<std::pair<std::string, std::string>>& entries,
                         std::optional<std::uint32_t> count = std::nullopt) {
  // The layout is an 8-byte mark, a 4-byte count, then for each entry a 2-byte name length, the
  // name, an 8-byte data length and the data. An archive holding just ("a", "x") is 12 + 2 + 1 + 8
  // + 1 = 24 bytes.
  std::string out = std::string("CORVANE") + '\x01';
  // Appends the low n bytes of v, lowest first: le(300, 2) appends 0x2C, 0x01.
  auto le = [&](std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  // A caller may pass a count that differs from the real number of entries, to imitate an archive
  // that promises more than it holds.
  le(count.value_or(static_cast<std::uint32_t>(entries.size())), 4);
  for (const auto& [name, data] : entries) {
    // Two bytes limit a name to 65,535 characters; a longer one would have its length cut here and
    // make the rest unreadable.
    le(name.size(), 2);
    out += name;
    le(data.size(), 8);
    out += data;
  }
  return out;
}

// The entries of an archive, read independently of the program's reader.
std::vector<std::pair<std::string, std::string>> parse_archive(const std::string& a) {
  std::vector<std::pair<std::string, std::string>> out;
  EXPECT_EQ(a.substr(0, 8), std::string("CORVANE") + '\x01');
  auto le = [&](std::size_t at, int n) {
    std::uint64_t v = 0;
    // The step through unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise widen to a negative number and set all the higher bits of v.
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(a[at + i])) << (8 * i);
    return v;
  };
  const std::uint64_t count = le(8, 4);
  // Entries start after the 8-byte mark and the 4-byte count.
  std::size_t at = 12;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t name_len = le(at, 2);
    std::string name = a.substr(at + 2, name_len);
    const std::size_t data_len = le(at + 2 + name_len, 8);
    out.emplace_back(name, a.substr(at + 10 + name_len, data_len));
    // The 10 is the two length fields, 2 + 8 bytes, that go with each entry.
    at += 10 + name_len + data_len;
  }
  EXPECT_EQ(at, a.size()) << "nothing follows the last entry";
  return out;
}

// The date in here is what verify hands back as vaultCreatedAt.
const std::string kMeta = R"({"createdAt":"2025-01-02T03:04:05Z"})";

// Archives go to a temporary folder apart from the app's data folder, so writing one never alters
// a snapshot of the vault or makes the data folder appear.
class ArchiveTest : public ::testing::Test {
 protected:
  TestApp app;
  TempDir outside;

  fs::path write(const std::string& name, const std::string& bytes) {
    spit(outside.path() / name, bytes);
    return outside.path() / name;
  }
  // A bad archive is still a successful command whose answer has "ok" set to false. The command
  // itself fails when the file cannot be opened, and such a case has to go through app.err
  // instead.
  Json verify(const fs::path& p) { return app.ok("verify_backup", {{"archivePath", p.string()}}); }
  // Every file under a folder with its content, to prove nothing changed.
  static std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Paths are kept relative to the root. A missing root gives an empty map, and empty folders
    // leave no trace in it.
    std::map<std::string, std::string> out;
    if (!fs::exists(root)) return out;
    for (auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = read_file(e.path());
    return out;
  }
};

TEST_F(ArchiveTest, CreateWritesTheFormatAnIndependentReaderUnderstands) {
  app.ok("setup", {{"password", "correct horse battery"}});
  Json doc = app.ok("create_document", {{"new", {{"title", "T"}, {"category", "VA Medical Records"}}}});
  const fs::path dir = app.data_dir();
  fs::create_directories(dir / "blobs");
  // Four files go into the folder, and two must reach the archive: the match is on a lower-case
  // .vdb at the very end of the name.
  spit(dir / "blobs" / "aa.vdb", "first");
  spit(dir / "blobs" / "bb.vdb", std::string(3 << 20, 'z'));  // crosses copy chunks
  spit(dir / "blobs" / "cc.VDB", "upper case: not ours");
  spit(dir / "blobs" / "dd.vdb.tmp", "temporary: not ours");
  const fs::path dest = outside.path() / "b.quillbrook";
  EXPECT_EQ(app.ok("create_backup", {{"destPath", dest.string()}}), nullptr);

  auto entries = parse_archive(read_file(dest));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].first, "vault.meta.json");
  EXPECT_EQ(entries[0].second, read_file(dir / "vault.meta.json"));
  EXPECT_EQ(entries[1].first, "vault.db");
  EXPECT_EQ(entries[1].second, read_file(dir / "vault.db"));  // checkpointed: the database is whole
  // Compared as a set because a directory listing has no fixed order, so either document may come
  // first.
  std::set<std::string> blob_names = {entries[2].first, entries[3].first};
  EXPECT_EQ(blob_names, (std::set<std::string>{"blobs/aa.vdb", "blobs/bb.vdb"}));
  EXPECT_NE(app.ok("get_settings")["lastBackupAt"], nullptr);

  Json check = verify(dest);
  EXPECT_EQ(check["ok"], true);
  EXPECT_EQ(check["summary"], "This backup is complete and readable. It holds your vault and 2 document files.");
  EXPECT_EQ(check["entryCount"], 4);
  EXPECT_EQ(check["blobCount"], 2);
  EXPECT_EQ(check["fileBytes"], fs::file_size(dest));
  EXPECT_TRUE(check["vaultCreatedAt"].is_string());
  (void)doc;
}

TEST_F(ArchiveTest, VerifySummariesAndCounts) {
  const std::string one_blob = make_archive({{"vault.meta.json", kMeta}, {"vault.db", "db"}, {"blobs/a.vdb", "x"}});
  // A run of 1,000,001 spaces is not JSON, so no creation date can be read from it. The archive
  // must still pass as complete, with a null date.
  const std::string big_meta = make_archive({{"vault.meta.json", std::string(1'000'001, ' ')}, {"vault.db", "db"}});
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::string summary;
    // What verify had counted when it stopped, so a refused archive can have counts above zero.
    // For "cut mid-document" the two vault files were read whole and count as 2, while the
    // document that lost its last byte adds to neither number.
    int entries, blobs;
  } cases[] = {
      {"one document", one_blob, true,
       "This backup is complete and readable. It holds your vault and 1 document file.", 3, 1},
      {"no documents", make_archive({{"vault.meta.json", kMeta}, {"vault.db", "db"}}), true,
       "This backup is complete and readable. It holds your vault and 0 document files.", 2, 0},
      {"big metadata still counts", big_meta, true,
       "This backup is complete and readable. It holds your vault and 0 document files.", 2, 0},
      {"not an archive", "hello world, not a backup", false, "This file is not a Quillbrook backup archive.", 0, 0},
      {"empty file", "", false, "This file is not a Quillbrook backup archive.", 0, 0},
      {"zero entries", make_archive({}), false,
       "This archive is missing the vault files, so it could not be restored.", 0, 0},
      {"no database", make_archive({{"vault.meta.json", kMeta}}), false,
       "This archive is missing the vault files, so it could not be restored.", 1, 0},
      {"cut mid-document", one_blob.substr(0, one_blob.size() - 1), false,
       "This backup file is cut short or damaged. It cannot be restored; use a different copy if you have one.", 2, 0},
      {"count promises more", make_archive({{"vault.meta.json", kMeta}, {"vault.db", "db"}}, 3), false,
       "This backup file is cut short or damaged. It cannot be restored; use a different copy if you have one.", 2, 0},
      {"extra entry", make_archive({{"vault.meta.json", kMeta}, {"vault.db", "db"}, {"notes.txt", "x"}}), false,
       "This archive contains an unexpected entry (notes.txt). Do not restore it.", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json check = verify(write("a.quillbrook", c.bytes));
    EXPECT_EQ(check["ok"], c.ok);
    EXPECT_EQ(check["summary"], c.summary);
    EXPECT_EQ(check["entryCount"], c.entries);
    EXPECT_EQ(check["blobCount"], c.blobs);
    // The size is that of the whole file, whatever the verdict, even where nothing in it could be
    // read.
    EXPECT_EQ(check["fileBytes"], c.bytes.size());
  }
  EXPECT_EQ(verify(write("a.quillbrook", one_blob))["vaultCreatedAt"], "2025-01-02T03:04:05Z");
  EXPECT_EQ(verify(write("a.quillbrook", big_meta))["vaultCreatedAt"], nullptr);
  EXPECT_EQ(app.err("verify_backup", {{"archivePath", (outside.path() / "none").string()}}).message,
            "File error: No such file or directory");
}

TEST_F(ArchiveTest, BadEntryNamesAreRefusedByVerifyAndRestoreAlike) {
  // Names a restore could not write: the folder itself, a name longer than
  // any file system allows (NAME_MAX), the longest name the format holds.
  const std::string too_long = "blobs/" + std::string(256, 'a');
  // "blobs/" takes 6 of the 65,535 characters that the 2-byte length can express.
  const std::string longest = "blobs/" + std::string(0xFFFF - 6, 'a');
  // The name with a NUL inside needs its length spelled out (6 + 3 = 9), or the string would end
  // at "blobs/a".
  for (const std::string& bad : std::vector<std::string>{"blobs/../vault.db", "blobs/a/b.vdb", "blobs/a\\b", "blobs/", "notes.txt", "Vault.db",
                                "../vault.db", std::string("blobs/a\0b", 9), "blobs/.", too_long, longest}) {
    // Shortened because the longest name would put 65,535 characters into each failure message.
    SCOPED_TRACE(bad.substr(0, 40));
    // The bad entry comes last, behind two good ones, so a restore that wrote entries as it read
    // them would have touched the data folder before finding it.
    const fs::path p = write("bad.quillbrook", make_archive({{"vault.meta.json", kMeta}, {"vault.db", "db"}, {bad, "x"}}));
    Json check = verify(p);
    EXPECT_EQ(check["ok"], false);
    EXPECT_EQ(check["summary"], "This archive contains an unexpected entry (" + bad + "). Do not restore it.");
    AppError e = app.err("restore_backup", {{"archivePath", p.string()}});
    EXPECT_EQ(e.message, "Unexpected entry in archive: " + bad);
    EXPECT_FALSE(fs::exists(app.data_dir()));
  }
}

TEST_F(ArchiveTest, RestoreRefusesDamagedArchivesWithoutChangingAnything) {
  app.ok("setup", {{"password", "correct horse battery"}});
  // Taken with the vault set up and unlocked. One comparison after the loop then covers all five
  // refusals.
  const auto before = snapshot(app.data_dir());
  const std::string good = make_archive({{"vault.meta.json", kMeta}, {"vault.db", "db"}, {"blobs/a.vdb", "xyz"}});
  // "CORV" is a correct beginning cut short, so it counts as corrupt, while a start that differs
  // from the mark means the file is no backup at all.
  struct Case {
    std::string bytes, message;
  } cases[] = {
      {good.substr(0, good.size() - 2), "Corrupt or unreadable backup archive."},
      {"CORV", "Corrupt or unreadable backup archive."},
      {"NOTCORVANE-archive", "Not a Quillbrook backup archive."},
      {make_archive({{"vault.db", "db"}}), "This archive is missing required vault files."},
      {make_archive({}), "This archive is missing required vault files."},
  };
  for (const auto& c : cases) {
    AppError e = app.err("restore_backup", {{"archivePath", write("x.quillbrook", c.bytes).string()}});
    EXPECT_EQ(e.kind, ErrorKind::Io);
    EXPECT_EQ(e.message, c.message);
  }
  EXPECT_EQ(snapshot(app.data_dir()), before);
  EXPECT_EQ(app.ok("app_status")["unlocked"], true) << "a refused restore does not even lock";
}

// The result is the folder the old vault was moved to, so with no old vault it is null and no
// pre-restore folder may appear.
TEST_F(ArchiveTest, RestoreIntoAnEmptyFolderReturnsNull) {
  // The text "db" is no SQLite database, yet the restore succeeds: it puts the files in place
  // without opening them.
  const fs::path p = write("x.quillbrook", make_archive({{"vault.meta.json", kMeta}, {"vault.db", "db"}, {"blobs/a.vdb", "abc"}}));
  EXPECT_EQ(app.ok("restore_backup", {{"archivePath", p.string()}}), nullptr);
  EXPECT_EQ(read_file(app.data_dir() / "vault.db"), "db");
  EXPECT_EQ(read_file(app.data_dir() / "blobs" / "a.vdb"), "abc");
  EXPECT_EQ(app.ok("app_status")["dataDir"], app.data_dir().string());
  for (auto& e : fs::directory_iterator(app.data_dir()))
    EXPECT_FALSE(e.path().filename().string().starts_with("pre-restore-"));
}

// The archive is written without the state lock: a vault restored and
// unlocked meanwhile is another vault, and was not backed up.
TEST_F(ArchiveTest, ABackupDoesNotStampAVaultRestoredWhileItWasWritten) {
  app.ok("setup", {{"password", "correct horse battery"}});
  const fs::path never_backed_up = outside.path() / "first.quillbrook";
  app.ok("create_backup", {{"destPath", never_backed_up.string()}});  // holds a database with no stamp yet
  // Runs inside the second create_backup, once its archive is written and before lastBackupAt
  // would be stamped. The unlock matters: with the vault left locked there would be no open
  // database for a wrong stamp to land in.
  g_backup_written = [&] {
    app.ok("restore_backup", {{"archivePath", never_backed_up.string()}});
    app.ok("unlock", {{"password", "correct horse battery"}});
  };
  app.ok("create_backup", {{"destPath", (outside.path() / "second.quillbrook").string()}});
  // The hook is global and refers to locals of this test, so it must be cleared before they go out
  // of scope, or a later backup would call into them.
  g_backup_written = nullptr;
  EXPECT_EQ(app.ok("app_status")["unlocked"], true);
  // The open vault came from the first archive, whose database was copied before that backup was
  // stamped. A date here could therefore only come from the second backup.
  EXPECT_EQ(app.ok("get_settings")["lastBackupAt"], nullptr);
}

TEST_F(ArchiveTest, CommitsDuringABackupStayOutOfTheFileBeingCopied) {
  app.ok("setup", {{"password", "correct horse battery"}});
  const fs::path db = app.data_dir() / "vault.db";
  std::string before;
  std::string after;
  // Called when create_backup is about to copy. The two readings of vault.db, on either side of a
  // large commit, show whether that commit reached the main file.
  g_backup_copy_starting = [&] {
    before = read_file(db);
    // Another thread commits while the copy runs (a phone sync, the search
    // index fill): far more than SQLite lets the WAL grow before it checkpoints.
    std::lock_guard lock(app.svc.state.mutex);
    // 1000 rows of 8192 bytes make about 8 MB, twice the 1000 pages of 4 KB at which SQLite
    // checkpoints by default. Without the pause this commit would write into vault.db.
    EXPECT_TRUE(app.svc.state.connection
                    ->exec("CREATE TABLE scratch (b BLOB); INSERT INTO scratch SELECT randomblob(8192) FROM "
                           "(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                           "SELECT x FROM n);")
                    .ok());
    after = read_file(db);
  };
  app.ok("create_backup", {{"destPath", (outside.path() / "during.quillbrook").string()}});
  g_backup_copy_starting = nullptr;
  // EXPECT_TRUE with == rather than EXPECT_EQ, which would print both databases in full on
  // failure.
  EXPECT_TRUE(before == after) << "a checkpoint wrote into vault.db while it was being copied";
  // Checkpoints resume afterwards: the next commit brings the WAL back into the file.
  app.ok("create_document", {{"new", {{"title", "After"}, {"category", "VA Medical Records"}}}});
  EXPECT_TRUE(read_file(db) != after) << "checkpoints stayed paused";
}

TEST_F(ArchiveTest, RestoreOverAVaultKeepsTheOldOneWholeAside) {
  // TestApp points the process's HOME and XDG folders at its own, so the
  // vault to be restored is made and backed up first, in its own scope.
  const fs::path archive = outside.path() / "other.quillbrook";
  {
    TestApp other;
    other.ok("setup", {{"password", "new password two"}});
    other.ok("create_document", {{"new", {{"title", "New letter"}, {"category", "VA Medical Records"}}}});
    other.ok("create_backup", {{"destPath", archive.string()}});
  }
  TestApp target;
  target.ok("setup", {{"password", "old password one"}});
  target.ok("create_document", {{"new", {{"title", "Old letter"}, {"category", "VA Medical Records"}}}});
  // Of these files the vault.meta ones are compared byte for byte later. The database is judged by
  // opening it instead, since closing a SQLite database in WAL mode can fold the log into the main
  // file and change its bytes.
  const auto old_files = snapshot(target.data_dir());
  fs::create_directories(target.config_dir());
  spit(target.config_dir() / "remember.bin", "sealed");

  Json aside = target.ok("restore_backup", {{"archivePath", archive.string()}});
  ASSERT_TRUE(aside.is_string());
  const fs::path aside_dir = aside.get<std::string>();
  // The old vault stays inside the data folder, in a subfolder, next to the restored files.
  EXPECT_EQ(aside_dir.parent_path(), target.data_dir());
  EXPECT_TRUE(aside_dir.filename().string().starts_with("pre-restore-"));
  // The name must hold no colon, which some file systems do not accept.
  EXPECT_EQ(aside_dir.filename().string().find(':'), std::string::npos);
  EXPECT_FALSE(fs::exists(target.config_dir() / "remember.bin"));
  EXPECT_EQ(target.ok("app_status")["unlocked"], false);

  // The restored vault opens with the password of the backup...
  EXPECT_EQ(target.err("unlock", {{"password", "old password one"}}).kind, ErrorKind::WrongPassword);
  target.clock.advance(std::chrono::minutes(1));
  target.ok("unlock", {{"password", "new password two"}});
  EXPECT_EQ(target.ok("list_documents", {{"filter", Json::object()}})[0]["title"], "New letter");
  target.ok("lock");
  // ...and the old vault sits aside, whole: it opens with its own password.
  for (const auto& [name, bytes] : old_files)
    if (name.starts_with("vault.meta")) {
      EXPECT_EQ(read_file(aside_dir / name), bytes) << name;
    }
  // Pointing location.json at the folder set aside makes the next unlock open the old vault there.
  // The lock above comes first, so that the restored vault is closed before the switch.
  ASSERT_TRUE(write_location(target.config_dir(), aside_dir).ok());
  target.clock.advance(std::chrono::minutes(1));
  target.ok("unlock", {{"password", "old password one"}});
  EXPECT_EQ(target.ok("list_documents", {{"filter", Json::object()}})[0]["title"], "Old letter");
}

TEST_F(ArchiveTest, AWriterKilledMidWayLeavesNothingUnderTheFinalName) {
  const fs::path vault = outside.path() / "vault";
  fs::create_directories(vault / "blobs");
  spit(vault / "vault.meta.json", kMeta);
  spit(vault / "vault.db", "db");
  for (int i = 0; i < 8; ++i) {
    std::ofstream(vault / "blobs" / ("big" + std::to_string(i) + ".vdb")).close();
    // Growing an empty file by resizing writes no data, so on most file systems the 8 × 256 MiB =
    // 2 GiB take hardly any disk space. Reading them still takes the writer long enough to be
    // caught in the act.
    fs::resize_file(vault / "blobs" / ("big" + std::to_string(i) + ".vdb"), 256ull << 20);
  }
  const fs::path dest = outside.path() / "out.quillbrook";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)write_backup_archive(vault, dest);  // killed part-way by the parent
    // The child must not return into the test runner, or it would carry on as a second run of the
    // tests. _exit also skips the exit handlers and the flushing of output buffered before the
    // fork, which would then appear twice.
    _exit(0);
  }
  // Kill it as soon as the partial file holds data.
  bool seen = false;
  // Up to 20,000 looks with 500 µs between them: at least 10 seconds before giving up.
  for (int i = 0; i < 20000 && !seen; ++i) {
    for (auto& e : fs::directory_iterator(outside.path()))
      if (e.path().filename().string().starts_with(".out.quillbrook.partial-") && e.file_size() > 0) seen = true;
    if (!seen) usleep(500);
  }
  // SIGKILL cannot be caught, so the writer gets no chance to tidy up. It is sent even if no
  // partial file was seen, so that the wait below always ends.
  kill(child, SIGKILL);
  int status = 0;
  // Once this returns the child is gone and can no longer create or rename anything, so the checks
  // that follow look at a settled folder.
  waitpid(child, &status, 0);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer finished before it could be killed";
  EXPECT_FALSE(fs::exists(dest));

  // The next backup written to that folder removes the leftover, and
  // nothing that is not one.
  for (int i = 0; i < 8; ++i) fs::resize_file(vault / "blobs" / ("big" + std::to_string(i) + ".vdb"), 0);
  // Two of these are near misses: ".notes.partial-mine" has the leading dot and ".partial-" but
  // another kind of ending, and the last has a fitting ending but no leading dot.
  const std::set<std::string> others = {"pristine.txt", ".notes.partial-mine", "out.quillbrook.partial-0123456789ab"};
  for (const auto& n : others) spit(outside.path() / n, "keep");
  // The name differs from that of the killed backup, so the leftover has to be recognised by its
  // pattern and not by the name now being written.
  ASSERT_TRUE(write_backup_archive(vault, outside.path() / "second.quillbrook").ok());
  std::set<std::string> left;
  for (auto& e : fs::directory_iterator(outside.path())) left.insert(e.path().filename().string());
  std::set<std::string> expected = others;
  expected.insert({"vault", "second.quillbrook"});
  // Comparing the full sets catches both a leftover that stayed and a file that should not have
  // been removed.
  EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace qb::test
