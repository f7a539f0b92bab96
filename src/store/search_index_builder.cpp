#include "store/search_index_builder.hpp"

#include <chrono>
#include <memory>

namespace qb {

namespace {

using Now = std::chrono::steady_clock;

// What an unlock may spend filling before the vault opens; most vaults are
// done well within it.
constexpr auto kForegroundBudget = std::chrono::milliseconds(150);
// Rows per batch: a few tens of milliseconds of indexing, the most a command
// waits behind the background fill.
constexpr int kBatchRows = 256;
// How long the background fill waits for its vault to be installed.
constexpr auto kInstallWait = std::chrono::seconds(30);

}  // namespace

SearchIndexBuilder::~SearchIndexBuilder() {
  stopping_ = true;
  wait();
}

void SearchIndexBuilder::wait() {
  std::lock_guard guard(mutex_);
  if (thread_.joinable()) thread_.join();
}

Status SearchIndexBuilder::on_unlock(OpeningVault& vault) {
  std::lock_guard guard(mutex_);
  const std::uint64_t generation = ++generation_;
  if (thread_.joinable()) thread_.join();  // an older fill sees the new generation and ends
  auto ready = prepare_search_index(vault.db);
  if (!ready.ok() || ready.value()) return {};
  SearchIndexFill at;
  const auto until = Now::now() + kForegroundBudget;
  while (Now::now() < until) {
    auto progress = fill_search_index(vault.db, at, kBatchRows);
    if (!progress.ok() || progress.value() != FillProgress::More) return {};
  }
  thread_ = std::thread(&SearchIndexBuilder::fill_in_background, this, generation,
                        static_cast<const void*>(vault.db.raw()), at);
  return {};
}

void SearchIndexBuilder::fill_in_background(std::uint64_t generation, const void* connection,
                                            SearchIndexFill at) {
  const auto give_up = Now::now() + kInstallWait;
  bool installed = false;
  while (!stopping_ && generation_ == generation) {
    std::unique_lock lock(state_.mutex);
    const bool mine = state_.connection && state_.connection->raw() == connection;
    if (!mine) {
      // Not yet installed, or locked since: wait only for the first.
      if (installed || Now::now() > give_up) return;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    installed = true;
    auto progress = fill_search_index(*state_.connection, at, kBatchRows);
    if (!progress.ok() || progress.value() != FillProgress::More) return;
    lock.unlock();
    // std::mutex is not fair: leave a waiting command room to take it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void add_search_index_hook(AppState& state, LifecycleHooks& hooks) {
  auto builder = std::make_shared<SearchIndexBuilder>(state);
  hooks.after_unlock.push_back([builder](OpeningVault& v) { return builder->on_unlock(v); });
}

}  // namespace qb
