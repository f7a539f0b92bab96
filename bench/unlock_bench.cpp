// Unlock end to end against the Argon2id derivation alone, same parameters,
// in one run. The derivation is the floor: everything unlock does beyond it
// (reading the parameter file, opening and verifying the database, the
// migration check, installing the state) is overhead to keep small.
#include <benchmark/benchmark.h>

#include "crypto/hex.hpp"
#include "support/test_app.hpp"
#include "vault/kdf.hpp"
#include "vault/vault_meta.hpp"

namespace {

struct Vault {
  Vault() {
    app.ok("setup", {{"password", "benchmark password"}});
    app.ok("lock");
  }
  qb::test::TestApp app;
};

Vault& vault() {
  static Vault v;
  return v;
}

void BM_Unlock(benchmark::State& state) {
  auto& v = vault();
  for (auto _ : state) {
    auto r = v.app.dispatcher.call("unlock", {{"password", "benchmark password"}});
    if (!std::holds_alternative<qb::Json>(r)) state.SkipWithError("unlock failed");
    state.PauseTiming();
    v.app.dispatcher.call("lock", qb::Json::object());
    state.ResumeTiming();
  }
}

void BM_DeriveOnly(benchmark::State& state) {
  auto& v = vault();
  auto meta = qb::read_vault_meta(v.app.svc.state.vault_dir.value()).value();
  auto salt = qb::from_hex(meta.salt_hex).value();
  auto params = qb::check_kdf(meta).value();
  for (auto _ : state) benchmark::DoNotOptimize(qb::derive_key("benchmark password", salt, params));
}

BENCHMARK(BM_DeriveOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Unlock)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace


