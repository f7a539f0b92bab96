// The stored file format, its failure messages, path refusals and streaming
// round trips, checked against OpenSSL called directly (no shared code).
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "crypto/random.hpp"
#include "files/blob_store.hpp"
#include "support/files.hpp"
#include "support/test_app.hpp"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Truncating matters when a test writes a damaged copy back over a stored blob: a shortened
// version must not keep the old tail.
void write_all(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes depend only on the index, so a test can rebuild the expected content instead of
// keeping it. At i = 7 the sum is 917 + 1 = 918, which masks to 150; the i / 7 term keeps the
// sequence from simply repeating every 256 bytes.
std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 131 + i / 7) & 0xff);
  return v;
}

// One-shot AES-256-GCM written from the format table alone.
std::optional<std::vector<std::uint8_t>> independent_decrypt(const std::vector<std::uint8_t>& file,
                                                             const SecureBytes& key) {
  // The layout read here is 4 bytes of magic, a 12-byte nonce, the ciphertext from offset 16, and
  // a 16-byte tag at the end. Anything under 32 bytes can't hold even an empty message, and
  // refusing it keeps the subtraction below from wrapping.
  if (file.size() < 32 || std::string(file.begin(), file.begin() + 4) != "VDB1") return std::nullopt;
  const std::size_t n = file.size() - 32;
  // The 16 spare bytes give data() real storage even when n is 0; the resize at the end drops
  // them.
  std::vector<std::uint8_t> plain(n + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, fin = 0;
  // The calls must run in this order, and && stops at the first failure. The tag has to be set
  // before the final call, because that call compares it; until it returns 1 the decrypted bytes
  // are unverified.
  bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), file.data() + 4) == 1 &&
            EVP_DecryptUpdate(ctx, plain.data(), &len, file.data() + 16, static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<std::uint8_t*>(file.data() + 16 + n)) == 1 &&
            EVP_DecryptFinal_ex(ctx, plain.data() + len, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  plain.resize(n);
  return plain;
}

// Each test gets its own vault folder, a separate folder for sources and exports, and a fresh
// 32-byte key. Keeping the folders apart lets a test count what the vault holds without its own
// source files getting in.
class BlobStoreTest : public ::testing::Test {
 protected:
  TempDir vault;
  TempDir outside;
  SecureBytes key = random_bytes(32).value();

  // Reuses one source name, so each call overwrites the last source. A failed store is reported
  // with EXPECT, since ASSERT can't return from a function with a result; the caller then gets an
  // empty StoredBlob.
  StoredBlob store(const std::vector<std::uint8_t>& content) {
    const fs::path src = outside.path() / "source.bin";
    write_all(src, content);
    auto stored = store_file(vault.path(), key, src);
    EXPECT_TRUE(stored.ok()) << (stored.ok() ? "" : stored.error().message);
    return stored.ok() ? stored.value() : StoredBlob{};
  }
  fs::path on_disk(const StoredBlob& b) { return vault.path() / b.stored_path; }
};

TEST_F(BlobStoreTest, RoundTripsAcrossSizesInTheSingleMessageFormat) {
  // 0 and 1 byte, and a size that spans several 1 MiB chunks with a remainder.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3 * (1 << 20) + 12345}}) {
    SCOPED_TRACE(size);
    const auto content = pattern(size);
    StoredBlob b = store(content);
    EXPECT_EQ(b.plain_size, size);
    EXPECT_TRUE(b.stored_path.starts_with("blobs/"));
    // Six characters for "blobs/" and 32 + 4 for the file name, 42 in all.
    EXPECT_EQ(b.stored_path.size(), 6 + 32 + 4);
    const auto file = read_file_bytes(on_disk(b));
    // The overhead is the same at every size: 4 + 12 + 16 bytes, so an empty source still gives a
    // 32-byte file.
    EXPECT_EQ(file.size(), size + 32);
    // A plain round trip would hide a mistake made the same way in storing and in decrypting; this
    // separate decryption does not.
    EXPECT_EQ(independent_decrypt(file, key), content);

    auto back = decrypt_blob(vault.path(), b.stored_path, key);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back.value(), content);

    // The name is the same on each pass, so from the second size on the export also replaces an
    // earlier copy.
    const fs::path dest = outside.path() / "copy.out";
    ASSERT_TRUE(decrypt_blob_to_file(vault.path(), b.stored_path, key, dest, "Couldn't write file: ").ok());
    EXPECT_EQ(read_file_bytes(dest), content);
  }
}

