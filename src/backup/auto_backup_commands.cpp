// Commands for the automatic-backup folder and the last attempt's outcome.
#include "app/destination_check.hpp"
#include "app/registrations.hpp"
#include "app/text_util.hpp"
#include "backup/auto_backup.hpp"
#include "backup/auto_backup_status.hpp"
#include "store/meta.hpp"

namespace qb {

namespace {
Result<Json> get_auto_backup_dir(Db& db) {
  QB_ASSIGN(auto dir, get_meta(db, "auto_backup_dir"));
  if (!dir || trim(*dir).empty()) return Json(nullptr);
  return Json(*dir);
}

// A folder inside the vault is refused as it is chosen; the copy checks again
// (the setting may predate the check, or the vault may have moved).
Status set_auto_backup_dir(CommandContext& c) {
  const std::string dir = trim(c.args.opt_str("dir").value_or(""));
  if (!dir.empty()) QB_TRY(check_destination(c.svc.state.vault_dir, dir));
  return set_meta(c.db(), "auto_backup_dir", dir);
}

Result<Json> get_auto_backup_status(Services& svc) {
  std::optional<std::filesystem::path> dir;
  {
    std::lock_guard lock(svc.state.mutex);
    dir = svc.state.vault_dir;
  }
  if (!dir) return AppError::locked();
  auto status = read_auto_backup_status(*dir);
  if (!status) return Json(nullptr);
  Json j = Json::object();
  j["ok"] = status->ok;
  j["at"] = status->at;
  j["message"] = status->message;
  return j;
}
}  // namespace

void register_backup_commands(Dispatcher& d) {
  d.add("get_auto_backup_dir", [](CommandContext& c) { return to_reply(get_auto_backup_dir(c.db())); });
  d.add("set_auto_backup_dir", [](CommandContext& c) { return to_reply(set_auto_backup_dir(c)); });
  d.add("get_auto_backup_status", [](CommandContext& c) { return to_reply(get_auto_backup_status(c.svc)); });

  LifecycleHooks& hooks = d.services().hooks;
  // Housekeeping must never keep the owner out of the vault; a new vault has none.
  hooks.after_unlock.push_back([](OpeningVault& v) -> Status {
    if (!v.fresh) (void)auto_backup_unlock_follow_up(v.db, v.dir);
    return {};
  });
  hooks.before_lock.push_back(run_automatic_backup_locked);
  hooks.on_close.push_back(run_automatic_backup_locked);
}

}  // namespace qb
