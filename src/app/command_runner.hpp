// CommandRunner: the threads commands run on. UI commands run one at a time,
// in arrival order, on one serial thread; worker commands run on a small pool
// and may finish after later calls; page recognition runs on a thread of its
// own, one page at a time, beside both. Both transports (the window's scheme and
// the loopback server) go through here, so they reach the same dispatcher.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/dispatcher.hpp"

namespace qb {

// A queue served by a fixed set of threads.
class TaskQueue {
 public:
  explicit TaskQueue(int threads);
  ~TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;
  void post(std::function<void()> task);

 private:
  void loop();
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class CommandRunner {
 public:
  explicit CommandRunner(Dispatcher& d) : dispatcher_(d), ui_(1), workers_(2), recognition_(1) {}
  // Runs the call on its thread and hands the reply to `done` there.
  void submit(std::string name, std::string body, std::function<void(Reply)> done);
  // Submits and waits for the reply (loopback server threads, tests).
  Reply run(std::string name, std::string body);
  Dispatcher& dispatcher() { return dispatcher_; }

 private:
  Dispatcher& dispatcher_;
  TaskQueue ui_;
  TaskQueue workers_;
  TaskQueue recognition_;
  TaskQueue& queue_for(const CommandSpec* spec);
};

// How a reply goes on the wire (status, content type, bytes). Binary results
// keep their own buffer, shared with the transport until it is sent.
struct WireReply {
  int status;
  std::string content_type;
  std::string body;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes = nullptr;
  std::string_view view() const;  // the reply's bytes, whichever holds them
};
WireReply to_wire(Reply reply);

}  // namespace qb
