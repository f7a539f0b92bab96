#include "app/registrations.hpp"

namespace qb {

void register_all_commands(Dispatcher& d) {
  register_vault_commands(d);
  register_settings_commands(d);
  register_desktop_commands(d);
  register_backup_commands(d);
  register_benefits_commands(d);
  register_condition_commands(d);
  register_journal_commands(d);
  register_deadline_commands(d);
  register_record_request_commands(d);
  register_appointment_commands(d);
  register_tracker_commands(d);
  register_ics_commands(d);
  register_document_commands(d);
}

}  // namespace qb
