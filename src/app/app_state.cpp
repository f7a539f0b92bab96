/*
 * Releases the unlocked vault's in-memory state, and holds opened file paths under a lock until
 * one caller takes them all.
 */
#include "app/app_state.hpp"

namespace qb {

void AppState::drop_vault() {
  connection.reset();
  file_key.clear();
  rates_pack.reset();
}

void OpenQueue::push(std::string path) {
  std::lock_guard lock(mutex_);
  paths_.push_back(std::move(path));
}

std::vector<std::string> OpenQueue::take_all() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.swap(paths_);
  return out;
}

}  // namespace qb
