// get_settings: the auto-lock minutes and the last backup time.
#include "app/registrations.hpp"
#include "store/decimal.hpp"
#include "store/meta.hpp"

namespace qb {

namespace {
Result<Json> get_settings(Db& db) {
  QB_ASSIGN(auto minutes_text, get_meta(db, "auto_lock_minutes"));
  std::uint32_t minutes = 10;
  if (minutes_text) {
    auto parsed = parse_u32_decimal(*minutes_text);
    if (!parsed) return AppError{ErrorKind::Database, "Invalid auto-lock setting.", {}};
    minutes = *parsed;
  }
  QB_ASSIGN(auto last_backup, get_meta(db, "last_backup_at"));
  Json j = Json::object();
  j["autoLockMinutes"] = minutes;
  j["lastBackupAt"] = last_backup ? Json(*last_backup) : Json(nullptr);
  return j;
}
}  // namespace

void register_settings_commands(Dispatcher& d) {
  d.add("get_settings", [](CommandContext& c) { return to_reply(get_settings(c.db())); });
}

}  // namespace qb
