// Commands of the vault lifecycle: app_status, setup, unlock, lock and the
// auto-lock setting.
#include <algorithm>

#include "app/registrations.hpp"
#include "store/meta.hpp"
#include "vault/lifecycle.hpp"
#include "vault/password_change.hpp"
#include "vault/secret_arg.hpp"

namespace qb {

void register_vault_commands(Dispatcher& d) {
  d.add("app_status", [](CommandContext& c) { return to_reply(app_status(c.svc)); });
  d.add("setup", [](CommandContext& c) {
    return to_reply(setup_vault(c.svc, secret_arg(c.args, "password"), c.args.opt_str("dataDir")));
  });
  d.add("unlock", [](CommandContext& c) { return to_reply(unlock_vault(c.svc, secret_arg(c.args, "password"))); });
  // Takes no lock here, unlike "lock" below, because change_master_password acquires
  // AppState::mutex itself. Both password temporaries live until to_reply has returned, then are
  // destroyed.
  d.add("change_master_password", [](CommandContext& c) {
    return to_reply(change_master_password(c.svc, secret_arg(c.args, "currentPassword"),
                                           secret_arg(c.args, "newPassword")));
  });
  d.add("lock", [](CommandContext& c) {
    // Held until the handler returns, so lock_vault_locked runs entirely under the mutex.
    std::lock_guard lock(c.svc.state.mutex);
    lock_vault_locked(c.svc);
    return Reply(Json(nullptr));
  });
  d.add("set_auto_lock_minutes", [](CommandContext& c) {
    // Larger values are lowered rather than refused: 2000 is stored as "1440". There is no lower
    // bound, so 0 is stored as "0".
    std::uint32_t minutes = std::min<std::uint32_t>(c.args.u32("minutes"), 1440);
    return to_reply(set_meta(c.db(), "auto_lock_minutes", std::to_string(minutes)));
  });
}

}  // namespace qb
