// The stored-document format pinned to bytes: a known key and nonce give
// known bytes however the writes are cut, files written by earlier versions
// of the file store and of phone sync still open, and each kind of bad file
// is told apart for the callers to word.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "crypto/hex.hpp"
#include "files/blob_store.hpp"
#include "formats/vdb1.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "sync/stored_files.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

SecureBytes fixture_key() {
  SecureBytes key(32);
  for (int i = 0; i < 32; ++i) key.data()[i] = static_cast<std::uint8_t>(i);
  return key;
}
std::vector<std::uint8_t> fixture_nonce() {
  std::vector<std::uint8_t> nonce(12);
  for (int i = 0; i < 12; ++i) nonce[i] = static_cast<std::uint8_t>(0xa0 + i);
  return nonce;
}
std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// AES-256-GCM of these under fixture_key() and fixture_nonce(), computed
// outside this code base from the format table.
constexpr std::string_view kDocument = "Discharge papers, page 1 of 2.\n";
constexpr std::string_view kDocumentFile =
    "56444231a0a1a2a3a4a5a6a7a8a9aaaba2710f4e2daa70d80745f7b2771fb2ad5c8c2971f5d2625dbc6140a64d857f3a"
    "8723229eb0c2fc62b5eb2fe469df5f";
constexpr std::string_view kEmptyFile = "56444231a0a1a2a3a4a5a6a7a8a9aaab5c699625af4b93a0f8220a2a6119c5d0";

// Files written by the file store and by phone sync before they shared one
// writer, under fixture_key(), each holding kOldDocument.
constexpr std::string_view kOldDocument = "A letter from the VA, kept since 2019.\n";
constexpr std::string_view kOldStoreFile =
    "56444231319667bde4eb16ecf038b8ad91fcd38c18105f906cab5440d03f4f330b2688238bd8c4c81fcb4b4dc99d7e9d"
    "82f2031dec8bc24f1a80d86149f6fd8180527978db0257";
constexpr std::string_view kOldSyncFile =
    "5644423116484c0433808e943da068e477dd8cd5b14e2cf08003ef9c6e07ae69cbca11b3a0b17044bb1de8458c32dda0"
    "ff410cf0083d35e987056aa24fe2b5a9291f2f6599b6f4";

// For calls expected to succeed.
Vdb1Wording unexpected() {
  return [](const Vdb1Failure&) { return AppError::internal("unexpected fault"); };
}

// Records the fault instead of wording it.
struct FaultSeen {
  std::optional<Vdb1Fault> fault;
  int err = 0;
  Vdb1Wording words() {
    return [this](const Vdb1Failure& f) {
      fault = f.fault;
      err = f.err;
      return AppError::internal("fault");
    };
  }
};

class Vdb1Test : public ::testing::Test {
 protected:
  TempDir dir;
  SecureBytes key = fixture_key();

  fs::path put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path p = dir / name;
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::string hex_of(const fs::path& p) { return to_hex(read_file_bytes(p)); }
};

TEST_F(Vdb1Test, AKnownKeyAndNonceGiveTheKnownBytesHoweverTheWritesAreCut) {
  const auto plain = bytes_of(kDocument);
  // Whole, byte by byte, and uneven pieces encrypted in place.
  const std::vector<std::vector<std::size_t>> cuts = {{plain.size()}, std::vector<std::size_t>(plain.size(), 1),
                                                      {7, 0, 20, 4}};
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    SCOPED_TRACE(i);
    const fs::path p = dir / ("doc" + std::to_string(i));
    auto w = Vdb1Writer::create_with_nonce(p, key, fixture_nonce(), unexpected());
    ASSERT_TRUE(w.ok());
    std::size_t at = 0;
    for (const std::size_t n : cuts[i]) {
      std::vector<std::uint8_t> piece(plain.begin() + static_cast<long>(at), plain.begin() + static_cast<long>(at + n));
      ASSERT_TRUE((i == 2 ? w->write_in_place(piece) : w->write(piece)).ok());
      at += n;
    }
    ASSERT_TRUE(w->finish().ok());
    EXPECT_EQ(w->plain_size(), plain.size());
    EXPECT_EQ(hex_of(p), kDocumentFile);
  }
  auto w = Vdb1Writer::create_with_nonce(dir / "empty", key, fixture_nonce(), unexpected());
  ASSERT_TRUE(w.ok() && w->finish().ok());
  EXPECT_EQ(hex_of(dir / "empty"), kEmptyFile);

  // And the known bytes read back, in pieces smaller than the document.
  auto r = Vdb1Reader::open(put("known", from_hex(kDocumentFile).value()), key, unexpected());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->plain_size(), plain.size());
  std::vector<std::uint8_t> back, piece(5);
  for (std::size_t n; (n = r->read(piece).value()) > 0;) back.insert(back.end(), piece.begin(), piece.begin() + static_cast<long>(n));
  EXPECT_TRUE(r->finish().ok());
  EXPECT_EQ(back, plain);
}

