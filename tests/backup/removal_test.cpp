// Removal: the folder safety rule, deleting without following links, the
// list of removable items and erase_everything. Tests run as root, so
// deletion failures are injected through the deleter's seam, never through
// permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>

#include "app/paths.hpp"
#include "backup/auto_backup.hpp"
#include "backup/removal.hpp"
#include "backup/removal_rules.hpp"
#include "platform/texts.hpp"
#include "support/fake_keyring.hpp"
#include "support/test_app.hpp"
#include "vault/remember_signin.hpp"

namespace qb {
namespace {
namespace fs = std::filesystem;

// Removal is tried at two levels here: the rule functions and TreeDeleter are called directly,
// while listing and erasing mostly go through the commands of a TestApp. The Removal fixture
// supplies that app and the protected folders, and Erase adds a fake keyring whose secrets can be
// counted. Two TreeDeleter subclasses override remove_entry, one to make a named entry fail and
// one to watch the timing of backup copies. An erase reports refused or stuck paths in its result
// and carries on; only a failed folder lookup makes the whole command fail.
constexpr const char* kPassword = "correct horse battery";
// The one reason given for every refused folder, whether it is protected, relative, missing, a
// link or a plain file.
constexpr const char* kRefused = "Refused: not a folder Quillbrook will delete.";

// Makes the parent folders first, so a test can name a deep path in one call. A file already at
// the path is truncated. The one-byte default is for tests that care only whether the file
// survives.
void write(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Refuses to remove entries with a given name, whoever runs the test.
class StubbornDeleter final : public TreeDeleter {
 public:
  explicit StubbornDeleter(std::string name) : name_(std::move(name)) {}

 protected:
  int remove_entry(int dir_fd, const std::string& name, bool is_dir) override {
    // Compares the bare entry name, so a match at any depth of the tree fails. The error is handed
    // back as the return value, and the base class is not called, so the entry really stays on
    // disk.
    if (name == name_) return EBUSY;
    return TreeDeleter::remove_entry(dir_fd, name, is_dir);
  }

 private:
  std::string name_;
};

// Notes whether an automatic backup copy was still being written when a
// deletion began: finishing afterwards, it would bring its folder back.
class WatchfulDeleter final : public TreeDeleter {
 public:
  bool copy_running_at_delete = false;

 protected:
  int remove_entry(int dir_fd, const std::string& name, bool is_dir) override {
    // A wait of zero milliseconds only polls. The check runs before each removal, the first
    // included, and the flag is never reset, so one overlap anywhere in the deletion is
    // remembered.
    if (!wait_for_backup_copies(std::chrono::milliseconds(0))) copy_running_at_delete = true;
    return TreeDeleter::remove_entry(dir_fd, name, is_dir);
  }
};

class Removal : public ::testing::Test {
 protected:
  fs::path home() const { return app.home(); }
  // Worked out afresh on each call, so a test must write the files that shape the set, such as
  // user-dirs.dirs, before calling it.
  ProtectedFolders protect() const { return protected_folders(home()); }
  test::TestApp app;
};

TEST_F(Removal, FolderSafetyRule) {
  // One entry uses the $HOME form and the other an absolute path outside home, so both spellings
  // have to end up among the protected folders.
  write(home() / "config" / "user-dirs.dirs",
        "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_MUSIC_DIR=\"/srv/music-of-user\"\n");
  fs::create_directories(home() / "elsewhere");
  // Gives home a second name. The last three cases reach home through it and must get the same
  // answers as the plain paths would.
  fs::create_symlink(home(), home() / "elsewhere" / "home-link");
  const ProtectedFolders p = protect();
  struct Case {
    fs::path path;
    bool allowed;
  };
  // A folder is refused when it is a protected folder or an ancestor of one; what lies below is
  // allowed. So home/data is refused but home/data/app.corvane.desktop passes. CloudStorage
  // reaches one level further: Dropbox itself is refused and only Dropbox/old passes. Relative
  // paths and paths containing \"..\" are refused whatever they would resolve to.
  const Case cases[] = {
      {home(), false},
      {home() / "", false},
      {home() / ".", false},
      {"/", false},
      {"relative/folder", false},
      {home() / "old" / ".." / "other", false},
      {home().parent_path(), false},  // an ancestor of home
      {home() / "Documents", false},
      {home() / "documents", false},  // compared without regard to case
      {home() / "Downloads", false},
      {home() / "Library" / "CloudStorage", false},
      {home() / "Library" / "CloudStorage" / "Dropbox", false},
      {home() / "Library" / "CloudStorage" / "Dropbox" / "old", true},
      {home() / ".config", false},
      {home() / ".local", false},
      {home() / ".local" / "share", false},
      {home() / ".cache", false},
      {home() / "config", false},  // $XDG_CONFIG_HOME
      {home() / "data", false},    // $XDG_DATA_HOME
      {home() / "Dokumente", false},  // a translated user folder
      {"/srv/music-of-user", false},
      {"/srv", false},  // its ancestor
      {home() / "Dokumente" / "claims", true},
      {home() / "data" / "app.corvane.desktop", true},
      {home() / "Projects" / "old", true},
      {home() / "elsewhere" / "home-link", false},  // a link to home is home
      {home() / "elsewhere" / "home-link" / "Documents", false},
      {home() / "elsewhere" / "home-link" / "stuff", true},
  };
  for (const auto& c : cases) EXPECT_EQ(passes_folder_rule(c.path, p), c.allowed) << c.path;
}

TEST_F(Removal, DeletableFolderMustBeARealFolder) {
  fs::create_directories(home() / "exports" / "real");
  write(home() / "exports" / "file");
  // The target is the folder that passes on the line for \"real\", so the refusal of \"link\" can
  // only come from its being a link.
  fs::create_directory_symlink(home() / "exports" / "real", home() / "exports" / "link");
  // All four paths lie in the same unprotected folder, so what is on disk decides the answers, not
  // the folder rule.
  const ProtectedFolders p = protect();
  EXPECT_TRUE(is_deletable_folder(home() / "exports" / "real", p));
  EXPECT_FALSE(is_deletable_folder(home() / "exports" / "link", p));
  EXPECT_FALSE(is_deletable_folder(home() / "exports" / "file", p));
  EXPECT_FALSE(is_deletable_folder(home() / "exports" / "missing", p));
}

TEST_F(Removal, DeleteNeverFollowsLinks) {
  const fs::path tree = home() / "tree";
  const fs::path outside = home() / "outside";
  write(outside / "precious.txt", "keep me");
  write(tree / "a" / "b" / "file.txt");
  // The three links cover the ways a delete could go astray: into a folder outside the tree, onto
  // a file outside it, and over a target that does not exist, which a status call that follows
  // links would report as missing.
  fs::create_directory_symlink(outside, tree / "a" / "dir-link");
  fs::create_symlink(outside / "precious.txt", tree / "file-link");
  fs::create_symlink(home() / "nowhere", tree / "dangling");
  RemovalFailures failed;
  EXPECT_TRUE(TreeDeleter().remove_tree(tree, failed));
  EXPECT_TRUE(failed.empty());
  // symlink_status looks at the entry itself; a plain exists() would follow a link and call a
  // dangling one gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));

  // A link named as the tree itself goes as a link.
  fs::create_directory_symlink(outside, home() / "top-link");
  EXPECT_TRUE(TreeDeleter().remove_tree(home() / "top-link", failed));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));
}

TEST_F(Removal, ReadOnlyEntriesAreRemoved) {
  const fs::path tree = home() / "tree";
  write(tree / "locked" / "inner.txt");
  write(tree / "readonly.txt");
  fs::permissions(tree / "readonly.txt", fs::perms::owner_read);
  // Unlinking needs write permission on the containing folder, not on the file. For an ordinary
  // user it is therefore this mode that would block inner.txt, while the mode of readonly.txt
  // alone would not block its own removal.
  fs::permissions(tree / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  RemovalFailures failed;
  EXPECT_TRUE(TreeDeleter().remove_tree(tree, failed));
  EXPECT_TRUE(failed.empty());
  EXPECT_FALSE(fs::exists(tree));
}

TEST_F(Removal, FailuresAreListedAndTheRestStillGoes) {
  const fs::path tree = home() / "tree";
  write(tree / "keep" / "stuck.bin");
  write(tree / "keep" / "loose.bin");
  write(tree / "other" / "file");
  // The stuck file sits one level down beside a removable one, so the test can tell a skipped
  // entry from an abandoned folder or an abandoned tree.
  StubbornDeleter deleter("stuck.bin");
  RemovalFailures failed;
  EXPECT_FALSE(deleter.remove_tree(tree, failed));
  // \"keep\" and the tree itself cannot go either, but they are not listed: only the entry that
  // caused the trouble is, not the parents left non-empty because of it.
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].first, (tree / "keep" / "stuck.bin").string());
  // The second half of a failure is the system's text for the error number that remove_entry
  // returned.
  EXPECT_EQ(failed[0].second, std::generic_category().message(EBUSY));
  EXPECT_FALSE(fs::exists(tree / "keep" / "loose.bin"));
  EXPECT_FALSE(fs::exists(tree / "other"));
  EXPECT_TRUE(fs::exists(tree / "keep"));  // a folder goes only once it is empty
}

