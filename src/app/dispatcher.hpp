// The dispatcher: runs one call through the command table — find, decode,
// locked guard, handler — and produces a Reply. Handlers are registered once
// at start-up by each module; unknown or duplicate registrations abort start.
//
// Threading: call() runs on whichever thread the transport chose (the serial
// UI executor or a worker); guarded commands hold AppState::mutex while their
// handler runs, unless the handler releases it for slow work.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "app/app_error.hpp"
#include "app/app_state.hpp"
#include "app/args.hpp"
#include "app/clock.hpp"
#include "app/json.hpp"
#include "app/lifecycle_hooks.hpp"
#include "platform/platform.hpp"

namespace qb {

struct Binary {
  std::vector<std::uint8_t> bytes;
};

using Reply = std::variant<Json, AppError, Rejection, Binary>;

// Everything a command can reach.
struct Services {
  Services(const Clock& clock, Platform& platform) : clock(clock), platform(platform) {}
  AppState state;
  OpenQueue open_queue;
  SyncPhoneState sync;
  const Clock& clock;
  Platform& platform;
  LifecycleHooks hooks;  // filled at registration, read-only afterwards
};

struct CommandContext {
  Services& svc;
  const Args& args;
  // Held AppState lock for guarded commands; null otherwise.
  std::unique_lock<std::mutex>* held = nullptr;
  Db& db() { return *svc.state.connection; }
};

using Handler = std::function<Reply(CommandContext&)>;

template <class T>
Reply to_reply(Result<T> r) {
  if (!r.ok()) return std::move(r).error();
  if constexpr (std::is_same_v<T, Json>) return std::move(r).value();
  else return Json(std::move(r).value());
}
inline Reply to_reply(Status s) {
  if (!s.ok()) return std::move(s).error();
  return Json(nullptr);
}

Json app_error_json(const AppError& e);

class Dispatcher {
 public:
  explicit Dispatcher(Services& svc) : svc_(svc) {}
  // Aborts on a name outside the table or a second handler for one name:
  // both are programming errors that must never ship.
  void add(std::string_view name, Handler handler);
  bool has_handler(std::string_view name) const;
  // `body` is taken by value so a transport can move a large call in.
  Reply call(std::string_view name, Json body);
  Services& services() { return svc_; }

 private:
  Services& svc_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

// Installs every module's handlers.
void register_all_commands(Dispatcher& d);

}  // namespace qb