TEST_F(Vdb1Test, FilesWrittenByTheStoreAndBySyncBeforeStillOpenThroughBoth) {
  fs::create_directories(dir / "blobs");
  for (const auto& [name, file] : {std::pair{"blobs/store.vdb", kOldStoreFile}, {"blobs/sync.vdb", kOldSyncFile}}) {
    SCOPED_TRACE(name);
    put(name, from_hex(file).value());
    auto via_store = decrypt_blob(dir.path(), name, key);
    ASSERT_TRUE(via_store.ok()) << via_store.error().message;
    EXPECT_EQ(via_store.value(), bytes_of(kOldDocument));
    auto via_sync = sync::read_stored_file(dir.path(), name, key);
    ASSERT_TRUE(via_sync.ok()) << via_sync.error().message;
    EXPECT_EQ(via_sync.value(), bytes_of(kOldDocument));
  }
}

TEST_F(Vdb1Test, EachKindOfBadFileIsToldApart) {
  auto good = from_hex(kDocumentFile).value();
  auto flipped = good;
  flipped[20] ^= 0x01;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    SecureBytes key;
    Vdb1Fault fault;
  } cases[] = {
      {"short", bytes_of("VDB1short"), fixture_key(), Vdb1Fault::NotVdb1},
      {"other", std::vector<std::uint8_t>(40, 'x'), fixture_key(), Vdb1Fault::NotVdb1},
      {"no-tag", bytes_of("VDB1" + std::string(20, '\0')), fixture_key(), Vdb1Fault::Damaged},
      {"flipped", flipped, fixture_key(), Vdb1Fault::Damaged},
      {"other-key", good, SecureBytes(32), Vdb1Fault::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultSeen seen;
    auto r = Vdb1Reader::open(put(c.name, c.bytes), c.key, seen.words());
    if (r.ok()) {
      std::vector<std::uint8_t> all(r->plain_size());
      ASSERT_TRUE(r->read(all).ok());
      EXPECT_FALSE(r->finish().ok());
    }
    EXPECT_EQ(seen.fault, c.fault);
  }

  FaultSeen missing;
  EXPECT_FALSE(Vdb1Reader::open(dir / "missing", key, missing.words()).ok());
  EXPECT_EQ(missing.fault, Vdb1Fault::Io);
  EXPECT_EQ(missing.err, ENOENT);

  // A file cut short after it was opened.
  FaultSeen cut;
  const fs::path p = put("cut", good);
  auto r = Vdb1Reader::open(p, key, cut.words());
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(::truncate(p.c_str(), 20), 0);
  std::vector<std::uint8_t> all(r->plain_size());
  EXPECT_FALSE(r->read(all).ok());
  EXPECT_EQ(cut.fault, Vdb1Fault::Truncated);
}

TEST_F(Vdb1Test, AWriterGivenUpOnRemovesItsFileButNeverOneItDidNotCreate) {
  {
    auto w = Vdb1Writer::create(dir / "abandoned", key, unexpected());
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(w->write(bytes_of("half a document")).ok());
    EXPECT_TRUE(fs::exists(dir / "abandoned"));
  }
  EXPECT_FALSE(fs::exists(dir / "abandoned"));

  const fs::path taken = put("taken", bytes_of("someone else's"));
  FaultSeen seen;
  EXPECT_FALSE(Vdb1Writer::create(taken, key, seen.words()).ok());
  EXPECT_EQ(seen.fault, Vdb1Fault::Io);
  EXPECT_EQ(seen.err, EEXIST);
  EXPECT_EQ(read_file(taken), "someone else's");

  // A fresh nonce every time: the same document never gives the same file.
  for (const char* name : {"a", "b"}) {
    auto w = Vdb1Writer::create(dir / name, key, unexpected());
    ASSERT_TRUE(w.ok() && w->write(bytes_of(kDocument)).ok() && w->finish().ok());
  }
  EXPECT_NE(read_file(dir / "a").substr(4, 12), read_file(dir / "b").substr(4, 12));
}

}  // namespace
}  // namespace qb::test
