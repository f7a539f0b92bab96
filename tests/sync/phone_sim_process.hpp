// Runs the command-line phone simulator (web/tests/phone/phone-sim.mjs, Node
// with noise-c compiled to WebAssembly) against the desktop, and collects the
// desktop's "sync-phone" events. Both wait with generous time-outs and fail
// the test rather than hang.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/events.hpp"
#include "app/json.hpp"
#include "test_paths.hpp"

// The program has to declare this itself, and at global scope: inside the namespace below it would
// name a different variable. It hands the test's environment to node.
extern char** environ;

namespace qb::sync::test {

namespace fs = std::filesystem;

// Owns one child process from construction to destruction. The child writes to a file that is read
// afresh on each query, so no thread or pipe has to be drained. A pid_ of -1 means that there is
// no child left to signal or wait for.
class PhoneSim {
 public:
  // `extra` are further arguments such as "--garbage".
  PhoneSim(const fs::path& dir, const Json& offer, const Json& data, std::vector<std::string> extra = {})
      : out_(dir / "phone-out.txt") {
    // Both streams are temporaries that close at the end of their statement, so the two files are
    // complete before node starts.
    std::ofstream(dir / "offer.json") << offer.dump();
    std::ofstream(dir / "phone.json") << data.dump();
    std::vector<std::string> args = {"node", std::string(QB_SOURCE_DIR) + "/web/tests/phone/phone-sim.mjs",
                                     "--offer-file", (dir / "offer.json").string(), "--data",
                                     (dir / "phone.json").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of args, so args must not change after this point. The
    // null at the end marks the end of the list for posix_spawnp.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Truncating drops the output of an earlier simulator in the same directory. Standard error is
    // then joined to the same file, so a crash message from node shows up in raw().
    posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    int rc = posix_spawnp(&pid_, "node", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    EXPECT_EQ(rc, 0) << "could not start node";
    // After a failed spawn the pid is not meaningful, and the destructor must not send a signal to
    // it.
    if (rc != 0) pid_ = -1;
  }
  ~PhoneSim() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The first output line whose "event" is `name`, waiting up to `timeout`.
  std::optional<Json> wait_for(const std::string& name, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      for (const auto& line : lines())
        if (line.value("event", "") == name) return line;
      // No more output can come from a child that has ended, so there is no point in waiting out
      // the time. The lines are read once more below, as the child may have printed between the
      // last read and its exit.
      if (exited()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (const auto& line : lines())
      if (line.value("event", "") == name) return line;
    // The failure is recorded here, but the caller still gets an empty result and has to check it
    // before use.
    ADD_FAILURE() << "phone never printed '" << name << "'; output:\n" << raw();
    return std::nullopt;
  }

  std::string raw() const {
    std::ifstream in(out_);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

 private:
  std::vector<Json> lines() const {
    std::vector<Json> out;
    std::ifstream in(out_);
    for (std::string line; std::getline(in, line);) {
      // Parsing without exceptions lets plain error text and a half-written last line be skipped;
      // the next read picks the line up once it is whole.
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
  }
  bool exited() {
    if (pid_ <= 0) return true;
    // With WNOHANG the call returns 0 while the child runs. Once it returns the pid, the child has
    // been reaped and the system may reuse the number, so it is forgotten at once.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    return false;
  }

  fs::path out_;
  pid_t pid_ = -1;
};

// Collects the "sync-phone" events published by the desktop.
class SyncEvents {
 public:
  // The sink keeps a pointer to this object, so the collector has to outlive the last event that
  // the hub publishes.
  explicit SyncEvents(EventHub& hub) {
    hub.add_sink([this](const std::string& name, const Json& payload) {
      if (name != "sync-phone") return;
      std::lock_guard lock(mutex_);
      events_.push_back(payload);
      cv_.notify_all();
    });
  }
  std::optional<Json> wait(std::chrono::seconds timeout = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    // The condition compares counts, so an event that came before the call is returned straight
    // away and none is lost.
    if (!cv_.wait_for(lock, timeout, [&] { return events_.size() > taken_; })) return std::nullopt;
    return events_[taken_++];
  }
  // Counts everything received, including events already handed out by wait.
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return events_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Json> events_;
  std::size_t taken_ = 0;
};

}  // namespace qb::sync::test
