// HttpConnections: the loopback server's connection handling, so that no
// caller can hold the threads that answer others. httplib's own loop waits
// per read, so a peer sending one byte every few seconds, or a page keeping
// an idle connection, would hold a thread without end; here every request
// must arrive whole within a deadline, idle connections close, and each
// connection has its own thread out of a pool far larger than the number of
// event streams (which the server caps separately).
//
// Threading: connections run on the pool's threads; stop_connections() may
// be called from any thread and ends every open connection at once.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>

#include <httplib.h>

namespace qb {

struct ConnectionLimits {
  std::chrono::milliseconds request_read{10000};  // from a request's first byte to its last
  std::chrono::milliseconds idle{5000};           // waiting for a request on an open connection
  std::chrono::milliseconds write_stall{5000};    // a peer that reads nothing
  int threads = 64;                               // connections served at once
  int requests_per_connection = 100;
};

class HttpConnections : public httplib::Server {
 public:
  explicit HttpConnections(ConnectionLimits limits);
  // Shuts down every open connection (after httplib's stop()).
  void stop_connections();
  // Lets as many new connections wait to be accepted as there are threads to
  // serve them; call once after a successful bind, before serving.
  void widen_listen_queue();

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool track(socket_t sock);
  void untrack(socket_t sock);

  const ConnectionLimits limits_;
  std::atomic<socket_t> listen_socket_{INVALID_SOCKET};  // set while binding
  std::mutex open_mutex_;  // guards open_ and stopped_
  std::set<socket_t> open_;
  bool stopped_ = false;
};

}  // namespace qb
