// The desktop's side of one exchange against an in-process phone: the order
// of messages it insists on, and what happens to rows and files that are
// odd or out of place.
#include <gtest/gtest.h>

#include <future>

#include "crypto/random.hpp"
#include "sync/blob_chunks.hpp"
#include "sync/exchange.hpp"
#include "sync/socket_pair.hpp"
#include "sync/stored_files.hpp"
#include "sync/sync_vault_fixture.hpp"

namespace qb::sync {
namespace {

namespace fs = std::filesystem;
using test::T1;
using test::T2;
using test::TestPhone;
using test::U;

// Each test runs run_exchange on a background thread and plays the phone by hand over a socket
// pair. The phone sends its manifest and reads the reply, sends its want list and reads the reply,
// then sends rows and file chunks and ends with DoneSending. The desktop's own rows are read after
// that. The outcome comes through the future, and the vault is checked only once that future has
// been collected, because the exchange thread uses it until then.
class SyncExchange : public test::SyncVaultTest {
 protected:
  // Runs the desktop's exchange on its own thread while the test plays the phone.
  std::future<Result<MergeResult>> desktop_side() {
    // launch::async forces a real thread. A deferred task would not start until get(), and the
    // phone's first recv would wait forever.
    return std::async(std::launch::async, [this] {
      const fs::path data_dir = dir();
      const VaultAccess access = VaultAccess::exclusive(vault(), data_dir, app.svc.state.file_key);
      return run_exchange(access, *channels.desktop);
    });
  }
  TestPhone& phone() { return *channels.phone; }
  std::string error_of(std::future<Result<MergeResult>>& f) {
    // get() waits for the exchange to end and can be called once per future, so a test uses either
    // this helper or get() itself.
    auto r = f.get();
    return r.ok() ? "<ok>" : r.error().message;
  }