TEST_F(Removal, SizesCountFilesAndNotLinks) {
  write(home() / "big", std::string(5000, 'b'));
  write(home() / "folder" / "a", std::string(100, 'a'));
  write(home() / "folder" / "sub" / "b", std::string(20, 'b'));
  fs::create_symlink(home() / "big", home() / "folder" / "link-to-big");
  // This link leads back to an ancestor of the folder being measured, so following it would count
  // \"big\" and come round to the same folder again.
  fs::create_directory_symlink(home(), home() / "folder" / "link-to-home");
  // 100 bytes in \"a\" plus 20 in \"sub/b\". Neither the 5000 bytes behind the link nor the links'
  // own sizes are added.
  EXPECT_EQ(tree_bytes(home() / "folder"), 120u);
  // A missing folder measures zero and is not an error.
  EXPECT_EQ(tree_bytes(home() / "missing"), 0u);
}

TEST_F(Removal, ListsCoreAndOutsideItems) {
  // Before setup none of the core folders is there to offer, so the list is empty.
  EXPECT_EQ(app.ok("list_removable_items", {{"exportPaths", Json::array()}}), Json::array());

  app.ok("setup", {{"password", kPassword}});
  write(app.data_dir() / "blobs" / "one.vdb", std::string(300, 'v'));
  // The cache item appears only because this folder exists; the one-item test further down does
  // not create it and gets no such entry.
  fs::create_directories(home() / "cache" / "app.corvane.desktop");
  const fs::path backups = home() / "backups";
  const fs::path exported = home() / "Quillbrook Export 1";
  fs::create_directories(backups);
  fs::create_directories(exported);
  write(home() / "a-file");
  // The padding checks trimming: the item's id and path below must equal the folder's name without
  // the spaces.
  app.ok("set_auto_backup_dir", {{"dir", "  " + backups.string() + " "}});
  // Only the first path may be listed. The second is missing, the third is home itself and the
  // fourth is a file, so the total is three core items, the backup folder and one export: five.
  const Json exports = {exported.string(), (home() / "gone").string(), home().string(), (home() / "a-file").string()};

  Json items = app.ok("list_removable_items", {{"exportPaths", exports}});
  ASSERT_EQ(items.size(), 5u) << items.dump(2);
  EXPECT_EQ(items[0]["id"], "vault");
  EXPECT_EQ(items[0]["label"], "Your vault");
  EXPECT_EQ(items[0]["path"], app.data_dir().string());
  EXPECT_EQ(items[0]["kind"], "core");
  EXPECT_EQ(items[0]["note"], "Every document, journal entry, appointment and condition you saved, encrypted.");
  // A lower bound, because the vault folder holds its own files besides the 300-byte blob.
  EXPECT_GE(items[0]["bytes"].get<std::uint64_t>(), 300u);
  EXPECT_EQ(items[1]["id"], "settings");
  EXPECT_EQ(items[1]["path"], app.config_dir().string());
  EXPECT_EQ(items[1]["note"], "Your preferences and the saved sign-in for this device.");
  EXPECT_EQ(items[2]["id"], "cache");
  EXPECT_EQ(items[2]["label"], "App window data and cache");
  EXPECT_EQ(items[2]["note"], texts::kWebDataNote);
  // Comparing the dumped text pins the order of the keys as well as their values. The id of an
  // outside item is its path, and an empty folder reports 0 bytes.
  EXPECT_EQ(items[3].dump(), Json({{"id", backups.string()}, {"label", "Automatic backups"}, {"path", backups.string()},
                                   {"bytes", 0}, {"kind", "outside"},
                                   {"note", "The folder you chose for automatic backups."}})
                                 .dump());
  EXPECT_EQ(items[4]["id"], exported.string());
  EXPECT_EQ(items[4]["label"], "Export bundle");
  EXPECT_EQ(items[4]["note"], "A folder you exported. These copies are not encrypted.");

  // The backup folder is known only while the vault is open.
  app.ok("lock");
  EXPECT_EQ(app.ok("list_removable_items", {{"exportPaths", Json::array()}}).size(), 3u);
}

TEST_F(Removal, VaultInASharedFolderIsListedAsShared) {
  // Documents is a protected folder, so the vault in it cannot be offered for deletion as a whole.
  // It must still be listed first, with a note that tells the user the folder stays.
  app.ok("setup", {{"password", kPassword}, {"dataDir", (home() / "Documents").string()}});
  Json items = app.ok("list_removable_items", {{"exportPaths", Json::array()}});
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0]["label"], "Your vault");
  EXPECT_EQ(items[0]["note"],
            "Every document, journal entry, appointment and condition you saved. This folder holds other things too, "
            "so only Quillbrook's own files are removed from it; the folder stays.");
}

TEST_F(Removal, VaultInTheConfigurationFolderIsOneItem) {
  // With both folders the same, separate vault and settings items would offer one path twice. They
  // are merged under a joint label and note instead.
  app.ok("setup", {{"password", kPassword}, {"dataDir", app.config_dir().string()}});
  Json items = app.ok("list_removable_items", {{"exportPaths", Json::array()}});
  ASSERT_EQ(items.size(), 1u) << items.dump(2);
  EXPECT_EQ(items[0]["label"], "Your vault and settings");
  EXPECT_EQ(items[0]["note"],
            "Every document, journal entry, appointment and condition you saved, encrypted, plus your preferences.");
}

class Erase : public Removal {
 protected:
  // The platform is given a pointer to the fixture's own keyring, so a test can read the stored
  // secrets directly before and after an erase.
  void SetUp() override { app.platform.keyring_double = &keyring; }
  // Goes through app.ok, so the command itself has to succeed. Paths that could not be deleted do
  // not break that; they are found under \"failed\" in the returned report.
  Json erase(const Json& also = Json::array(), bool uninstall = false) {
    return app.ok("erase_everything", {{"alsoDelete", also}, {"uninstall", uninstall}});
  }
  test::FakeKeyring keyring;
};

TEST_F(Erase, RemovesEverythingAndLeavesTheProgramAtFirstRun) {
  app.ok("setup", {{"password", kPassword}});
  app.ok("set_remember_signin", {{"password", kPassword}, {"enabled", true}});
  // Shows that the sign-in really stored a secret; without this the empty keyring after the erase
  // would prove nothing.
  ASSERT_EQ(keyring.secrets.size(), 1u);
  const fs::path exported = home() / "Quillbrook Export 1";
  write(exported / "letter.pdf");
  // With a web view open, its data is cleared through the platform, counted in web_data_clears,
  // and the cache folder is left in place and out of the report.
  app.platform.web_view_open = true;
  fs::create_directories(home() / "cache" / "app.corvane.desktop" / "data");

  Json report = erase({exported.string()});
  // The order is part of the check: the vault first, then the ticked folders, and the settings
  // folder last.
  EXPECT_EQ(report.dump(), Json({{"deleted", {app.data_dir().string(), exported.string(), app.config_dir().string()}},
                                 {"failed", Json::array()},
                                 {"uninstallerStarted", false},
                                 {"uninstallerMissing", false}})
                               .dump());
  EXPECT_FALSE(fs::exists(app.data_dir()));
  EXPECT_FALSE(fs::exists(app.config_dir()));
  EXPECT_TRUE(keyring.secrets.empty()) << "the wrapping key leaves the keyring too";
  EXPECT_EQ(app.platform.web_data_clears, 1);
  EXPECT_TRUE(fs::exists(home() / "cache" / "app.corvane.desktop")) << "in use by the open web view";
  EXPECT_EQ(app.ok("app_status").dump(),
            Json({{"initialized", false}, {"unlocked", false}, {"dataDir", nullptr}}).dump());
  // The state is shared, so its mutex is held while vault_dir is read. The running program must
  // forget the vault folder in memory too, not only on disk.
  std::lock_guard lock(app.svc.state.mutex);
  EXPECT_FALSE(app.svc.state.vault_dir.has_value());
}

