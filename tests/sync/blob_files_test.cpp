// Files in transit: base64 both ways, chunking, the path rule for what a peer
// may name, and the stored-file reader and writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "crypto/random.hpp"
#include "support/test_app.hpp"
#include "sync/blob_chunks.hpp"
#include "sync/staged_files.hpp"
#include "sync/stored_files.hpp"

namespace qb::sync {
namespace {

namespace fs = std::filesystem;

// These tests take file transfer layer by layer: base64 is decoded whole or in pieces, bytes are
// cut into chunks, a peer's path is resolved under the data directory, and encrypted files are
// written, read and staged. The fixture tests share one temporary folder and one key, so what one
// call stores the next can read back. Staging runs in a fixed order: open, then add for each
// chunk, then place with the paths that are wanted. Only place moves content into blobs/ or aux/.
std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Each "=" is dropped wherever it stands, and the other characters are decoded in groups of four.
// Two left over give one byte, three give two, and a single one gives nothing, so "TWFuT" is still
// "Man".
TEST(SyncBase64, DecoderSkipsPaddingAnywhereAndRefusesForeignCharacters) {
  struct Case {
    const char* text;
    const char* plain;
  } cases[] = {
      {"TWFu", "Man"},   {"TWE=", "Ma"},    {"TQ==", "M"},      {"TW=Fu", "Man"},  // "=" in the middle
      {"TWE", "Ma"},     {"TQ", "M"},       {"TWFuT", "Man"},   {"", ""},          // 1 leftover: nothing
      {"====", ""},
  };
  for (const auto& c : cases) {
    auto got = base64_decode(c.text);
    ASSERT_TRUE(got.ok()) << c.text;
    EXPECT_EQ(std::string(got->begin(), got->end()), c.plain) << c.text;
  }
  // Spaces, line ends and the URL-safe "-" and "_" are outside the standard alphabet. Each fails
  // the whole text instead of being skipped as "=" is.
  for (const char* bad : {"TW Fu", "TWFu\n", "TW-u", "TW_u"}) {
    auto got = base64_decode(bad);
    ASSERT_FALSE(got.ok()) << bad;
    EXPECT_EQ(got.error().message, "bad base64");
  }
  // 256 is 85 groups of three plus one byte, so this round trip also covers a text that ends in
  // "==".
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(base64_decode(base64_encode(all)).value(), all);
}

TEST(SyncBase64, PiecesCutAnywhereDecodeAsTheJoinedText) {
  std::vector<std::uint8_t> bytes(1000);
  // The cast wraps modulo 256. As 31 is odd, the pattern runs through every byte value before it
  // repeats, so misplaced output shows up.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  // 1000 bytes encode to 1336 characters. Cutting that to 998 leaves 249 full groups and two extra
  // characters, so the expected result is 747 + 1 = 748 bytes.
  for (const std::string text : {base64_encode(bytes), std::string("TW=FuTWE="), std::string("TWFuT"),
                                 std::string("TQ"), base64_encode(bytes).substr(0, 998)}) {
    const auto whole = base64_decode(text).value();
    // First cuts from 0 to 9 hit every position inside the first two groups, and the empty first
    // piece as well.
    for (std::size_t a = 0; a <= std::min<std::size_t>(text.size(), 9); ++a) {
      // b equal to a makes the middle piece empty, a + 5 makes it longer than one group, and
      // text.size() makes the last piece empty.
      for (std::size_t b : {a, a + 1, a + 5, text.size()}) {
        // Clamping is needed because substr throws when its start lies past the end. It also keeps
        // b at or above a, so b - a can't wrap.
        b = std::min(b, text.size());
        Base64Stream stream;
        // feed and finish write through a bare pointer and can't grow the vector, so it is sized
        // up front and trimmed to n afterwards.
        std::vector<std::uint8_t> out(Base64Stream::max_bytes(text.size()) + 6);
        std::size_t n = 0;
        for (auto piece : {std::string_view(text).substr(0, a), std::string_view(text).substr(a, b - a),
                           std::string_view(text).substr(b)})
          n += stream.feed(piece, out.data() + n).value();
        // The count from finish belongs in the total, since a text such as "TQ" ends without a
        // full group and still stands for one byte.
        n += stream.finish(out.data() + n);
        out.resize(n);
        EXPECT_EQ(out, whole) << text.substr(0, 12) << " cut at " << a << ", " << b;
      }
    }
  }
  Base64Stream stream;
  std::uint8_t out[16];
  ASSERT_TRUE(stream.feed("TWFu", out).ok());
  EXPECT_EQ(stream.feed("TW-u", out).error().message, "bad base64");
}

// An empty file still makes one chunk, with no text and last set, so the receiver hears of the
// file and knows it is complete. 48000 is a multiple of four, so a full piece ends on a group
// boundary.
TEST(SyncBlobChunks, CutsTheBase64TextInto48000CharacterPieces) {
  auto empty = make_chunks("blobs/e", {});
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0], (BlobChunk{"blobs/e", "", true}));

  // 36000 bytes -> exactly 48000 characters: one piece.
  std::vector<std::uint8_t> one(36000, 7);
  auto a = make_chunks("blobs/a", one);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_TRUE(a[0].last);

  // 36001 bytes -> 48004 characters: 48000 then 4.
  std::vector<std::uint8_t> two(36001, 7);
  auto b = make_chunks("blobs/b", two);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].data_b64.size(), kChunkChars);
  EXPECT_FALSE(b[0].last);
  // The one byte left over, 7, encodes as "Bw==", which is where the four characters come from.
  EXPECT_EQ(b[1].data_b64.size(), 4u);
  EXPECT_TRUE(b[1].last);
  EXPECT_EQ(base64_decode(b[0].data_b64 + b[1].data_b64).value(), two);
}

TEST(SyncBlobPath, OnlyOneNameInsideBlobsOrAux) {
  const fs::path dir = "/vault";
  EXPECT_EQ(resolve_sync_path(dir, "blobs/0a1b.vdb").value(), dir / "blobs" / "0a1b.vdb");
  EXPECT_EQ(resolve_sync_path(dir, "aux/thumb.png").value(), dir / "aux" / "thumb.png");
  // Refused are an empty name, a second separator of either kind, ".." even inside a name, any
  // other folder or letter case, and a NUL. The length 9 keeps the NUL in the string; without it
  // the text would end at "blobs/a", which has a valid shape.
  const std::vector<std::string> bad_paths = {
      "blobs/", "aux/", "blobs/../vault.db", "blobs/a/b", "blobs/a\\b", "blobs/..", "blobs/x..y", "other/a",
      "/etc/passwd", "blobsx/a", "Blobs/a", "", "aux", std::string("blobs/a\0b", 9)};
  for (const auto& bad : bad_paths) {
    auto r = resolve_sync_path(dir, bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error().message, "bad blob path") << bad;
  }
}

// Each test gets its own fixture object, and so a fresh folder and a fresh 32-byte key.
class SyncStoredFiles : public ::testing::Test {
 protected:
  qb::test::TempDir dir;
  SecureBytes key = random_bytes(32).value();
};

TEST_F(SyncStoredFiles, WritesWholeFilesThatReadBackOnlyWithTheKey) {
  ASSERT_TRUE(write_stored_file(dir.path(), "blobs/doc.vdb", key, bytes_of("report text")).ok());
  ASSERT_TRUE(write_stored_file(dir.path(), "aux/empty", key, {}).ok());
  EXPECT_EQ(read_stored_file(dir.path(), "blobs/doc.vdb", key).value(), bytes_of("report text"));
  EXPECT_TRUE(read_stored_file(dir.path(), "aux/empty", key).value().empty());
  // The working file swaps its extension, doc.vdb becoming doc.part, and must be gone once the
  // write succeeds.
  EXPECT_FALSE(fs::exists(dir.path() / "blobs" / "doc.part"));
  EXPECT_TRUE(stored_file_exists(dir.path(), "blobs/doc.vdb").value());
  // A file that isn't there is a successful answer of false, not an error.
  EXPECT_FALSE(stored_file_exists(dir.path(), "blobs/none.vdb").value());

  std::ifstream in(dir.path() / "blobs" / "doc.vdb", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(raw.substr(0, 4), "VDB1");
  // The 11 is the length of "report text". Encryption adds 32 bytes around the content and no
  // padding, giving 43 in total.
  EXPECT_EQ(raw.size(), 4 + 12 + 11 + 16u);
  EXPECT_EQ(raw.find("report text"), std::string::npos);

  // A wrong key must end in an error, never in garbage bytes. The cipher can't tell a wrong key
  // from altered data, so the message names both.
  auto wrong = read_stored_file(dir.path(), "blobs/doc.vdb", random_bytes(32).value());
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().message, "blob decryption failed (wrong key or tampered)");
}

