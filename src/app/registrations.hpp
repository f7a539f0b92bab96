// Each module's command registration. register_all_commands calls them all.
#pragma once

#include "app/dispatcher.hpp"

namespace qb {

// Declares one registration function per module, all taking the same Dispatcher by reference. The
// commands themselves stay with their modules, so a new module needs only a declaration here and a
// call in register_all_commands; with the declaration alone its commands would not be added.
void register_vault_commands(Dispatcher& d);
void register_settings_commands(Dispatcher& d);
void register_desktop_commands(Dispatcher& d);
void register_backup_commands(Dispatcher& d);
// Adds create_backup, verify_backup and restore_backup, and sets a service hook as well.
void register_archive_commands(Dispatcher& d);
void register_benefits_commands(Dispatcher& d);
void register_condition_commands(Dispatcher& d);
void register_journal_commands(Dispatcher& d);
void register_deadline_commands(Dispatcher& d);
void register_record_request_commands(Dispatcher& d);
void register_appointment_commands(Dispatcher& d);
void register_tracker_commands(Dispatcher& d);
void register_ics_commands(Dispatcher& d);
void register_print_commands(Dispatcher& d);
void register_document_commands(Dispatcher& d);
void register_sync_commands(Dispatcher& d);
void register_remember_commands(Dispatcher& d);
void register_removal_commands(Dispatcher& d);
void register_file_commands(Dispatcher& d);
void register_page_text_commands(Dispatcher& d);
void register_ocr_commands(Dispatcher& d);

}  // namespace qb
