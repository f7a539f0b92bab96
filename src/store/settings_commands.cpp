// get_settings: the auto-lock minutes and the last backup time.
// save_drafts / take_drafts: the interface's unsaved form text, kept across a
// lock inside the encrypted database (never anywhere readable while locked)
// and handed back once after the next unlock.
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

constexpr std::string_view kDraftsKey = "unsaved_drafts";
// Far above any form's text, far below what would strain the database.
constexpr std::size_t kMaxDraftsBytes = 4 * 1024 * 1024;

Result<Json> save_drafts(Db& db, const std::string& json) {
  if (json.size() > kMaxDraftsBytes)
    return AppError{ErrorKind::Validation, "The unsaved text is too long to keep.", {}};
  if (!Json::accept(json)) return AppError{ErrorKind::Validation, "The unsaved text could not be read.", {}};
  QB_TRY(set_meta(db, kDraftsKey, json));
  return Json(nullptr);
}

Result<Json> take_drafts(Db& db) {
  QB_ASSIGN(auto text, take_meta(db, kDraftsKey));
  return text ? Json(*text) : Json(nullptr);
}
}  // namespace

void register_settings_commands(Dispatcher& d) {
  d.add("get_settings", [](CommandContext& c) { return to_reply(get_settings(c.db())); });
  d.add("save_drafts", [](CommandContext& c) { return to_reply(save_drafts(c.db(), c.args.str("json"))); });
  d.add("take_drafts", [](CommandContext& c) { return to_reply(take_drafts(c.db())); });
}

}  // namespace qb
