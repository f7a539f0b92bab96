// One running window per user configuration. A later start hands the files it
// was given (or just the wish to be seen) to the running copy over the session
// bus and ends, so the vault is never opened by two copies at once and a file
// opened from the file manager lands in the window already open.
// GTK main thread only: the callbacks run from the default main context.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qb {

// The bus name for a configuration folder: the app id with a short digest of
// the folder, so separate configurations (tests, other accounts' setups) do
// not meet.
std::string instance_app_id(const std::filesystem::path& config_dir);

// Command-line arguments as local file paths, absolute (relative ones from the
// current folder; file: URIs accepted). Non-local URIs are left out.
std::vector<std::string> local_paths_from_arguments(const std::vector<std::string>& args);

class SingleInstance {
 public:
  struct Callbacks {
    std::function<void(std::vector<std::string> paths)> files;  // files handed over by a later start
    std::function<void()> show;                                 // a later start with no files
  };
  explicit SingleInstance(Callbacks callbacks);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Claims the name. When another copy already holds it, hands `paths` to
  // it and returns true: this process should end. Without a session bus the
  // copy runs on its own (false).
  bool hand_over_if_running(const std::string& app_id, const std::vector<std::string>& paths);

 private:
  static void on_open(GApplication*, GFile** files, gint n, const gchar*, gpointer self);
  static void on_activate(GApplication*, gpointer self);
  Callbacks callbacks_;
  GApplication* app_ = nullptr;
};

}  // namespace qb
