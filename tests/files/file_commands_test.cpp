// Import, read, preview, export and delete through the command table.
#include <fstream>

#include "store/vault_test_base.hpp"
#include "support/files.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Runs commands by name with JSON arguments and checks the reply, the rows and the files on disk.
// Sources and exports live in their own folder, so stored_files counts only what was put into the
// vault.
class FileCommandsTest : public VaultTest {
 protected:
  TempDir outside;

  fs::path source(const std::string& name, const std::string& content) {
    const fs::path p = outside.path() / name;
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the path is handed to a command.
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  // A blank title is refused, so a default is supplied for the tests that care only about the
  // file.
  Json import(const fs::path& src, const std::string& title = "Scan") {
    return app.ok("import_document", {{"srcPath", src.string()}, {"new", {{"title", title}, {"category", "VA Medical Records"}}}});
  }
  // The bytes come back as Binary and not as Json, so this goes through call and picks the
  // alternative itself. For another kind of reply the expectation fails with a description, and an
  // empty vector is returned instead of following a null pointer.
  std::vector<std::uint8_t> read_blob(std::int64_t id) {
    Reply r = app.call("read_document_blob", {{"id", id}});
    auto* bin = std::get_if<Binary>(&r);
    EXPECT_NE(bin, nullptr) << describe(r);
    return bin ? bin->bytes : std::vector<std::uint8_t>{};
  }
  std::size_t stored_files() {
    const fs::path blobs = app.home() / "vault" / "blobs";
    // Opening an iterator on a folder that doesn't exist throws, so a vault with no "blobs" folder
    // counts as zero files.
    if (!fs::exists(blobs)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(blobs), {}));
  }
  static std::string text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }
};