TEST_F(SyncStoredFiles, ReadFailuresNameTheirCause) {
  // An ofstream doesn't create folders, so blobs/ has to exist before put runs.
  fs::create_directories(dir.path() / "blobs");
  auto put = [&](const char* name, std::string content) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before any
    // read. The content is stored raw, without encryption.
    std::ofstream(dir.path() / "blobs" / name, std::ios::binary) << content;
  };
  put("short", "VDB1short");                      // under 16 bytes
  put("magic", std::string(40, 'x'));             // no magic
  // These 24 bytes pass the length and magic checks. Only 8 are left after the first 16, too few
  // for a 16-byte tag, so the failure is reported as a decryption error.
  put("tiny", "VDB1" + std::string(20, '\0'));    // magic but no room for a tag
  struct Case {
    const char* rel;
    std::string message;
  } cases[] = {
      {"blobs/short", "not a Quillbrook blob"},
      {"blobs/magic", "not a Quillbrook blob"},
      {"blobs/tiny", "blob decryption failed (wrong key or tampered)"},
      {"blobs/../x", "bad blob path"},
  };
  for (const auto& c : cases) {
    auto r = read_stored_file(dir.path(), c.rel, key);
    ASSERT_FALSE(r.ok()) << c.rel;
    EXPECT_EQ(r.error().message, c.message) << c.rel;
  }
  auto missing = read_stored_file(dir.path(), "blobs/missing", key);
  ASSERT_FALSE(missing.ok());
  // Only the prefix is compared, because the text after it gives the particular cause.
  EXPECT_EQ(missing.error().message.rfind("blob read: ", 0), 0u) << missing.error().message;
}

TEST_F(SyncStoredFiles, WriteFailuresAreIoErrorsAndLeaveNoPartFile) {
  // A folder already sits where the file should go, so the final rename fails.
  fs::create_directories(dir.path() / "blobs" / "a.vdb" / "inside");
  // The rename is the last step, so by then the content has already been written to a.part and the
  // failure path has to remove it.
  Status st = write_stored_file(dir.path(), "blobs/a.vdb", key, bytes_of("x"));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message.rfind("io: ", 0), 0u) << st.error().message;
  EXPECT_FALSE(fs::exists(dir.path() / "blobs" / "a.part"));

  // "aux" is a regular file, so nothing can be created below it.
  std::ofstream(dir.path() / "aux") << "not a folder";
  st = write_stored_file(dir.path(), "aux/b", key, bytes_of("x"));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message.rfind("io: ", 0), 0u) << st.error().message;
}

// The staging folders left in the data directory.
std::vector<std::string> staging_folders(const fs::path& data_dir) {
  std::vector<std::string> out;
  // rfind with position 0 is a "starts with" test. Only direct children of the data directory are
  // looked at.
  for (const auto& e : fs::directory_iterator(data_dir))
    if (e.path().filename().string().rfind(StagedFiles::kFolderPrefix, 0) == 0) out.push_back(e.path().filename());
  return out;
}

TEST_F(SyncStoredFiles, StagedFilesGoIntoPlaceOnlyWhenNamedAndNeverOverwrite) {
  ASSERT_TRUE(write_stored_file(dir.path(), "blobs/have.vdb", key, bytes_of("ours")).ok());
  {
    // The inner block ends the life of staged before the checks below, so the search for leftover
    // folders covers its cleanup too.
    auto staged = StagedFiles::open(dir.path(), key);
    ASSERT_TRUE(staged.ok()) << staged.error().message;
    const std::string text = base64_encode(bytes_of("hello, phone"));
    // Pieces cut mid-group, another file's chunk between them.
    ASSERT_TRUE(staged->add("blobs/new.vdb", text.substr(0, 5), false).ok());
    // The first piece of new.vdb stopped after 5 of 16 characters, one into its second group. That
    // character must wait while this other file is decoded, so decoding state is kept per path.
    ASSERT_TRUE(staged->add("aux/stray", "eA==", true).ok());
    ASSERT_TRUE(staged->add("blobs/new.vdb", text.substr(5), true).ok());
    // A later copy of a path replaces the earlier one.
    ASSERT_TRUE(staged->add("blobs/twice.vdb", base64_encode(bytes_of("first")), true).ok());
    ASSERT_TRUE(staged->add("blobs/twice.vdb", base64_encode(bytes_of("second")), true).ok());
    ASSERT_TRUE(staged->add("blobs/have.vdb", base64_encode(bytes_of("theirs")), true).ok());
    // "eA" is enough for one byte, but last is false, so the file never counts as complete.
    ASSERT_TRUE(staged->add("blobs/unfinished.vdb", "eA", false).ok());
    // A chunk that fails to decode spoils only its own file; the place call that follows still
    // succeeds.
    EXPECT_EQ(staged->add("blobs/bad.vdb", "e!", true).error().message, "bad base64");
    // place passes over never.vdb, which was never staged, and have.vdb, which already exists in
    // the vault, and still reports success.
    ASSERT_TRUE(staged->place({"blobs/new.vdb", "blobs/twice.vdb", "blobs/have.vdb", "blobs/never.vdb"}).ok());
  }
  EXPECT_EQ(read_stored_file(dir.path(), "blobs/new.vdb", key).value(), bytes_of("hello, phone"));
  EXPECT_EQ(read_stored_file(dir.path(), "blobs/twice.vdb", key).value(), bytes_of("second"));
  EXPECT_EQ(read_stored_file(dir.path(), "blobs/have.vdb", key).value(), bytes_of("ours"));
  for (const char* gone : {"aux/stray", "blobs/never.vdb", "blobs/unfinished.vdb", "blobs/bad.vdb"})
    EXPECT_FALSE(fs::exists(dir.path() / gone)) << gone;
  EXPECT_TRUE(staging_folders(dir.path()).empty());
}

TEST_F(SyncStoredFiles, AStagedFileNamedByABadPathFailsAtPlacing) {
  auto staged = StagedFiles::open(dir.path(), key);
  ASSERT_TRUE(staged.ok());
  // add takes the peer's path as it comes. The path rule is applied by place, so only a path that
  // is asked for can raise this error.
  ASSERT_TRUE(staged->add("blobs/../../outside", "eA==", true).ok());
  EXPECT_EQ(staged->place({"blobs/../../outside"}).error().message, "bad blob path");
}

TEST_F(SyncStoredFiles, StagingFoldersOfLongEndedExchangesAreSweptAndLiveOnesKept) {
  const fs::path old_folder = dir.path() / (std::string(StagedFiles::kFolderPrefix) + "old");
  const fs::path recent = dir.path() / (std::string(StagedFiles::kFolderPrefix) + "recent");
  fs::create_directories(old_folder);
  fs::create_directories(recent);
  std::ofstream(old_folder / "0") << "left by a killed run";
  // The time is set after the file is created, because adding an entry to a folder renews the
  // folder's own modification time.
  fs::last_write_time(old_folder, fs::file_time_type::clock::now() - std::chrono::hours(2));
  auto staged = StagedFiles::open(dir.path(), key);
  ASSERT_TRUE(staged.ok());
  EXPECT_FALSE(fs::exists(old_folder));
  EXPECT_TRUE(fs::exists(recent));  // may belong to an exchange still running
  // The two are the recent folder and the one that staged, still alive here, has just opened.
  EXPECT_EQ(staging_folders(dir.path()).size(), 2u);
}

}  // namespace
}  // namespace qb::sync
