// erase_everything: removes everything the program keeps on this computer.
#include <thread>

#include "app/partial_files.hpp"
#include "app/paths.hpp"
#include "backup/auto_backup.hpp"
#include "backup/removal.hpp"
#include "backup/removal_rules.hpp"
#include "backup/restore_switch.hpp"
#include "platform/texts.hpp"
#include "vault/lifecycle.hpp"
#include "vault/remember_signin.hpp"

namespace qb {
namespace fs = std::filesystem;

namespace {

constexpr const char* kRefused = "Refused: not a folder Quillbrook will delete.";

// The program's own entries in a vault folder that holds other things too,
// including what a restore, snapshot or safety copy killed half-way leaves:
// those are copies of the vault as well.
bool is_own_entry(std::string_view name) {
  static constexpr const char* kNames[] = {"vault.meta.json", "vault.db", "vault.db-wal", "vault.db-shm", "blobs",
                                           "auto-backup-status.txt", kRestoreStagingFolder, kRestoreSwitchRecord};
  static constexpr const char* kPrefixes[] = {"pre-restore-", ".auto-backup-staging-", "pre-password-change-"};
  for (const char* n : kNames)
    if (name == n) return true;
  for (const char* p : kPrefixes)
    if (name.starts_with(p)) return true;
  // ".<name>.partial-<hex>" of one of the names above; another program's or
  // an export's partial file is not ours to judge here.
  if (is_partial_name(name)) return is_own_entry(name.substr(1, name.rfind(".partial-") - 1));
  return false;
}

bool exists_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Removes only the program's entries inside `dir`; the folder stays.
void remove_own_entries(const fs::path& dir, TreeDeleter& deleter, EraseReport& report) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (is_own_entry(it->path().filename().string())) names.push_back(it->path().filename().string());
  if (ec) {
    report.failed.emplace_back(dir.string(), ec.message());
    return;
  }
  bool all_gone = true;
  for (const auto& name : names) all_gone = deleter.remove_tree(dir / name, report.failed) && all_gone;
  if (all_gone) report.deleted.push_back("Quillbrook's files inside " + dir.string() + " (the folder itself was kept)");
}

std::optional<fs::path> running_program_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

void start_uninstaller(Services& svc, const EraseOptions& options, EraseReport& report) {
  std::optional<fs::path> dir = options.program_dir ? options.program_dir : running_program_dir();
  std::error_code ec;
  if (!dir || !fs::is_regular_file(*dir / texts::kUninstallerName, ec)) {
    report.uninstaller_missing = true;
    return;
  }
  const fs::path uninstaller = *dir / texts::kUninstallerName;
  if (Status st = svc.platform.spawn_detached({uninstaller.string()}); !st.ok()) {
    report.failed.emplace_back(uninstaller.string(), "Couldn't start the uninstaller: " + st.error().message);
    return;
  }
  report.uninstaller_started = true;
  // The uninstaller removes the program's files; give it a moment, then go.
  std::function<void()> quit = options.quit ? options.quit : [&platform = svc.platform] { platform.request_quit(); };
  std::thread([quit = std::move(quit), delay = options.quit_delay] {
    std::this_thread::sleep_for(delay);
    quit();
  }).detach();
}

}  // namespace

Json EraseReport::to_json() const {
  Json j = Json::object();
  j["deleted"] = deleted;
  j["failed"] = Json::array();
  for (const auto& [path, reason] : failed) j["failed"].push_back(Json::array({path, reason}));
  j["uninstallerStarted"] = uninstaller_started;
  j["uninstallerMissing"] = uninstaller_missing;
  return j;
}

Result<EraseReport> erase_everything(Services& svc, const std::vector<std::string>& also_delete, bool uninstall,
                                     const EraseOptions& options) {
  QB_ASSIGN(fs::path home, home_dir());
  QB_ASSIGN(fs::path config, config_dir());
  QB_ASSIGN(std::optional<fs::path> data, read_location(config));
  const ProtectedFolders protect = protected_folders(home);
  TreeDeleter plain;
  TreeDeleter& deleter = options.deleter ? *options.deleter : plain;
  EraseReport report;
  // Looked at before the vault folder goes: it may be the configuration folder.
  const bool had_remembered = remembered_signin_on(config);

  {
    std::lock_guard lock(svc.state.mutex);
    lock_vault_locked(svc);
    ++svc.state.vault_generation;
    svc.state.vault_dir.reset();
  }
  // Locking started an automatic backup whose copy runs on its own thread.
  // It must have landed (or failed) before any folder goes: written later, it
  // would bring back a ticked backup folder just deleted, with the vault in it.
  (void)wait_for_backup_copies(kBackupCopyWait);

  std::error_code ec;
  const bool data_is_config = data && same_folder(*data, config);
  auto cache = web_cache_dir();
  auto cleared = svc.platform.clear_web_view_data();
  if (!cleared.ok()) {
    report.failed.emplace_back(cache.ok() ? cache.value().string() : std::string("web view data"),
                               cleared.error().message);
  } else if (!cleared.value() && cache.ok() && fs::is_directory(fs::symlink_status(cache.value(), ec)) &&
             is_deletable_folder(cache.value(), protect) && !same_folder(cache.value(), config) &&
             !(data && same_folder(cache.value(), *data))) {
    // No web view has the folder open (--serve), so it can go whole: what an
    // earlier window session stored there is personal too.
    if (deleter.remove_tree(cache.value(), report.failed)) report.deleted.push_back(cache.value().string());
  }

  if (data && fs::is_directory(*data, ec)) {
    if (is_deletable_folder(*data, protect)) {
      if (deleter.remove_tree(*data, report.failed)) report.deleted.push_back(data->string());
    } else {
      remove_own_entries(*data, deleter, report);
    }
  }

  for (const auto& p : also_delete) {
    if (!is_deletable_folder(p, protect)) {
      report.failed.emplace_back(p, kRefused);
      continue;
    }
    if (deleter.remove_tree(p, report.failed)) report.deleted.push_back(p);
  }

  if (had_remembered || remembered_signin_on(config)) forget_remembered_signin(svc.platform.keyring(), config);

  if (!data_is_config && exists_no_follow(config)) {
    if (deleter.remove_tree(config, report.failed)) report.deleted.push_back(config.string());
  }

  if (uninstall) start_uninstaller(svc, options, report);
  return report;
}

}  // namespace qb
