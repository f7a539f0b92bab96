// Commands that reach the desktop: showing a folder, the badge, files handed
// to the program, quitting, and the document actions only macOS offers.
#include <filesystem>

#include "app/registrations.hpp"
#include "platform/texts.hpp"

namespace qb {

namespace {
Status reveal_path(Platform& platform, const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_directory(path, ec))
    return AppError::validation("That export folder no longer exists.");
  auto started = platform.spawn_detached({texts::kFolderOpener, path});
  if (!started.ok()) return AppError{ErrorKind::Io, "Couldn't open the folder: " + started.error().message, {}};
  return {};
}

Handler mac_only(const char* message) {
  return [message](CommandContext&) { return Reply(AppError::internal(message)); };
}
}  // namespace

void register_desktop_commands(Dispatcher& d) {
  d.add("reveal_path", [](CommandContext& c) { return to_reply(reveal_path(c.svc.platform, c.args.str("path"))); });
  // Linux desktops have no application badge; the count is accepted and ignored.
  d.add("set_dock_badge", [](CommandContext&) { return Reply(Json(nullptr)); });
  d.add("take_pending_open_files", [](CommandContext& c) { return Reply(Json(c.svc.open_queue.take_all())); });
  d.add("quit_app", [](CommandContext& c) {
    c.svc.platform.request_quit();
    return Reply(Json(nullptr));
  });
  d.add("quick_look_document", mac_only(texts::kQuickLookMacOnly));
  d.add("share_document", mac_only(texts::kShareMacOnly));
  d.add("drag_document_out", mac_only(texts::kDragOutMacOnly));
  // No biometric unlock on this platform.
  d.add("biometry_available", [](CommandContext&) { return Reply(Json(nullptr)); });
}

}  // namespace qb