  // The task refers to the desktop channel. As a fixture member it outlives the future in the test
  // body, whose destructor waits for the task.
  test::ChannelPair channels;
  fs::path dir() { return *app.svc.state.vault_dir; }
};

TEST_F(SyncExchange, AWantListBeforeTheManifestIsRefused) {
  auto desk = desktop_side();
  ASSERT_TRUE(phone().send(Want{}).ok());
  EXPECT_EQ(error_of(desk), "expected manifest");
}

TEST_F(SyncExchange, ASecondManifestInsteadOfAWantListIsRefused) {
  auto desk = desktop_side();
  ASSERT_TRUE(phone().send(Manifest{}).ok());
  // The desktop's reply has to be taken off the stream before the next step. An empty manifest is
  // valid and is answered like any other.
  ASSERT_TRUE(phone().recv().ok());
  ASSERT_TRUE(phone().send(Manifest{}).ok());
  EXPECT_EQ(error_of(desk), "expected want list");
}

TEST_F(SyncExchange, AManifestDuringTheTransferIsRefusedWithADump) {
  auto desk = desktop_side();
  ASSERT_TRUE(phone().send(Manifest{}).ok());
  ASSERT_TRUE(phone().recv().ok());
  ASSERT_TRUE(phone().send(Want{}).ok());
  ASSERT_TRUE(phone().recv().ok());
  ASSERT_TRUE(phone().send(Manifest{}).ok());
  const std::string err = error_of(desk);
  // A readable dump of the message follows this prefix, so the test looks for the type name inside
  // it instead of comparing the whole text.
  EXPECT_EQ(err.rfind("unexpected message mid-transfer: ", 0), 0u) << err;
  EXPECT_NE(err.find("Manifest"), std::string::npos) << err;
}

TEST_F(SyncExchange, OddRowsAndFilesAreHandledWithoutLosingTheMerge) {
  auto desk = desktop_side();
  ASSERT_TRUE(phone().send(Manifest{}).ok());
  ASSERT_TRUE(phone().recv().ok());
  ASSERT_TRUE(phone().send(Want{}).ok());
  ASSERT_TRUE(phone().recv().ok());
  ASSERT_TRUE(phone().send(RowMsg{"payments", {{"sync_uid", "z"}, {"updated_at", T1}}}).ok());  // ignored
  // This row names a file that never arrives. The row is still merged, and the file is simply
  // absent.
  Json no_file = doc_cols(U("missing"), T1, "File never came");
  no_file["file_blob_path"] = "blobs/never.vdb";
  ASSERT_TRUE(phone().send(RowMsg{"documents", no_file}).ok());
  Json ok_file = doc_cols(U("ok"), T1, "File came");
  ok_file["file_blob_path"] = "blobs/ok.vdb";
  ASSERT_TRUE(phone().send(RowMsg{"documents", ok_file}).ok());
  // "aGVs" is "hel" and "bG8=" below is "lo". The stray file between them must not disturb the
  // joining of the two.
  ASSERT_TRUE(phone().send(BlobChunk{"blobs/ok.vdb", "aGVs", false}).ok());
  ASSERT_TRUE(phone().send(BlobChunk{"blobs/stray.vdb", "eA==", true}).ok());  // no row names it
  ASSERT_TRUE(phone().send(BlobChunk{"blobs/ok.vdb", "bG8=", true}).ok());
  // Staging accepts this path, and as no merged row names it, it is never placed. So it causes no
  // error and the merge stands.
  ASSERT_TRUE(phone().send(BlobChunk{"blobs/../../outside", "eA==", true}).ok());  // no row names it either
  ASSERT_TRUE(phone().send(DoneSending{}).ok());

  // Both rows are taken; the file that came is written, nothing else is.
  auto merged = desk.get();
  ASSERT_TRUE(merged.ok()) << merged.error().message;
  // The payments row isn't counted, which leaves the two documents.
  EXPECT_EQ(merged->inserted, 2);
  EXPECT_EQ(count("documents"), "2");
  auto ok = read_stored_file(dir(), "blobs/ok.vdb", app.svc.state.file_key);
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  EXPECT_EQ(std::string(ok->begin(), ok->end()), "hello");
  EXPECT_FALSE(fs::exists(dir() / "blobs" / "never.vdb"));
  EXPECT_FALSE(fs::exists(dir() / "blobs" / "stray.vdb"));
  EXPECT_FALSE(fs::exists(dir().parent_path() / "outside"));
}

TEST_F(SyncExchange, APhoneThatGoesAwayMidFileLeavesNothingBehind) {
  auto desk = desktop_side();
  ASSERT_TRUE(phone().send(Manifest{}).ok());
  ASSERT_TRUE(phone().recv().ok());
  ASSERT_TRUE(phone().send(Want{}).ok());
  ASSERT_TRUE(phone().recv().ok());
  Json row = doc_cols(U("half"), T1, "Half a scan");
  row["file_blob_path"] = "blobs/half.vdb";
  ASSERT_TRUE(phone().send(RowMsg{"documents", row}).ok());
  // 48000 characters make a full piece of 36000 zero bytes. With last false, the desktop goes on
  // waiting for more.
  ASSERT_TRUE(phone().send(BlobChunk{"blobs/half.vdb", std::string(48000, 'A'), false}).ok());
  ::shutdown(channels.sockets.b.fd(), SHUT_RDWR);
  // The failure comes while still receiving, before any merge, so the row that did arrive never
  // enters the vault.
  EXPECT_EQ(error_of(desk).rfind("recv: ", 0), 0u);
  EXPECT_EQ(count("documents"), "0");
  // The walk goes through the whole data directory and matches on part of the name, so a leftover
  // staging folder is found at any depth.
  for (const auto& e : fs::recursive_directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find("sync-staging"), std::string::npos) << e.path();
  EXPECT_FALSE(fs::exists(dir() / "blobs" / "half.vdb"));
}

TEST_F(SyncExchange, AStoredFileThatFailsToDecryptStopsTheSending) {
  put_document("d1", T1, "Tampered", {{"file_blob_path", "blobs/t.vdb"}});
  const std::vector<std::uint8_t> content = {'a', 'b', 'c'};
  // The file is well formed but sealed with a key the vault doesn't have, so it fails just as
  // altered content would.
  ASSERT_TRUE(write_stored_file(dir(), "blobs/t.vdb", random_bytes(32).value(), content).ok());  // another key
  auto desk = desktop_side();
  ASSERT_TRUE(phone().send(Manifest{}).ok());
  ASSERT_TRUE(phone().recv().ok());
  ASSERT_TRUE(phone().send(Want{{{"documents", {"d1"}}}}).ok());
  ASSERT_TRUE(phone().recv().ok());
  // The phone closes its half first and then reads what the desktop sends.
  ASSERT_TRUE(phone().send(DoneSending{}).ok());
  auto row = phone().recv();
  ASSERT_TRUE(row.ok());
  EXPECT_TRUE(std::holds_alternative<RowMsg>(*row));  // the row went before its file was read
  EXPECT_EQ(error_of(desk), "blob decryption failed (wrong key or tampered)");
}

}  // namespace
}  // namespace qb::sync
