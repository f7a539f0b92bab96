/*
 * Passes each published event to the registered sinks, on the publisher's own thread.
 */
#include "app/events.hpp"

namespace qb {

int EventHub::add_sink(Sink sink) {
  std::lock_guard lock(mutex_);
  int id = next_id_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void EventHub::remove_sink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void EventHub::publish(const std::string& name, const Json& payload) {
  // Sinks run from a copy, with mutex_ released, so one may add or remove sinks without deadlock.
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(mutex_);
    for (const auto& s : sinks_) sinks.push_back(s.second);
  }
  for (const auto& s : sinks) s(name, payload);
}

}  // namespace qb