TEST_F(BlobStoreTest, SameSourceTwiceGivesNewNamesAndNonces) {
  const auto content = pattern(100);
  StoredBlob a = store(content), b = store(content);
  EXPECT_NE(a.stored_path, b.stored_path);
  const auto fa = read_file_bytes(on_disk(a)), fb = read_file_bytes(on_disk(b));
  // Bytes 4 to 15 are the nonce. Repeating one under the same key breaks both the secrecy and the
  // authentication of GCM, so each store needs a new one.
  EXPECT_NE(std::vector(fa.begin() + 4, fa.begin() + 16), std::vector(fb.begin() + 4, fb.begin() + 16));
}

TEST_F(BlobStoreTest, DamagedOrMissingFilesFailWithTheirMessages) {
  const std::string corrupt = "Decryption failed: blob corrupt or key mismatch.";
  const std::string foreign = "Not a Quillbrook blob (corrupt or wrong file).";
  // Ten bytes count as foreign although the magic is intact. Twenty bytes hold the magic and a
  // whole nonce but not a full tag, and that counts as corrupt.
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::string message;
  } cases[] = {
      {"flipped byte", [](auto& f) { f[f.size() / 2] ^= 0x01; }, corrupt},
      {"flipped tag", [](auto& f) { f.back() ^= 0x80; }, corrupt},
      {"cut to 10 bytes", [](auto& f) { f.resize(10); }, foreign},
      {"cut to 20 bytes", [](auto& f) { f.resize(20); }, corrupt},
      {"wrong magic", [](auto& f) { f[0] = 'X'; }, foreign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh blob for each case keeps earlier damage out of the result. The file is 5032 bytes
    // long, so the flipped byte, at 2516, lies in the ciphertext.
    StoredBlob b = store(pattern(5000));
    auto bytes = read_file_bytes(on_disk(b));
    c.damage(bytes);
    write_all(on_disk(b), bytes);
    auto r = decrypt_blob(vault.path(), b.stored_path, key);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(r.error().kind, ErrorKind::Crypto);
  }
  StoredBlob gone = store(pattern(10));
  fs::remove(on_disk(gone));
  auto r = decrypt_blob(vault.path(), gone.stored_path, key);
  ASSERT_FALSE(r.ok());
  // A missing file is Io and not Crypto, so a caller can tell it from a damaged one.
  EXPECT_EQ(r.error().kind, ErrorKind::Io);
  EXPECT_TRUE(r.error().message.starts_with("This document's file is missing from your vault.")) << r.error().message;
}

TEST_F(BlobStoreTest, WrongKeyFails) {
  StoredBlob b = store(pattern(64));
  auto r = decrypt_blob(vault.path(), b.stored_path, random_bytes(32).value());
  ASSERT_FALSE(r.ok());
  // A failed tag doesn't say whether the key or the data is wrong, which is why the message names
  // both.
  EXPECT_EQ(r.error().message, "Decryption failed: blob corrupt or key mismatch.");
}

TEST_F(BlobStoreTest, TamperedExportLeavesNoPlaintextAnywhere) {
  // Larger than one chunk, so plaintext was written before the tag failed.
  StoredBlob b = store(pattern(3 << 20));
  auto bytes = read_file_bytes(on_disk(b));
  // The tag takes the last 16 bytes, so this byte is ciphertext near the end of the message.
  bytes[bytes.size() - 100] ^= 0x01;
  write_all(on_disk(b), bytes);
  const fs::path dest_dir = outside.path() / "exports";
  fs::create_directory(dest_dir);
  auto s = decrypt_blob_to_file(vault.path(), b.stored_path, key, dest_dir / "scan.pdf", "Couldn't write file: ");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "Decryption failed: blob corrupt or key mismatch.");
  // Looking at the whole folder, not just for scan.pdf, also catches a temporary file left under
  // another name.
  EXPECT_TRUE(fs::is_empty(dest_dir));
  // Nothing but the stored file itself in the vault either.
  std::size_t entries = 0;
  // Adds 1 for a regular file and 0 for a folder, so "blobs" itself isn't counted.
  for (auto& e : fs::recursive_directory_iterator(vault.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);
}

TEST_F(BlobStoreTest, ExportReplacesAnExistingFileOnlyWhenComplete) {
  StoredBlob b = store(pattern(10));
  const fs::path dest = outside.path() / "out.bin";
  write_all(dest, {1, 2, 3});
  ASSERT_TRUE(decrypt_blob_to_file(vault.path(), b.stored_path, key, dest, "Couldn't write file: ").ok());
  EXPECT_EQ(read_file_bytes(dest), pattern(10));
  // A destination below a regular file cannot be written; the prefix is the caller's.
  auto s = decrypt_blob_to_file(vault.path(), b.stored_path, key, dest / "x.bin", "Couldn't write file: ");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "Couldn't write file: Not a directory");
}

