// LoopbackServer: the `--serve` transport. Serves the interface and the
// command bridge over HTTP on 127.0.0.1 only. Every /api/ request needs the
// per-run secret header; Host, Origin and the peer address are checked on
// every request so other sites and other machines are refused.
//
// Threading: each connection has a thread of HttpConnections' pool; commands
// are handed to the CommandRunner and the connection's thread waits for the
// reply. Event streams hold their connection's thread while the page
// listens, so at most kMaxEventStreams stay open: a new one ends the oldest
// (a page that reloads, or many tabs, keep the newest).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/command_runner.hpp"
#include "app/events.hpp"
#include "app/http_connections.hpp"

namespace qb {

inline constexpr int kMaxEventStreams = 4;

class LoopbackServer {
 public:
  // `secret_hex` is 64 lower-case hex digits.
  LoopbackServer(CommandRunner& runner, EventHub& events, Platform& platform, std::string secret_hex,
                 ConnectionLimits limits = {});
  ~LoopbackServer();
  // Binds 127.0.0.1 on `port` (0 picks a free one); returns the port or -1.
  int bind(int port);
  // Serves until stop(); call from its own thread.
  void serve();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when `given` equals `expected`, in time independent of where they differ.
bool secret_matches(const std::string& given, const std::string& expected);

}  // namespace qb
