/*
 * Fills one Dispatcher with the program's commands by passing it to each module's registration
 * function in turn.
 */
#include "app/registrations.hpp"

namespace qb {

void register_all_commands(Dispatcher& d) {
  register_vault_commands(d);
  register_settings_commands(d);
  register_desktop_commands(d);
  register_backup_commands(d);
  // Besides adding its commands, this call sets the safety_copy hook in the dispatcher's services
  // to write_backup_archive.
  register_archive_commands(d);
  register_benefits_commands(d);
  register_condition_commands(d);
  register_journal_commands(d);
  register_deadline_commands(d);
  register_record_request_commands(d);
  register_appointment_commands(d);
  register_tracker_commands(d);
  register_ics_commands(d);
  register_print_commands(d);
  register_document_commands(d);
  register_sync_commands(d);
  register_remember_commands(d);
  register_removal_commands(d);
  register_file_commands(d);
  register_page_text_commands(d);
  register_ocr_commands(d);
}

}  // namespace qb
