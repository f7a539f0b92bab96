/*
 * Keeps a per-thread chain of stop conditions and points SQLite's progress handler at the
 * innermost one, so objects must end in reverse order of creation.
 */
#include "store/stop_when.hpp"

#include <sqlite3.h>

namespace qb {

namespace {
thread_local StopWhen* innermost = nullptr;
}  // namespace

StopWhen::StopWhen(Db& db, std::function<bool()> stop, int steps)
    : db_(db),
      stop_(std::move(stop)),
      previous_(innermost),
      outer_(previous_ && previous_->db_.raw() == db.raw() ? previous_ : nullptr),
      steps_(steps) {
  innermost = this;
  sqlite3_progress_handler(db_.raw(), steps_, &StopWhen::check, this);
}

StopWhen::~StopWhen() {
  innermost = previous_;
  if (outer_) {
    // SQLite holds one handler per connection, so the outer object's must be reinstalled.
    sqlite3_progress_handler(db_.raw(), outer_->steps_, &StopWhen::check, outer_);
  } else {
    sqlite3_progress_handler(db_.raw(), 0, nullptr, nullptr);
  }
}

int StopWhen::check(void* self) {
  for (auto* s = static_cast<StopWhen*>(self); s; s = s->outer_)
    if (s->stop_()) return 1;
  return 0;
}

}  // namespace qb
