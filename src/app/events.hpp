// EventHub: events from the back end to the interface ("sync-phone",
// "open://files", "drop://files", "update://progress"). Sinks are the
// window's page and any open event streams of the loopback server.
// Thread-safe: publish() may be called from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/json.hpp"

namespace qb {

class EventHub {
 public:
  using Sink = std::function<void(const std::string& name, const Json& payload)>;
  // Returns an id for remove_sink.
  int add_sink(Sink sink);
  void remove_sink(int id);
  void publish(const std::string& name, const Json& payload);

 private:
  std::mutex mutex_;
  int next_id_ = 1;
  std::vector<std::pair<int, Sink>> sinks_;
};

}  // namespace qb
