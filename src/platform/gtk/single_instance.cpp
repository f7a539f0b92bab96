/*
 * Lets a later start pass its files to the copy already running, through GApplication's unique
 * name on the session bus. When hand_over_if_running returns true the request has been sent on;
 * false means this process carries on itself. In the running copy, requests arrive as open or
 * activate signals and become calls to the files and show callbacks.
 */
#include "platform/gtk/single_instance.hpp"

namespace qb {

std::string instance_app_id(const std::filesystem::path& config_dir) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, config_dir.c_str(), -1);
  // Uses 16 of the digest's 64 hex digits. The path is hashed as spelled, so two spellings of one
  // folder give two ids.
  std::string id = std::string("app.corvane.desktop.i") + std::string(digest, 16);
  g_free(digest);
  return id;
}

namespace {

// The local path of a file, or "" for one that has none (a web address).
std::string local_path(GFile* file) {
  gchar* path = g_file_get_path(file);
  std::string p = path ? path : "";
  g_free(path);
  return p;
}

}  // namespace

std::vector<std::string> local_paths_from_arguments(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  for (const auto& arg : args) {
    // Relative arguments are resolved against this process's working directory, which the running
    // copy need not share.
    GFile* file = g_file_new_for_commandline_arg(arg.c_str());
    std::string p = local_path(file);
    g_object_unref(file);
    if (!p.empty()) paths.push_back(std::move(p));
  }
  return paths;
}

SingleInstance::SingleInstance(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

SingleInstance::~SingleInstance() {
  if (app_) g_object_unref(app_);
}

bool SingleInstance::hand_over_if_running(const std::string& app_id, const std::vector<std::string>& paths) {
  app_ = g_application_new(app_id.c_str(), G_APPLICATION_HANDLES_OPEN);
  // Connected before registering, so no request can arrive unhandled. The handlers hold a bare
  // pointer to this object, which must stay in place while signals can come.
  g_signal_connect(app_, "open", G_CALLBACK(on_open), this);
  g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
  if (!g_application_register(app_, nullptr, nullptr)) return false;  // no session bus: run alone
  // Not remote means this process now holds the name and receives later starts.
  if (!g_application_get_is_remote(app_)) return false;

  std::vector<GFile*> files;
  for (const auto& p : paths) files.push_back(g_file_new_for_path(p.c_str()));
  if (files.empty()) {
    g_application_activate(app_);
  } else {
    g_application_open(app_, files.data(), static_cast<gint>(files.size()), "");
  }
  for (GFile* f : files) g_object_unref(f);
  // The call is only queued on the bus connection; make sure it has left.
  if (GDBusConnection* bus = g_application_get_dbus_connection(app_)) g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  return true;
}

void SingleInstance::on_open(GApplication*, GFile** files, gint n, const gchar*, gpointer self) {
  std::vector<std::string> paths;
  for (gint i = 0; i < n; ++i) {
    std::string p = local_path(files[i]);
    if (!p.empty()) paths.push_back(std::move(p));
  }
  auto* me = static_cast<SingleInstance*>(self);
  // Files go first, then the window is shown, even if no path was usable.
  if (!paths.empty() && me->callbacks_.files) me->callbacks_.files(std::move(paths));
  if (me->callbacks_.show) me->callbacks_.show();
}

void SingleInstance::on_activate(GApplication*, gpointer self) {
  auto* me = static_cast<SingleInstance*>(self);
  if (me->callbacks_.show) me->callbacks_.show();
}

}  // namespace qb
