// Phone sync at scale: the phone simulator (Node, noise-c) sends 1,000 rows
// with 100 MiB (QB_BENCH_SYNC_MIB, default 100) of files in ten documents to
// the real back end over loopback; `sync_phone_confirm` is timed end to end.
// Floor: the simulator's own work for the same messages in the same run (its
// JSON, base64 and Noise encryption, reported as work_ms). The growth of the
// desktop's resident memory over the exchange is read from the kernel's peak
// (VmHWM after resetting it through /proc/self/clear_refs).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "app/events.hpp"
#include "support/test_app.hpp"
#include "sync/offer.hpp"
#include "sync/phone_sim_process.hpp"
#include "sync/phone_state.hpp"

namespace {

namespace fs = std::filesystem;
using qb::Json;

std::uint64_t file_mib() {
  const char* mib = std::getenv("QB_BENCH_SYNC_MIB");
  return mib ? std::strtoull(mib, nullptr, 10) : 100;
}

// A field of /proc/self/status in KiB.
double status_kib(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr);
  return 0;
}

void BM_PhoneSendsRowsAndFiles(benchmark::State& state) {
  constexpr int kFiles = 10;
  for (auto _ : state) {
    state.PauseTiming();
    qb::test::TestApp app;
    app.open_scratch_vault();
    qb::EventHub hub;
    qb::sync::test::SyncEvents events(hub);
    app.svc.sync.set_event_hub(&hub);
    Json started = std::get<Json>(app.call("sync_phone_start"));
    auto key = app.svc.sync.slots()->key_pair().value();
    // Loopback only: the offer's own address may be the machine's LAN one.
    const Json offer = Json::parse(qb::sync::offer_json("127.0.0.1", started["port"].get<std::uint16_t>(), key->public_key));
    const Json data = {{"generate", {{"rows", 1000}, {"files", kFiles}, {"bytes", (file_mib() << 20) / kFiles}}}};
    qb::sync::test::PhoneSim phone(app.home(), offer, data);
    if (!events.wait() || !phone.wait_for("sas")) {
      state.SkipWithError("the phone did not pair");
      return;
    }
    std::ofstream("/proc/self/clear_refs") << "5";  // peak RSS from here on
    const double rss_before = status_kib("VmRSS");
    state.ResumeTiming();

    const auto t0 = std::chrono::steady_clock::now();
    qb::Reply r = app.call("sync_phone_confirm");
    const double e2e_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    state.PauseTiming();
    const double peak = status_kib("VmHWM");
    auto done = phone.wait_for("done", std::chrono::seconds(600));
    if (!std::holds_alternative<Json>(r) || !done) {
      state.SkipWithError(("sync failed: " + qb::test::describe(r)).c_str());
      return;
    }
    const double work_ms = (*done)["work_ms"].get<double>();
    state.counters["inserted"] = std::get<Json>(r)["inserted"].get<double>();
    state.counters["e2e_ms"] = e2e_ms;
    state.counters["phone_work_ms"] = work_ms;
    state.counters["ratio"] = e2e_ms / work_ms;
    state.counters["rss_growth_MiB"] = (peak - rss_before) / 1024.0;
    app.call("sync_phone_cancel");
    app.svc.sync.set_event_hub(nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PhoneSendsRowsAndFiles)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