TEST_F(FileCommandsTest, ImportRecordsNameTypeAndSizeAndReadsBack) {
  // "photo.jpg" starts with a PNG signature and is still expected to be image/jpeg: the type
  // follows the name, not the content.
  struct Case {
    const char* name;
    const char* mime;
    std::string content;
  } cases[] = {
      {"scan.PDF", "application/pdf", "%PDF-1.4 hello"},
      {"notes", "application/octet-stream", "plain words"},
      {"photo.jpg", "image/jpeg", "\x89PNG\r\n\x1a\n really a png"},
      {"empty.txt", "text/plain", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json doc = import(source(c.name, c.content));
    EXPECT_EQ(doc["originalFilename"], c.name);
    EXPECT_EQ(doc["mimeType"], c.mime);
    EXPECT_EQ(doc["fileSize"], c.content.size());
    EXPECT_EQ(text(read_blob(doc["id"])), c.content);
    const fs::path stored = app.home() / "vault" / doc["fileBlobPath"].get<std::string>();
    // fileSize is the size of the source, while the stored file is 32 bytes longer; "empty.txt"
    // gives 0 and 32.
    EXPECT_EQ(fs::file_size(stored), c.content.size() + 32);
  }
}

TEST_F(FileCommandsTest, FailedImportLeavesNoRowAndNoFile) {
  // A title of two spaces counts as missing. The source is readable, so the title alone stops the
  // import, and neither a row nor an orphaned file may remain.
  AppError e = app.err("import_document", {{"srcPath", source("a.pdf", "x").string()},
                                           {"new", {{"title", "  "}, {"category", "VA Medical Records"}}}});
  EXPECT_EQ(e.message, "Title is required.");
  EXPECT_EQ(stored_files(), 0u);
  EXPECT_EQ(sql_value("SELECT COUNT(*) FROM documents"), "0");

  // The opposite case: the fields are valid and the source is missing.
  e = app.err("import_document", {{"srcPath", (outside.path() / "nope.pdf").string()},
                                   {"new", {{"title", "T"}, {"category", "VA Medical Records"}}}});
  EXPECT_EQ(e.kind, ErrorKind::Io);
  EXPECT_EQ(e.message, "Couldn't read file: No such file or directory");
  EXPECT_EQ(stored_files(), 0u);
}

TEST_F(FileCommandsTest, ReadingADocumentWithoutAFileSaysSo) {
  // A document can exist without a file. Reading or exporting it gives a different message from an
  // id that has no row at all.
  Json doc = app.ok("create_document", {{"new", {{"title", "Note"}, {"category", "VA Medical Records"}}}});
  EXPECT_EQ(app.err("read_document_blob", {{"id", doc["id"]}}).message, "Document has no stored file.");
  EXPECT_EQ(app.err("export_document", {{"id", doc["id"]}, {"destPath", (outside.path() / "x").string()}}).message,
            "Document has no stored file.");
  EXPECT_EQ(app.err("read_document_blob", {{"id", 999}}).message, "Document not found.");
}

TEST_F(FileCommandsTest, PreviewLimitIsInclusive) {
  const fs::path p = outside.path() / "big.pdf";
  std::ofstream(p).close();
  // Growing the empty file gives the exact size without writing the content. The limit is 50 *
  // 1024 * 1024 = 52,428,800 bytes, and one byte more is refused.
  fs::resize_file(p, 52'428'800);
  Reply r = app.call("read_source_preview", {{"srcPath", p.string()}});
  ASSERT_NE(std::get_if<Binary>(&r), nullptr) << describe(r);
  EXPECT_EQ(std::get<Binary>(r).bytes.size(), 52'428'800u);
  fs::resize_file(p, 52'428'801);
  AppError e = app.err("read_source_preview", {{"srcPath", p.string()}});
  EXPECT_EQ(e.kind, ErrorKind::Validation);
  EXPECT_EQ(e.message, "File too large to preview.");
  EXPECT_EQ(app.err("read_source_preview", {{"srcPath", (outside.path() / "none").string()}}).message,
            "Couldn't read file: No such file or directory");
}

TEST_F(FileCommandsTest, ExportOneWritesThePlainCopyOrSaysWhyNot) {
  Json doc = import(source("scan.pdf", "page one"));
  const fs::path dest = outside.path() / "out" / "copy.pdf";
  fs::create_directories(dest.parent_path());
  // A command with nothing to report answers with JSON null.
  EXPECT_EQ(app.ok("export_document", {{"id", doc["id"]}, {"destPath", dest.string()}}), nullptr);
  EXPECT_EQ(read_file(dest), "page one");
  // The copy just written is a regular file, so using it as a folder makes the write fail.
  AppError e = app.err("export_document", {{"id", doc["id"]}, {"destPath", (dest / "below-a-file.pdf").string()}});
  EXPECT_EQ(e.message, "Couldn't write file: Not a directory");
}

TEST_F(FileCommandsTest, ExportManyNamesCopiesWithoutClobbering) {
  std::vector<std::int64_t> ids;
  // Each pass overwrites the same scan.pdf. That works because import has already stored the
  // earlier content, and it leaves three documents sharing one file name.
  for (const char* content : {"one", "two", "three"}) ids.push_back(import(source("scan.pdf", content))["id"]);
  ids.push_back(app.ok("create_document", {{"new", {{"title", "No file"}, {"category", "VA Medical Records"}}}})["id"]);
  Json letter = import(source("x.bin", "letter"), "Letter 1/2");
  // With no original name the copy falls back to its title: "Letter 1/2" becomes "Letter 1_2", and
  // ".bin" is added because there is no extension to take over.
  exec("UPDATE documents SET original_filename = NULL WHERE id = " + std::to_string(letter["id"].get<int>()));
  ids.push_back(letter["id"]);
  // A name synced from elsewhere must not steer the copy out of the folder.
  Json sneaky = import(source("y.bin", "sneaky"));
  exec("UPDATE documents SET original_filename = '../escape.txt' WHERE id = " +
       std::to_string(sneaky["id"].get<int>()));
  ids.push_back(sneaky["id"]);

  // Neither "exports" nor "new" exists yet, so the command has to create both.
  const fs::path dir = outside.path() / "exports" / "new";
  Json written = app.ok("export_documents", {{"ids", ids}, {"destDir", dir.string()}});
  // Six ids went in. The document without a file is skipped and doesn't fail the command, so five
  // paths come back, in the order of the ids.
  ASSERT_EQ(written.size(), 5u);
  // A repeated name gets its number before the extension. The slash in "../escape.txt" becomes an
  // underscore, which leaves a plain name inside the folder.
  const char* expected[] = {"scan.pdf", "scan (1).pdf", "scan (2).pdf", "Letter 1_2.bin", ".._escape.txt"};
  const char* contents[] = {"one", "two", "three", "letter", "sneaky"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(written[i], (dir / expected[i]).string());
    EXPECT_EQ(read_file(dir / expected[i]), contents[i]);
  }
  // This is where the "../" would have led from the destination folder.
  EXPECT_FALSE(fs::exists(outside.path() / "exports" / "escape.txt"));

  // An unknown id ends the command; what was written stays.
  const fs::path dir2 = outside.path() / "second";
  AppError e = app.err("export_documents", {{"ids", {ids[0], ids[1], 4242}}, {"destDir", dir2.string()}});
  EXPECT_EQ(e.message, "Document not found.");
  // Numbering depends on what the destination holds: this folder is new, so the first copy is
  // plain "scan.pdf" again.
  EXPECT_TRUE(fs::exists(dir2 / "scan.pdf"));
  EXPECT_TRUE(fs::exists(dir2 / "scan (1).pdf"));
}

// Names at the file system's limit (255 bytes, some of them two-byte
// letters) export under exactly their own name, numbered copies are
// shortened to fit, and a chosen destination of that length works too.
TEST_F(FileCommandsTest, NamesNearTheLimitExportWhole) {
  // Each é is two bytes in UTF-8, so sixty of them take 120, and the mixed name comes to 127 + 120
  // + 4 = 251 bytes.
  std::string accents;
  for (int i = 0; i < 60; ++i) accents += "\xc3\xa9";  // é
  const std::string mixed = std::string(127, 'x') + accents + ".pdf";  // 251 bytes
  const std::string longest = std::string(251, 'y') + ".pdf";          // 255 bytes
  const fs::path dir = outside.path() / "long";
  for (const std::string& name : {mixed, longest}) {
    SCOPED_TRACE(name.size());
    Json doc = import(source(name, "body of " + name.substr(0, 1)));
    // Giving the same id twice makes the second copy collide with the first. Adding " (1)" takes
    // the 251-byte name to exactly 255, but would take the 255-byte one to 259, so that one has to
    // be shortened.
    Json written = app.ok("export_documents", {{"ids", {doc["id"], doc["id"]}}, {"destDir", dir.string()}});
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], (dir / name).string());
    const std::string second = fs::path(written[1].get<std::string>()).filename().string();
    EXPECT_LE(second.size(), 255u);
    EXPECT_TRUE(second.ends_with(" (1).pdf")) << second;
    EXPECT_EQ(read_file(written[1].get<std::string>()), "body of " + name.substr(0, 1));

    const fs::path chosen = outside.path() / "chosen" / name;
    fs::create_directories(chosen.parent_path());
    EXPECT_EQ(app.ok("export_document", {{"id", doc["id"]}, {"destPath", chosen.string()}}), nullptr);
    EXPECT_EQ(read_file(chosen), "body of " + name.substr(0, 1));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 4);  // no partial copy left behind
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path() / "chosen"), {}), 2);
}

// Copies named by their titles, on request only; the default keeps names.
TEST_F(FileCommandsTest, CopiesCanBeNamedByTheirTitles) {
  std::vector<std::int64_t> ids;
  for (auto [file, title] : std::vector<std::pair<const char*, const char*>>{
           {"Scan 0001.pdf", "Nexus letter - Dr Brooks (hearing)"},
           {"IMG_20240509_hearing.jpg", "Nexus letter - Dr Brooks (hearing)"},
           {"notes", "Decision: 2024/05?"}})
    ids.push_back(import(source(file, title), title)["id"]);
  const fs::path by_title = outside.path() / "titles";
  Json written = app.ok("export_documents", {{"ids", ids}, {"destDir", by_title.string()}, {"nameByTitle", true}});
  // The first two share a title but not an extension, so neither needs a number. In "Decision:
  // 2024/05?" the colon, slash and question mark each become an underscore, and "notes" has no
  // extension to pass on, which gives ".bin".
  EXPECT_EQ(written, (Json{(by_title / "Nexus letter - Dr Brooks (hearing).pdf").string(),
                           (by_title / "Nexus letter - Dr Brooks (hearing).jpg").string(),
                           (by_title / "Decision_ 2024_05_.bin").string()}));
  const fs::path plain = outside.path() / "plain";
  written = app.ok("export_documents", {{"ids", ids}, {"destDir", plain.string()}, {"nameByTitle", false}});
  EXPECT_EQ(written[0], (plain / "Scan 0001.pdf").string());
  // Leaving nameByTitle out acts like false. The call before this one already wrote "Scan
  // 0001.pdf" here, hence the number.
  EXPECT_EQ(app.ok("export_documents", {{"ids", {ids[0]}}, {"destDir", plain.string()}})[0],
            (plain / "Scan 0001 (1).pdf").string());
}

TEST_F(FileCommandsTest, NumberedNamesRunOutIntoDup) {
  Json doc = import(source("a.pdf", "new"));
  const fs::path dir = outside.path() / "full";
  fs::create_directories(dir);
  std::ofstream(dir / "a.pdf") << "old";
  // Takes every number from 1 to 9999, so no numbered name is left.
  for (int n = 1; n <= 9999; ++n) std::ofstream(dir / ("a (" + std::to_string(n) + ").pdf")).close();
  std::ofstream(dir / "a (dup).pdf") << "old";
  Json written = app.ok("export_documents", {{"ids", {doc["id"]}}, {"destDir", dir.string()}});
  // The "(dup)" name is used even when it is taken: its old content is replaced and the export
  // still succeeds.
  EXPECT_EQ(written[0], (dir / "a (dup).pdf").string());
  EXPECT_EQ(read_file(dir / "a (dup).pdf"), "new");
}

TEST_F(FileCommandsTest, EachExportGetsAFolderOfItsOwn) {
  const fs::path parent = outside.path();
  const std::string name = "Quillbrook Handoff 2026-12-15";
  // A folder left by an earlier export of the same day is never reused.
  EXPECT_EQ(app.ok("create_export_folder", {{"parent", parent.string()}, {"name", name}}), (parent / name).string());
  // The reply carries the path actually created, so the caller must use that and not put parent
  // and name together itself.
  EXPECT_EQ(app.ok("create_export_folder", {{"parent", parent.string()}, {"name", name}}),
            (parent / (name + " (1)")).string());
  EXPECT_TRUE(fs::is_directory(parent / (name + " (1)")));
  // The name must be a single folder name. An empty one, a dot name or one with a slash could
  // point at the parent itself or somewhere else.
  for (const char* bad : {"", ".", "..", "a/b", "../x"}) {
    AppError e = app.err("create_export_folder", {{"parent", parent.string()}, {"name", bad}});
    EXPECT_EQ(e.kind, ErrorKind::Validation) << bad;
  }
  const fs::path file = source("not-a-folder.txt", "x");
  EXPECT_EQ(app.err("create_export_folder", {{"parent", file.string()}, {"name", name}}).kind, ErrorKind::Io);
  // Not inside the vault's own folder.
  app.err("create_export_folder", {{"parent", (app.home() / "vault").string()}, {"name", name}});
  // The refusal must also leave nothing behind in the vault folder.
  EXPECT_FALSE(fs::exists(app.home() / "vault" / name));
}

TEST_F(FileCommandsTest, DeleteRemovesRowFeaturedPinAndFile) {
  Json doc = import(source("scan.pdf", "x"));
  app.ok("toggle_featured_document", {{"id", doc["id"]}});
  // The path has to be read now, since the row that holds it is about to be deleted.
  const fs::path stored = app.home() / "vault" / doc["fileBlobPath"].get<std::string>();
  EXPECT_EQ(app.ok("delete_document", {{"id", doc["id"]}}), nullptr);
  EXPECT_FALSE(fs::exists(stored));
  // The pin has to go with the row, or the list would still name a document that no longer exists.
  EXPECT_EQ(app.ok("list_featured_documents"), Json::array());
  EXPECT_EQ(sql_value("SELECT COUNT(*) FROM documents"), "0");
  EXPECT_EQ(app.err("delete_document", {{"id", doc["id"]}}).message, "Document not found.");

  // A file already gone is not an error.
  Json other = import(source("b.pdf", "y"));
  fs::remove(app.home() / "vault" / other["fileBlobPath"].get<std::string>());
  EXPECT_EQ(app.ok("delete_document", {{"id", other["id"]}}), nullptr);
}

