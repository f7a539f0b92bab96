/*
 * Takes a call from raw JSON to a Reply, stopping at the first stage that fails. The scrubbers and
 * the lock undo themselves on return, so early exits need no cleanup. handlers_ has no lock of its
 * own, so every add() must come before calls start on other threads.
 */
#include "app/dispatcher.hpp"

#include <cstdio>
#include <cstdlib>

namespace qb {

Json app_error_json(const AppError& e) {
  Json j = Json::object();
  j["kind"] = kind_name(e.kind);
  j["message"] = e.message;
  if (e.retry_after_ms) j["retryAfterMs"] = *e.retry_after_ms;
  return j;
}

void Dispatcher::add(std::string_view name, Handler handler) {
  if (!find_command(name) || handlers_.count(name)) {
    std::fprintf(stderr, "command registration refused: %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  handlers_.emplace(std::string(name), std::move(handler));
}

bool Dispatcher::has_handler(std::string_view name) const { return handlers_.count(name) > 0; }

Reply Dispatcher::call(std::string_view name, Json body) {
  // Whatever the call carried (a password, say) is zeroed before it is freed,
  // on every way out.
  struct ScrubBody {
    Json& j;
    ~ScrubBody() { scrub_strings(j); }
  } scrub_body{body};
  const CommandSpec* spec = find_command(name);
  if (!spec) return Rejection{unknown_command_text(name)};
  auto decoded = decode_args(*spec, body);
  if (auto* rej = std::get_if<Rejection>(&decoded)) return *rej;
  Args& args = std::get<Args>(decoded);
  struct ScrubArgs {
    Args& a;
    ~ScrubArgs() { scrub_strings(a.values); }
  } scrub_args{args};

  // Declared after both scrubbers, so it is destroyed first: the mutex is free again before the
  // strings are zeroed.
  std::unique_lock<std::mutex> lock;
  if (spec->guard == Guard::Yes) {
    lock = std::unique_lock(svc_.state.mutex);
    if (!svc_.state.unlocked()) return AppError::locked();
  }
  // Looked up after the guard, so a guarded command without a handler still answers `locked` while
  // the vault is locked.
  auto it = handlers_.find(name);
  if (it == handlers_.end()) return Rejection{"command `" + std::string(name) + "` is not available yet"};
  CommandContext ctx{svc_, args, lock.owns_lock() ? &lock : nullptr};
  return it->second(ctx);
}

}  // namespace qb