TEST_F(Erase, WithoutAWebViewTheWindowDataFolderGoesToo) {
  write(home() / "cache" / "app.corvane.desktop" / "data" / "localstorage" / "quillbrook.sqlite3");
  // Nothing was set up, so the window data folder is the only thing there to delete and the report
  // has a single entry.
  Json report = erase();
  EXPECT_EQ(report["deleted"], Json::array({(home() / "cache" / "app.corvane.desktop").string()}));
  EXPECT_FALSE(fs::exists(home() / "cache" / "app.corvane.desktop"));
}

TEST_F(Erase, VaultInASharedFolderLosesOnlyItsOwnFiles) {
  const fs::path docs = home() / "Documents";
  app.ok("setup", {{"password", kPassword}, {"dataDir", docs.string()}});
  // This and the next three are files the program makes under its own naming patterns, so they
  // must be recognised and removed although the folder is not its own.
  write(docs / "blobs" / "0123.vdb");
  write(docs / "auto-backup-status.txt");
  write(docs / ".auto-backup-staging-1");
  write(docs / "pre-restore-2025-01-01T00-00-00Z.quillbrook");
  // What a killed restore, snapshot or safety copy leaves: whole or partial
  // copies of the vault, so they go with it.
  write(docs / ".restore-staging" / "vault.db");
  write(docs / ".restore-switch");
  // Temporary names are a dot, the final name and a \".partial-\" tail. Taking those off here
  // leaves \".auto-backup-staging-3.tmp\", a name of the vault's; the same step on the taxes file
  // below leaves \"taxes.pdf\", which is not. The tail alone must therefore never decide.
  write(docs / "..auto-backup-staging-3.tmp.partial-0123456789ab");
  write(docs / ".pre-password-change-2025-01-01T00-00-00Z.corvane.partial-0123456789ab");
  write(docs / ".taxes.pdf.partial-0123456789ab", "an export's, not the vault's");
  write(docs / "DD-214 scan.pdf", "mine");
  write(docs / "taxes" / "2024.pdf", "mine");
  // Begins with the database's full name, so a plain prefix match would delete it.
  write(docs / "vault.db.notes", "mine too");

  Json report = erase();
  // For a shared folder the report carries a sentence instead of a bare path, since the folder
  // itself was not deleted.
  EXPECT_EQ(report["deleted"][0], "Quillbrook's files inside " + docs.string() + " (the folder itself was kept)");
  EXPECT_EQ(report["failed"], Json::array());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(docs)) left.push_back(e.path().filename().string());
  // Directory iteration has no defined order. Sorting by byte puts the dot first, then capitals,
  // then lower case, which is the order of the expected list.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".taxes.pdf.partial-0123456789ab", "DD-214 scan.pdf", "taxes", "vault.db.notes"}));
  EXPECT_TRUE(fs::exists(docs / "taxes" / "2024.pdf"));
}