// Two rows naming one stored file (as a phone row naming a desktop file once
// could): deleting one keeps the file for the other, whatever spelling of the
// path it used; the last one takes the file with it. A row whose path names
// no file of the store deletes without an error.
TEST_F(FileCommandsTest, DeleteKeepsAFileAnotherRowStillNames) {
  Json doc = import(source("scan.pdf", "mine"));
  const std::string path = doc["fileBlobPath"];
  // Cuts the 6 characters of "blobs/" and puts "blobs//./" in front. The text differs but the file
  // is the same, so comparing the stored strings alone would miss the other row.
  const std::string respelled = "blobs//./" + path.substr(6);
  // Written with SQL because import gives each document a stored file of its own.
  exec("INSERT INTO documents (title, category, file_blob_path, added_at) VALUES ('Twin', 'Other', '" + respelled +
       "', '2025-01-01')");
  const std::string twin = sql_value("SELECT id FROM documents WHERE title = 'Twin'");
  EXPECT_EQ(app.ok("delete_document", {{"id", std::stoll(twin)}}), nullptr);
  EXPECT_EQ(text(read_blob(doc["id"])), "mine");

  exec("INSERT INTO documents (title, category, file_blob_path, added_at) VALUES ('Twin', 'Other', '" + path +
       "', '2025-01-01')");
  // This time the original row goes first and the twin stays, so the file is kept whichever of the
  // two is deleted.
  EXPECT_EQ(app.ok("delete_document", {{"id", doc["id"]}}), nullptr);
  EXPECT_EQ(stored_files(), 1u);
  // One row is left, so the query needs no condition to find it, and deleting it must take the
  // file too.
  EXPECT_EQ(app.ok("delete_document", {{"id", std::stoll(sql_value("SELECT id FROM documents"))}}), nullptr);
  EXPECT_EQ(stored_files(), 0u);

  // None of these names a stored blob, and the row must still be deletable. The first one leads to
  // the database itself, which is why vault.db is checked at the end.
  for (const char* bad : {"blobs/../vault.db", "aux/x.vdb", "/etc/passwd"}) {
    exec(std::string("INSERT INTO documents (title, category, file_blob_path, added_at) VALUES ('Bad', 'Other', '") +
         bad + "', '2025-01-01')");
    EXPECT_EQ(app.ok("delete_document", {{"id", std::stoll(sql_value("SELECT id FROM documents"))}}), nullptr) << bad;
    EXPECT_EQ(sql_value("SELECT COUNT(*) FROM documents"), "0");
  }
  EXPECT_TRUE(fs::exists(app.home() / "vault" / "vault.db"));
}

TEST_F(FileCommandsTest, LockedVaultRefusesFileCommands) {
  const fs::path src = source("a.pdf", "x");
  app.ok("lock");
  // The preview needs an unlocked vault too, although it reads a file from outside it. Nothing is
  // imported in this test, yet the answer for id 1 is about the lock and not about a missing
  // document.
  for (auto [name, args] : std::vector<std::pair<const char*, Json>>{
           {"import_document", {{"srcPath", src.string()}, {"new", {{"title", "T"}, {"category", "VA Medical Records"}}}}},
           {"read_source_preview", {{"srcPath", src.string()}}},
           {"read_document_blob", {{"id", 1}}},
           {"export_documents", {{"ids", {1}}, {"destDir", outside.path().string()}}}}) {
    EXPECT_EQ(app.err(name, args).message, "The vault is locked.") << name;
  }
}

}  // namespace
}  // namespace qb::test
