#include "app/command_runner.hpp"

#include <cstdio>
#include <future>

#include "app/call_body.hpp"
#include "app/search_arrivals.hpp"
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

namespace {
// A worker that cannot finish answers with its command's own failure text.
std::string worker_failure_text(std::string_view name) {
  if (name == "unlock_remembered") return "The unlock task failed.";
  if (name == "set_remember_touchid") return "The Touch ID task failed.";
  return "The task failed.";
}
}  // namespace

TaskQueue& CommandRunner::queue_for(const CommandSpec* spec) {
  // An unknown name is answered on the serial thread, in order with the rest.
  if (!spec) return ui_;
  switch (spec->thread) {
    case CommandThread::Worker: return workers_;
    case CommandThread::Recognition: return recognition_;
    case CommandThread::Ui: break;
  }
  return ui_;
}

void CommandRunner::submit(std::string name, std::string body, std::function<void(Reply)> done) {
  const CommandSpec* spec = find_command(name);
  bool worker = spec && spec->thread == CommandThread::Worker;
  // Numbered here, on arrival, so a search already running can see it.
  std::optional<std::string> search_text = document_search_text(name, body);
  const std::uint64_t search_arrival = search_text ? document_search_arrived(*search_text) : 0;
  auto task = [this, name = std::move(name), body = std::move(body), done = std::move(done), worker,
               search_arrival, search_text = std::move(search_text).value_or(std::string())]() mutable {
    Reply reply;
    auto parsed = parse_body(body);
    secure_zero(body.data(), body.size());
    std::string().swap(body);  // the text is not needed once parsed
    if (auto* rej = std::get_if<Rejection>(&parsed)) {
      reply = *rej;
    } else {
      try {
        RunningSearch running(search_arrival, std::move(search_text));
        reply = dispatcher_.call(name, std::move(std::get<Json>(parsed)));
      } catch (const std::exception& e) {
        // Handlers report errors as values; reaching here is a defect, and the
        // caller still gets an answer instead of a hung request.
        std::fprintf(stderr, "command %s failed: %s\n", name.c_str(), e.what());
        reply = AppError::internal(worker ? worker_failure_text(name) : "Unexpected internal error.");
      }
    }
    done(std::move(reply));
  };
  queue_for(spec).post(std::move(task));
}

Reply CommandRunner::run(std::string name, std::string body) {
  std::promise<Reply> promise;
  auto future = promise.get_future();
  submit(std::move(name), std::move(body), [&promise](Reply r) { promise.set_value(std::move(r)); });
  return future.get();
}

std::string_view WireReply::view() const {
  if (!bytes) return body;
  return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

WireReply to_wire(Reply reply) {
  return std::visit(
      [](auto& v) -> WireReply {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Json>) {
          return {200, "application/json", v.dump(), nullptr};
        } else if constexpr (std::is_same_v<T, AppError>) {
          return {400, "application/json", app_error_json(v).dump(), nullptr};
        } else if constexpr (std::is_same_v<T, Rejection>) {
          return {400, "text/plain; charset=utf-8", std::move(v.text), nullptr};
        } else {
          // A stored document can be gigabytes: its one copy moves along.
          return {200, "application/octet-stream", {},
                  std::make_shared<const std::vector<std::uint8_t>>(std::move(v.bytes))};
        }
      },
      reply);
}

}  // namespace qb