TEST_F(Erase, UnsafeFoldersAreRefusedAndNothingIsDeletedThere) {
  write(home() / "keepsake.txt");
  write(home() / "x" / "file");
  write(home() / "y" / "file");
  write(home() / "plain-file");
  // Each entry fails for a different reason. \"y\" is relative and \"x/../y\" contains \"..\",
  // although both could be taken for the existing folder home/y, which must survive.
  const std::vector<std::string> refused = {home().string(),
                                            "/",
                                            "y",
                                            (home() / "x" / ".." / "y").string(),
                                            (home() / "plain-file").string(),
                                            (home() / "missing").string(),
                                            (home() / "Documents").string()};
  // Has to exist before the erase, so that Documents is refused for being protected and not merely
  // for being missing.
  fs::create_directories(home() / "Documents");
  Json report = erase(refused);
  ASSERT_EQ(report["failed"].size(), refused.size());
  // Refusals come back in the order the paths were given, so each one is matched by index; the
  // size check above keeps that indexing in range.
  for (std::size_t i = 0; i < refused.size(); ++i)
    EXPECT_EQ(report["failed"][i], Json::array({refused[i], kRefused}));
  EXPECT_TRUE(fs::exists(home() / "keepsake.txt"));
  EXPECT_TRUE(fs::exists(home() / "y" / "file"));
  EXPECT_TRUE(fs::exists(home() / "plain-file"));
}

TEST_F(Erase, LinkInsideAnExportFolderIsRemovedAsALink) {
  const fs::path exported = home() / "export";
  const fs::path outside = home() / "outside";
  write(outside / "precious.txt");
  write(exported / "copy.pdf");
  fs::create_directory_symlink(outside, exported / "shortcut");
  fs::create_directory_symlink(outside, home() / "link-to-outside");
  // Two links to the same folder are treated differently. The one inside the export is removed as
  // an entry of that tree, while the one ticked by name is refused, because it is not a real
  // folder.
  Json report = erase({exported.string(), (home() / "link-to-outside").string()});
  EXPECT_EQ(report["failed"], Json::array({Json::array({(home() / "link-to-outside").string(), kRefused})}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(exported)));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));
  EXPECT_EQ(report["deleted"], Json::array({exported.string()}));
}

TEST_F(Erase, OneFailureDoesNotStopTheRest) {
  app.ok("setup", {{"password", kPassword}});
  const fs::path exported = home() / "export";
  write(exported / "copy.pdf");
  StubbornDeleter deleter("vault.db");
  EraseOptions options;
  options.deleter = &deleter;
  // Called directly, because the options with the injected deleter are a parameter of the function
  // and not an argument of the command.
  auto report = erase_everything(app.svc, {exported.string()}, false, options);
  ASSERT_TRUE(report.ok()) << report.error().message;
  EXPECT_EQ(report->failed,
            (RemovalFailures{{(app.data_dir() / "vault.db").string(), std::generic_category().message(EBUSY)}}));
  // The vault folder is missing from this list because vault.db still stands in it. The ticked
  // export and the settings were deleted all the same.
  EXPECT_EQ(report->deleted, (std::vector<std::string>{exported.string(), app.config_dir().string()}));
  EXPECT_TRUE(fs::exists(app.data_dir() / "vault.db"));
  EXPECT_FALSE(fs::exists(app.data_dir() / "vault.meta.json"));
  // A partly failed erase still leaves the vault locked.
  EXPECT_FALSE(app.ok("app_status")["unlocked"].get<bool>());
}

TEST_F(Erase, TheBackupTakenOnLockLandsBeforeItsTickedFolderIsDeleted) {
  app.ok("setup", {{"password", kPassword}});
  const fs::path backups = home() / "Vault backups";
  fs::create_directories(backups);
  app.ok("set_auto_backup_dir", {{"dir", backups.string()}});
  WatchfulDeleter deleter;
  EraseOptions options;
  options.deleter = &deleter;
  // The erase locks the vault, which starts a copy into the very folder ticked for deletion. That
  // copy has to finish before the first entry is removed.
  auto report = erase_everything(app.svc, {backups.string()}, false, options);
  ASSERT_TRUE(report.ok()) << report.error().message;
  EXPECT_FALSE(deleter.copy_running_at_delete);
  // Waits before looking at the folder, so that a copy still on its way would have landed and been
  // noticed.
  ASSERT_TRUE(wait_for_backup_copies(std::chrono::seconds(30)));
  EXPECT_FALSE(fs::exists(backups)) << "a late copy brought the folder back";
  EXPECT_EQ(report->failed, RemovalFailures{});
}

TEST_F(Erase, FolderLookupFailuresChangeNothing) {
  app.ok("setup", {{"password", kPassword}});
  // Makes the folder lookup fail. The vault must still be unlocked and on disk afterwards, so the
  // lookup has to come before locking and before any deletion.
  unsetenv("HOME");
  AppError e = app.err("erase_everything", {{"alsoDelete", Json::array()}, {"uninstall", false}});
  EXPECT_EQ(e.kind, ErrorKind::Io);
  // rfind with start position 0 can match only at the beginning, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(e.message.rfind("No home dir: ", 0), 0u);
  EXPECT_EQ(app.err("list_removable_items", {{"exportPaths", Json::array()}}).message.rfind("No home dir: ", 0), 0u);
  EXPECT_TRUE(app.ok("app_status")["unlocked"].get<bool>());
  EXPECT_TRUE(fs::exists(app.data_dir() / "vault.db"));
  // The environment belongs to the whole process, so HOME is put back for whatever runs after this
  // check.
  setenv("HOME", home().c_str(), 1);
}

TEST_F(Erase, Uninstaller) {
  const fs::path program = home() / "program";
  fs::create_directories(program);
  EraseOptions options;
  options.program_dir = program;
  options.quit_delay = std::chrono::milliseconds(0);
  // A promise can be set only once and throws on a second try, so the quit callback may run only
  // for the last of the three erases, the one that starts the uninstaller.
  std::promise<void> quit;
  options.quit = [&quit] { quit.set_value(); };

  auto missing = erase_everything(app.svc, {}, true, options);
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->uninstaller_missing);
  EXPECT_FALSE(missing->uninstaller_started);
  EXPECT_TRUE(app.platform.spawned.empty());

  // From here on the uninstaller is found, so the next two calls differ only in whether spawning
  // it succeeds.
  write(program / "uninstall", "#!/bin/sh\n");
  app.platform.spawn_failure = "Permission denied";
  auto refused = erase_everything(app.svc, {}, true, options);
  ASSERT_TRUE(refused.ok());
  // An uninstaller that will not start is listed as a failure under its own path and does not
  // count as missing.
  EXPECT_EQ(refused->failed, (RemovalFailures{{(program / "uninstall").string(),
                                               "Couldn't start the uninstaller: Permission denied"}}));
  EXPECT_FALSE(refused->uninstaller_started);

  app.platform.spawn_failure.clear();
  auto started = erase_everything(app.svc, {}, true, options);
  ASSERT_TRUE(started.ok());
  EXPECT_TRUE(started->uninstaller_started);
  EXPECT_FALSE(started->uninstaller_missing);
  // Exactly one command, made of the path alone with no arguments; the attempt that failed left no
  // record.
  EXPECT_EQ(app.platform.spawned, (std::vector<std::vector<std::string>>{{(program / "uninstall").string()}}));
  // Quitting may come from another thread after the delay, so the test waits up to five seconds
  // for it instead of expecting it at once.
  EXPECT_EQ(quit.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);

  // Without the option, the running program's folder is searched: the test
  // binary's has no uninstaller.
  Json report = erase(Json::array(), true);
  EXPECT_EQ(report["uninstallerMissing"], true);
}

}  // namespace
}  // namespace qb
