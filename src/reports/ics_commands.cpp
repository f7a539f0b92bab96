// export_appointment_ics: reads the appointment under the lock, then builds
// and writes the calendar file without holding it.
#include "app/destination_check.hpp"
#include "app/paths.hpp"
#include "app/registrations.hpp"
#include "app/time_text.hpp"
#include "reports/ics.hpp"

namespace qb {

namespace {

// The file layer reports "File error: <system text>"; this export names the
// file kind instead, keeping the system's text.
AppError ics_write_error(const AppError& e) {
  constexpr std::string_view kFilePrefix = "File error: ";
  std::string_view cause = e.message;
  if (cause.substr(0, kFilePrefix.size()) == kFilePrefix) cause.remove_prefix(kFilePrefix.size());
  return AppError{ErrorKind::Io, "Couldn't write .ics file: " + std::string(cause), {}};
}

Reply export_appointment_ics(CommandContext& c) {
  auto appt = load_appointment(c.db(), c.args.i64("id"));
  const std::optional<std::filesystem::path> vault = c.svc.state.vault_dir;
  if (c.held) c.held->unlock();  // the connection is not touched after this
  if (!appt.ok()) return std::move(appt).error();
  const std::filesystem::path dest = c.args.str("destPath");
  QB_TRY(check_destination(vault, dest));

  std::string text = appointment_ics(appt.value(), utc_timestamp_now(), QB_MAKER_DOMAIN);
  Status written = write_file_atomic(dest, text);
  if (!written.ok()) return ics_write_error(written.error());
  return Json(nullptr);
}

}  // namespace

void register_ics_commands(Dispatcher& d) { d.add("export_appointment_ics", export_appointment_ics); }

}  // namespace qb
