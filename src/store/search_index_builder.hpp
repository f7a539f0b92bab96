// Brings the search index up to date at every setup and unlock: its tables
// and triggers are made at once, and the fill of what was written before
// they existed runs for a moment before the vault opens and, when that is not
// enough (a large claim file indexed for the first time, or a restored
// backup made before the index existed), continues on a thread of its own.
// An index of an older format is renamed away at unlock and dropped on that
// thread, a few milliseconds at a time.
//
// Threading: the background work takes AppState::mutex for one batch of a
// few milliseconds at a time, so a command waits for at most one batch, and
// works only on the connection it was started for; a lock, a newer unlock or
// the owner going away stops it. Searches scan until the fill has finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "app/app_state.hpp"
#include "app/lifecycle_hooks.hpp"
#include "store/search_index.hpp"

namespace qb {

class SearchIndexBuilder {
 public:
  explicit SearchIndexBuilder(AppState& state) : state_(state) {}
  ~SearchIndexBuilder();
  SearchIndexBuilder(const SearchIndexBuilder&) = delete;
  SearchIndexBuilder& operator=(const SearchIndexBuilder&) = delete;

  // The after-unlock step. Never fails: without an index, searches scan.
  Status on_unlock(OpeningVault& vault);
  // Waits for a background fill to end (tests and benchmarks).
  void wait();

 private:
  // What is left to do in the background.
  struct Work {
    bool drop = false;  // tables of a replaced index to drop
    SearchIndexFill fill;
  };
  void work_in_background(std::uint64_t generation, const void* connection, Work work);
  static bool one_batch(Db& db, Work& work);

  AppState& state_;
  std::atomic<std::uint64_t> generation_{0};  // bumped by each unlock; an older fill stops
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;    // one unlock at a time; guards thread_. Never held with AppState::mutex.
  std::thread thread_;
};

// Adds the builder's after-unlock step to the lifecycle hooks.
void add_search_index_hook(AppState& state, LifecycleHooks& hooks);

}  // namespace qb
