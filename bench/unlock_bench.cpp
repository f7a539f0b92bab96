// Unlock end to end against the Argon2id derivation alone, same parameters,
// in one run. The derivation is the floor: everything unlock does beyond it
// (reading the parameter file, opening and verifying the database, the
// migration check, installing the state) is overhead to keep small.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/dispatcher.hpp"
#include "vault/hex.hpp"
#include "vault/kdf.hpp"
#include "vault/vault_meta.hpp"

namespace {
namespace fs = std::filesystem;

class NullPlatform final : public qb::Platform {
 public:
  qb::Status spawn_detached(const std::vector<std::string>&) override { return {}; }
  void request_quit() override {}
  qb::Status print_pdf(const std::string&, const fs::path&, double, double) override { return {}; }
  qb::Result<std::string> host_operation(const std::string&, const std::string&) override {
    return std::string("null");
  }
};

struct Vault {
  Vault() {
    std::random_device rd;
    home = fs::temp_directory_path() / ("qb-bench-" + std::to_string(rd()));
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    qb::register_all_commands(dispatcher);
    dispatcher.call("setup", {{"password", "benchmark password"}});
    dispatcher.call("lock", qb::Json::object());
  }
  ~Vault() { fs::remove_all(home); }
  fs::path home;
  qb::SteadyClock clock;
  NullPlatform platform;
  qb::Services svc{clock, platform};
  qb::Dispatcher dispatcher{svc};
};

Vault& vault() {
  static Vault v;
  return v;
}

void BM_Unlock(benchmark::State& state) {
  auto& v = vault();
  for (auto _ : state) {
    auto r = v.dispatcher.call("unlock", {{"password", "benchmark password"}});
    if (!std::holds_alternative<qb::Json>(r)) state.SkipWithError("unlock failed");
    state.PauseTiming();
    v.dispatcher.call("lock", qb::Json::object());
    state.ResumeTiming();
  }
}

void BM_DeriveOnly(benchmark::State& state) {
  auto& v = vault();
  auto meta = qb::read_vault_meta(v.svc.state.vault_dir.value()).value();
  auto salt = qb::from_hex(meta.salt_hex).value();
  auto params = qb::check_kdf(meta).value();
  for (auto _ : state) benchmark::DoNotOptimize(qb::derive_key("benchmark password", salt, params));
}

BENCHMARK(BM_DeriveOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Unlock)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace


