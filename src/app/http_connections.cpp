#include "app/http_connections.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

namespace qb {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for `events` until `deadline`; true when the socket is ready.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000 * 60)));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

std::string address_text(const sockaddr_storage& addr, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  return text;
}

// A socket whose reads share one deadline per request and whose writes give
// up on a peer that stops reading.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int fd, std::chrono::milliseconds write_stall) : fd_(fd), write_stall_(write_stall) {}
  void set_read_deadline(Clock::time_point t) { read_deadline_ = t; }

  bool is_readable() const override { return wait_for(fd_, POLLIN, read_deadline_); }
  bool is_writable() const override { return wait_for(fd_, POLLOUT, Clock::now() + write_stall_); }
  ssize_t read(char* ptr, size_t size) override {
    if (!is_readable()) return -1;
    return ::recv(fd_, ptr, size, 0);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return ::send(fd_, ptr, size, MSG_NOSIGNAL);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  template <class F>
  void address(F get, std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (get(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) ip = address_text(addr, port);
  }

  int fd_;
  std::chrono::milliseconds write_stall_;
  Clock::time_point read_deadline_ = Clock::now();
};

// One thread per connection, up to a fixed number; later connections wait
// for a free thread. Threads are made on demand and kept until shutdown.
class ConnectionThreads final : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(int max_threads) : max_threads_(max_threads) {}
  ~ConnectionThreads() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(fn));
    if (idle_ < static_cast<int>(tasks_.size()) && static_cast<int>(threads_.size()) < max_threads_)
      threads_.emplace_back([this] { loop(); });
    cv_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  void loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        cv_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        --idle_;
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  const int max_threads_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  int idle_ = 0;
  bool stopping_ = false;
};

}  // namespace

HttpConnections::HttpConnections(ConnectionLimits limits) : limits_(limits) {
  const int threads = limits_.threads;
  new_task_queue = [threads] { return new ConnectionThreads(threads); };
  // Replies go out in more than one write; without this the second waits for
  // the peer's delayed acknowledgement (about 40 ms on loopback).
  set_tcp_nodelay(true);
  set_socket_options([this](socket_t sock) {
    httplib::default_socket_options(sock);
    listen_socket_ = sock;
  });
}

// httplib (a shared library here, so its settings cannot be changed at build
// time) listens with a queue of five. Connections arriving faster than they
// are accepted overflow it, and each dropped attempt is retried by the caller
// only a second later. Listening again on the bound socket widens the queue.
void HttpConnections::widen_listen_queue() {
  const socket_t sock = listen_socket_;
  if (sock != INVALID_SOCKET) ::listen(sock, limits_.threads);
}

bool HttpConnections::track(socket_t sock) {
  std::lock_guard lock(open_mutex_);
  if (stopped_) return false;
  open_.insert(sock);
  return true;
}

void HttpConnections::untrack(socket_t sock) {
  std::lock_guard lock(open_mutex_);
  open_.erase(sock);
}

void HttpConnections::stop_connections() {
  std::lock_guard lock(open_mutex_);
  stopped_ = true;
  for (socket_t s : open_) ::shutdown(s, SHUT_RDWR);
}

bool HttpConnections::process_and_close_socket(socket_t sock) {
  if (track(sock)) {
    int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    DeadlineStream stream(sock, limits_.write_stall);
    for (int served = 0; served < limits_.requests_per_connection; ++served) {
      // An idle connection closes; a request, once begun, must arrive whole in time.
      if (!wait_for(sock, POLLIN, Clock::now() + limits_.idle)) break;
      stream.set_read_deadline(Clock::now() + limits_.request_read);
      bool closed = false;
      const bool last = served + 1 == limits_.requests_per_connection;
      if (!process_request(stream, last, closed, [&stream](httplib::Request& req) {
            stream.get_remote_ip_and_port(req.remote_addr, req.remote_port);
          }) ||
          closed)
        break;
    }
    untrack(sock);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace qb
