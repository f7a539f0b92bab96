#include "store/search_index_builder.hpp"

#include <chrono>
#include <memory>

namespace qb {

namespace {

using Now = std::chrono::steady_clock;

// What an unlock may spend filling before the vault opens; most vaults are
// done well within it.
constexpr auto kForegroundBudget = std::chrono::milliseconds(60);
// Rows per batch, and how long a batch may run: a command waits behind at
// most one batch, its commit included.
constexpr int kBatchRows = 256;
constexpr auto kBatchTime = std::chrono::milliseconds(8);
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
  if (!ready.ok()) return {};
  auto retired = retired_search_index_left(vault.db);
  const bool drop = retired.ok() && retired.value();
  SearchIndexFill at;
  if (ready.value()) {
    at.stage = kSearchFillDone;
    if (!drop) return {};
  } else {
    const auto until = Now::now() + kForegroundBudget;
    while (Now::now() < until) {
      auto progress = fill_search_index(vault.db, at, kBatchRows, until);
      if (!progress.ok() || progress.value() == FillProgress::Unindexable) return {};
      if (progress.value() == FillProgress::Done) {
        if (!drop) return {};
        at.stage = kSearchFillDone;
        break;
      }
    }
  }
  thread_ = std::thread(&SearchIndexBuilder::work_in_background, this, generation,
                        static_cast<const void*>(vault.db.raw()), Work{drop, at});
  return {};
}

// One batch: the replaced index's tables first, so the fill reuses the pages
// they free instead of growing the file, then the fill. False when all done
// or on a failure (searches then keep scanning).
bool SearchIndexBuilder::one_batch(Db& db, Work& work) {
  const auto until = Now::now() + kBatchTime;
  if (work.drop) {
    auto more = drop_retired_search_index(db, until);
    if (!more.ok()) return false;
    work.drop = more.value();
    return work.drop || work.fill.stage != kSearchFillDone;
  }
  auto progress = fill_search_index(db, work.fill, kBatchRows, until);
  return progress.ok() && progress.value() == FillProgress::More;
}

void SearchIndexBuilder::work_in_background(std::uint64_t generation, const void* connection, Work work) {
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
    if (!one_batch(*state_.connection, work)) return;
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
