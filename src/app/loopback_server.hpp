// LoopbackServer: the `--serve` transport. Serves the interface and the
// command bridge over HTTP on 127.0.0.1 only. Every /api/ request needs the
// per-run secret header; Host, Origin and the peer address are checked on
// every request so other sites and other machines are refused.
//
// Threading: httplib's pool runs requests; commands are handed to the
// CommandRunner and the request thread waits for the reply. Event streams
// hold one pool thread each for as long as the page listens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/command_runner.hpp"
#include "app/events.hpp"

namespace qb {

class LoopbackServer {
 public:
  // `secret_hex` is 64 lower-case hex digits.
  LoopbackServer(CommandRunner& runner, EventHub& events, Platform& platform, std::string secret_hex);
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
