// The file store and backup archives on large files, each against the floor
// of the same work done by the system: `cp` for import/export and for the
// archive, OpenSSL's AES-256-GCM over 16 KiB blocks (what `openssl speed
// -evp aes-256-gcm` measures) for throughput. Peak resident memory is read
// after each run (ru_maxrss); the store streams in 1 MiB chunks, so it must
// stay flat whatever the file size. Sizes: QB_BENCH_FILE_MIB (default 1024).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>

#include "backup/archive_writer.hpp"
#include "crypto/random.hpp"
#include "files/blob_store.hpp"
#include "support/test_app.hpp"

namespace {

namespace fs = std::filesystem;

// Size in bytes of the source file and of the data each throughput figure is based on. The shift
// turns MiB into bytes: 64 in the variable gives 67,108,864, and the default 1024 gives 1 GiB.
std::uint64_t file_bytes() {
  const char* mib = std::getenv("QB_BENCH_FILE_MIB");
  return (mib ? std::strtoull(mib, nullptr, 10) : 1024) << 20;
}

// Shared input of the file benchmarks: a source file, and a vault folder already holding one
// encrypted copy of it. `dir` is declared first because the constructor body derives the other
// paths from it.
struct Fixture {
  Fixture() {
    source = dir.path() / "source.bin";
    std::ofstream out(source, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 7);
    // The size is a whole number of MiB, so 1 MiB chunks fill it exactly.
    for (std::uint64_t done = 0; done < file_bytes(); done += chunk.size()) out.write(chunk.data(), chunk.size());
    // Flushes the last buffered bytes; `store_file` below reads this file by path and could
    // otherwise see it short.
    out.close();
    vault = dir.path() / "vault";
    fs::create_directories(vault);
    std::ofstream(vault / "vault.meta.json") << "{}";
    std::ofstream(vault / "vault.db") << "db";
    key = qb::random_bytes(32).value();
    // The export benchmark decrypts this blob, so it has to pass the same `key`.
    stored = qb::store_file(vault, key, source).value().stored_path;
  }
  qb::test::TempDir dir;
  fs::path source, vault;
  qb::SecureBytes key;
  std::string stored;
};

// Built on the first call. Callers fetch it before their timing loop, so writing and encrypting
// the source is not measured.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// ru_maxrss is in KiB on Linux and is a high-water mark for the whole process: a benchmark also
// shows any higher peak left by those run before it. Child processes such as `cp` are not counted.
void report(benchmark::State& state) {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_MiB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_bytes()));
}

void run(const std::string& cmd, benchmark::State& state) {
  if (std::system(cmd.c_str()) != 0) state.SkipWithError(cmd.c_str());
}

void BM_FloorCp(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) run("cp '" + f.source.string() + "' '" + (f.dir.path() / "cp.bin").string() + "'", state);
  report(state);
}

void BM_Import(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto r = qb::store_file(f.vault, f.key, f.source);
    if (!r.ok()) state.SkipWithError(r.error().message.c_str());
    // Removal is untimed, and keeps the vault at one blob, so that the folder copy and archive
    // benchmarks handle about as many bytes as `report` credits them with.
    state.PauseTiming();
    (void)qb::remove_blob(f.vault, r.value().stored_path);
    state.ResumeTiming();
  }
  report(state);
}

void BM_Export(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto s = qb::decrypt_blob_to_file(f.vault, f.stored, f.key, f.dir.path() / "export.bin", "");
    if (!s.ok()) state.SkipWithError(s.error().message.c_str());
  }
  report(state);
}

void BM_FloorGcm16K(benchmark::State& state) {
  auto key = qb::random_bytes(32).value();
  std::vector<std::uint8_t> nonce(12, 1), block(16 << 10), out(block.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    // Starts a new message in each iteration, reusing the one context.
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce.data());
    int len = 0;
    // At the default size this makes 65,536 updates, each overwriting the same output block.
    for (std::uint64_t done = 0; done < file_bytes(); done += block.size())
      EVP_EncryptUpdate(ctx, out.data(), &len, block.data(), static_cast<int>(block.size()));
    EVP_EncryptFinal_ex(ctx, out.data(), &len);
  }
  EVP_CIPHER_CTX_free(ctx);
  report(state);
}

void BM_FloorCpVaultFolder(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    // The old copy must go first: `cp -r` into an existing folder would nest the vault inside it.
    // The deletion is therefore part of the measured time.
    run("rm -rf '" + (f.dir.path() / "copy").string() + "' && cp -r '" + f.vault.string() + "' '" +
            (f.dir.path() / "copy").string() + "'",
        state);
  }
  report(state);
}

void BM_BackupArchive(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto s = qb::write_backup_archive(f.vault, f.dir.path() / "b.quillbrook");
    if (!s.ok()) state.SkipWithError(s.error().message.c_str());
  }
  report(state);
}

// Wall-clock time is needed because `cp` works in a child process, whose CPU time is not charged
// to this one.
BENCHMARK(BM_FloorCp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FloorGcm16K)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FloorCpVaultFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BackupArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
