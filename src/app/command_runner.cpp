#include "app/command_runner.hpp"

#include <future>

#include "crypto/secure_bytes.hpp"

namespace qb {

TaskQueue::TaskQueue(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

TaskQueue::~TaskQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
}

void TaskQueue::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_one();
}

void TaskQueue::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

std::variant<Json, Rejection> parse_body(const std::string& body) {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return Json::object();
  try {
    return Json::parse(body);
  } catch (const Json::exception& e) {
    return Rejection{std::string("invalid JSON arguments: ") + e.what()};
  }
}

namespace {
// A worker that cannot finish answers with its command's own failure text.
std::string worker_failure_text(std::string_view name) {
  if (name == "unlock_remembered") return "The unlock task failed.";
  if (name == "set_remember_touchid") return "The Touch ID task failed.";
  return "The task failed.";
}
}  // namespace

void CommandRunner::submit(std::string name, std::string body, std::function<void(Reply)> done) {
  const CommandSpec* spec = find_command(name);
  bool worker = spec && spec->thread == CommandThread::Worker;
  auto task = [this, name = std::move(name), body = std::move(body), done = std::move(done), worker]() mutable {
    Reply reply;
    auto parsed = parse_body(body);
    secure_zero(body.data(), body.size());
    if (auto* rej = std::get_if<Rejection>(&parsed)) {
      reply = *rej;
    } else {
      try {
        reply = dispatcher_.call(name, std::get<Json>(parsed));
        scrub_strings(std::get<Json>(parsed));
      } catch (const std::exception&) {
        // Handlers report errors as values; reaching here is a defect, and the
        // caller still gets an answer instead of a hung request.
        reply = AppError::internal(worker ? worker_failure_text(name) : "Unexpected internal error.");
      }
    }
    done(std::move(reply));
  };
  (worker ? workers_ : ui_).post(std::move(task));
}

Reply CommandRunner::run(std::string name, std::string body) {
  std::promise<Reply> promise;
  auto future = promise.get_future();
  submit(std::move(name), std::move(body), [&promise](Reply r) { promise.set_value(std::move(r)); });
  return future.get();
}

WireReply to_wire(const Reply& reply) {
  return std::visit(
      [](const auto& v) -> WireReply {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Json>) {
          return {200, "application/json", v.dump()};
        } else if constexpr (std::is_same_v<T, AppError>) {
          return {400, "application/json", app_error_json(v).dump()};
        } else if constexpr (std::is_same_v<T, Rejection>) {
          return {400, "text/plain; charset=utf-8", v.text};
        } else {
          return {200, "application/octet-stream", std::string(v.bytes.begin(), v.bytes.end())};
        }
      },
      reply);
}

}  // namespace qb
