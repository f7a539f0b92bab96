#include "store/stop_when.hpp"

#include <sqlite3.h>

namespace qb {

namespace {
// Engine steps between two questions to `stop`: well under a millisecond.
constexpr int kStopCheckSteps = 4000;
thread_local StopWhen* innermost = nullptr;
}  // namespace

StopWhen::StopWhen(Db& db, std::function<bool()> stop)
    : db_(db),
      stop_(std::move(stop)),
      previous_(innermost),
      outer_(previous_ && previous_->db_.raw() == db.raw() ? previous_ : nullptr) {
  innermost = this;
  sqlite3_progress_handler(db_.raw(), kStopCheckSteps, &StopWhen::check, this);
}

StopWhen::~StopWhen() {
  innermost = previous_;
  if (outer_) {
    sqlite3_progress_handler(db_.raw(), kStopCheckSteps, &StopWhen::check, outer_);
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