TEST_F(BlobStoreTest, StoredPathsOutsideBlobsAreRefused) {
  using namespace std::literals;
  // The refused forms include parent steps, a drive letter, a leading slash or dot, a network
  // share and an empty path. The sv suffix keeps the full length of the last one, which as a C
  // string would end at its NUL and read "blobs/x".
  for (std::string_view stored : {"blobs/../vault.db"sv, "C:\\x\\y.vdb"sv, "docs/x.vdb"sv, "/blobs/x.vdb"sv,
                                  "\\\\server\\share\\x"sv, "./blobs/x.vdb"sv, ""sv, "blobs/a/../../x"sv,
                                  "..\\blobs\\x"sv, "blobs/x\0y"sv}) {
    SCOPED_TRACE(stored);
    auto r = resolve_blob_path(vault.path(), stored);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::Crypto);
    EXPECT_EQ(r.error().message, "Invalid blob path.");
  }
  // Backslashes count as separators, and a "." step after "blobs" is dropped instead of refused.
  EXPECT_EQ(resolve_blob_path(vault.path(), "blobs\\a.vdb").value(), vault.path() / "blobs" / "a.vdb");
  EXPECT_EQ(resolve_blob_path(vault.path(), "blobs/./a.vdb").value(), vault.path() / "blobs" / "a.vdb");
}

TEST_F(BlobStoreTest, SymbolicLinksOutOfTheVaultAreRefused) {
  fs::create_directories(vault.path() / "blobs");
  write_all(outside.path() / "secret.txt", {'x'});
  // The path reads as an ordinary name inside "blobs", so a check of its spelling alone would let
  // it through; the link has to be followed.
  fs::create_symlink(outside.path() / "secret.txt", vault.path() / "blobs" / "link.vdb");
  EXPECT_EQ(resolve_blob_path(vault.path(), "blobs/link.vdb").error().message, "Invalid blob path.");
  EXPECT_FALSE(remove_blob(vault.path(), "blobs/link.vdb").ok());
  EXPECT_TRUE(fs::exists(outside.path() / "secret.txt"));

  // Here the "blobs" folder is the link and the file below it is a real one, so looking only at
  // the last part of the path isn't enough.
  TempDir other;
  fs::create_symlink(outside.path(), other.path() / "blobs");
  EXPECT_EQ(resolve_blob_path(other.path(), "blobs/secret.txt").error().message, "Invalid blob path.");
}

TEST_F(BlobStoreTest, RemoveIgnoresEmptyAndMissing) {
  EXPECT_TRUE(remove_blob(vault.path(), "").ok());
  EXPECT_TRUE(remove_blob(vault.path(), "blobs/0123.vdb").ok());
  StoredBlob b = store(pattern(3));
  EXPECT_TRUE(remove_blob(vault.path(), b.stored_path).ok());
  EXPECT_FALSE(fs::exists(on_disk(b)));
}

TEST_F(BlobStoreTest, ReencryptWritesANewSiblingAndLeavesTheOriginal) {
  const auto content = pattern((1 << 20) + 5);
  StoredBlob b = store(content);
  const auto before = read_file_bytes(on_disk(b));
  SecureBytes next = random_bytes(32).value();
  auto r = reencrypt_blob(vault.path(), b.stored_path, key, next);
  ASSERT_TRUE(r.ok()) << r.error().message;
  // The pair holds the original path and the new file's path. The original keeps its bytes, so
  // putting the new file in its place is a separate step.
  EXPECT_EQ(r.value().first, on_disk(b));
  EXPECT_EQ(r.value().second.filename().string(), on_disk(b).filename().string() + ".new");
  EXPECT_EQ(read_file_bytes(on_disk(b)), before);
  EXPECT_EQ(independent_decrypt(read_file_bytes(r.value().second), next), content);

  // A damaged original produces no ".new" at all.
  auto bytes = before;
  // Offset 40 is past the 16-byte header, so the magic still matches and the failure comes from
  // the tag.
  bytes[40] ^= 1;
  write_all(on_disk(b), bytes);
  // Without this the file from the first call would still be there, and the last check couldn't
  // tell what the second call did.
  fs::remove(r.value().second);
  auto bad = reencrypt_blob(vault.path(), b.stored_path, key, next);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "Decryption failed: blob corrupt or key mismatch.");
  EXPECT_FALSE(fs::exists(r.value().second));
}

// Case is ignored and only the last extension counts, so "archive.tar.gz" is judged by "gz". A
// name that is just a dot and letters, or that ends in a dot, has no extension and gets the
// general type.
TEST(MimeTypes, ChosenByExtensionAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"scan.PDF", "application/pdf"}, {"a.JpEg", "image/jpeg"},   {"photo.jpg", "image/jpeg"},
      {"x.tif", "image/tiff"},         {"x.heic", "image/heic"},   {"notes", "application/octet-stream"},
      {"archive.tar.gz", "application/octet-stream"},                {".pdf", "application/octet-stream"},
      {"letter.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"file.", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(mime_type_for_name(name), type) << name;
}

}  // namespace
}  // namespace qb::test
