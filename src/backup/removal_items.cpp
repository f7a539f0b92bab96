// list_removable_items: what erase_everything would remove, with sizes.
#include "app/paths.hpp"
#include "app/text_util.hpp"
#include "backup/removal.hpp"
#include "backup/removal_rules.hpp"
#include "platform/texts.hpp"
#include "store/meta.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

constexpr const char* kVaultNoteWithSettings =
    "Every document, journal entry, appointment and condition you saved, encrypted, plus your preferences.";
constexpr const char* kVaultNote = "Every document, journal entry, appointment and condition you saved, encrypted.";
constexpr const char* kVaultNoteShared =
    "Every document, journal entry, appointment and condition you saved. This folder holds other things too, so "
    "only Quillbrook's own files are removed from it; the folder stays.";

// Building an item walks the whole tree below `path` to add up its size, so the cost grows with
// the folder.
Json item(const std::string& id, const std::string& label, const fs::path& path, const char* kind,
          const std::string& note) {
  Json j = Json::object();
  j["id"] = id;
  j["label"] = label;
  j["path"] = path.string();
  j["bytes"] = tree_bytes(path);
  j["kind"] = kind;
  j["note"] = note;
  return j;
}

// A missing or unreadable path gives false instead of an exception, so a stale location just drops
// out of the list.
bool is_dir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The automatic-backup folder, while the vault is open to say which it is.
std::optional<std::string> auto_backup_folder(Services& svc) {
  // Held across both the unlocked check and the query, so the connection is read under the same
  // lock that showed the vault open.
  std::lock_guard lock(svc.state.mutex);
  if (!svc.state.unlocked()) return std::nullopt;
  auto dir = get_meta(*svc.state.connection, "auto_backup_dir");
  // A failed read and an unset folder look alike here: the list is still built, only without this
  // item.
  if (!dir.ok() || !dir.value()) return std::nullopt;
  std::string trimmed = trim(*dir.value());
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

Result<Json> list_removable_items(Services& svc, const std::vector<std::string>& export_paths) {
  QB_ASSIGN(fs::path home, home_dir());
  QB_ASSIGN(fs::path config, config_dir());
  QB_ASSIGN(std::optional<fs::path> data, read_location(config));
  const ProtectedFolders protect = protected_folders(home);

  Json items = Json::array();
  const bool has_data = data && is_dir(*data);
  // When the vault lives in the settings folder, one item stands for both; listing them apart
  // would show the same bytes twice.
  const bool data_is_config = has_data && same_folder(*data, config);
  if (has_data) {
    // The rule is tested first. A vault kept directly in Documents, for example, is still listed,
    // but gets the note that the folder itself stays.
    const char* note = !is_deletable_folder(*data, protect) ? kVaultNoteShared
                       : data_is_config                      ? kVaultNoteWithSettings
                                                             : kVaultNote;
    items.push_back(item("vault", data_is_config ? "Your vault and settings" : "Your vault", *data, "core", note));
  }
  if (is_dir(config) && !data_is_config)
    items.push_back(item("settings", "Settings", config, "core",
                         "Your preferences and the saved sign-in for this device."));
  // The cache is left out when it is the settings or vault folder, which already has an item
  // above.
  if (auto cache = web_cache_dir(); cache.ok() && is_dir(cache.value()) && !same_folder(cache.value(), config) &&
                                    !(has_data && same_folder(cache.value(), *data)))
    items.push_back(item("cache", "App window data and cache", cache.value(), "core", texts::kWebDataNote));

  // Outside folders use their path as id, and unlike the vault they are dropped from the list when
  // the rule refuses them.
  if (auto backups = auto_backup_folder(svc); backups && is_deletable_folder(*backups, protect))
    items.push_back(item(*backups, "Automatic backups", *backups, "outside",
                         "The folder you chose for automatic backups."));
  // Refused, missing or linked paths are skipped without an error, so the result can be shorter
  // than the input.
  for (const auto& p : export_paths)
    if (is_deletable_folder(p, protect))
      items.push_back(item(p, "Export bundle", p, "outside", "A folder you exported. These copies are not encrypted."));
  return items;
}

}  // namespace qb
