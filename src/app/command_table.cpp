/*
 * Holds the rows that decide how a command is treated before its own code runs, and the lookup
 * over them. The rows are built once, on the first command_table call. find_command then scans
 * them both for Dispatcher::add, which takes handlers only for listed names, and for
 * Dispatcher::call, which decodes the arguments by the row and applies its guard. A new command
 * therefore needs a row here and a handler under the same spelling; with the row alone, a call
 * that gets past decoding and the guard ends in a Rejection.
 */
#include "app/command_table.hpp"

namespace qb {

namespace {
// Shorthands for the rows below. The list types have none and are spelled out there, as in
// ArgType::StringList.
constexpr auto S = ArgType::String;
constexpr auto B = ArgType::Bool;
constexpr auto I = ArgType::Int;
constexpr auto U = ArgType::U32;
constexpr auto N = ArgType::Number;
constexpr auto O = ArgType::Object;
// Each W and R row below is paired with G0. A guarded command holds AppState::mutex while its
// handler runs, unless the handler lets go of it, so slow guarded work on another thread would
// still stall guarded UI commands waiting for that mutex.
constexpr auto UI = CommandThread::Ui;
constexpr auto W = CommandThread::Worker;
constexpr auto R = CommandThread::Recognition;
constexpr auto Y = Guard::Yes;
// With G0, Dispatcher::call takes no lock and passes `held` as null, so a handler that touches the
// vault has to lock AppState::mutex and check that it is open itself.
constexpr auto G0 = Guard::No;

// An argument written as a plain {name, type} pair keeps ArgSpec's default of false and is
// required; this sets the flag to true. Only a view of the name is stored, so the name must
// outlive the table, as the string literals here do.
ArgSpec opt(std::string_view name, ArgType type) { return {name, type, true}; }

// Each row reads name, arguments, thread, guard. For example, update_condition must be given `id`,
// may leave out `name` and `isServiceConnected`, runs on the serial thread and is refused while
// the vault is locked.
std::vector<CommandSpec> build_table() {
  return {
      {"app_status", {}, UI, G0},
      {"setup", {{"password", S}, opt("dataDir", S)}, UI, G0},
      {"unlock", {{"password", S}}, UI, G0},
      {"unlock_remembered", {}, W, G0},
      {"lock", {}, UI, G0},
      {"get_settings", {}, UI, Y},
      {"set_auto_lock_minutes", {{"minutes", U}}, UI, Y},
      {"save_drafts", {{"json", S}}, UI, Y},
      {"take_drafts", {}, UI, Y},
      {"get_service_periods", {}, UI, Y},
      {"set_service_periods", {{"json", S}}, UI, Y},
      {"remember_status", {}, UI, G0},
      {"set_remember_signin", {{"password", S}, {"enabled", B}}, UI, G0},
      {"biometry_available", {}, UI, G0},
      {"get_remember_touchid", {}, UI, G0},
      {"set_remember_touchid", {{"on", B}}, W, G0},
      {"reveal_path", {{"path", S}}, UI, G0},
      {"set_dock_badge", {opt("count", I)}, UI, G0},
      {"take_pending_open_files", {}, UI, G0},
      {"quit_app", {}, UI, G0},
      // Phone sync decides about the vault itself: starting needs it, cancelling never does.
      // Confirm waits on the phone, so it runs on a worker, away from the serial UI queue.
      {"sync_phone_start", {}, UI, G0},
      {"sync_phone_confirm", {}, W, G0},
      {"sync_phone_cancel", {}, UI, G0},
      {"quick_look_document", {{"id", I}}, UI, G0},
      {"share_document", {{"id", I}, {"ax", N}, {"ay", N}, {"aw", N}, {"ah", N}}, UI, G0},
      {"drag_document_out", {{"id", I}}, UI, G0},
      {"condition_mentions", {{"conditionId", I}}, UI, Y},
      {"copy_integrity_flags", {}, UI, Y},
      {"create_document", {{"new", O}}, UI, Y},
      {"list_documents", {{"filter", O}}, UI, Y},
      {"get_document", {{"id", I}}, UI, Y},
      {"update_document", {{"id", I}, {"patch", O}}, UI, Y},
      {"set_document_tags", {{"id", I}, {"tags", ArgType::StringList}}, UI, Y},
      {"set_document_text", {{"id", I}, {"pages", ArgType::StringList}}, UI, Y},
      {"document_text_status", {{"id", I}}, UI, Y},
      {"get_document_text", {{"id", I}}, UI, Y},
      {"list_tags", {}, UI, Y},
      {"document_count", {}, UI, Y},
      {"category_counts", {}, UI, Y},
      {"list_featured_documents", {}, UI, Y},
      {"toggle_featured_document", {{"id", I}}, UI, Y},
      {"list_conditions", {}, UI, Y},
      {"create_condition", {{"name", S}, {"isServiceConnected", B}}, UI, Y},
      {"update_condition", {{"id", I}, opt("name", S), opt("isServiceConnected", B)}, UI, Y},
      {"set_condition_rating", {{"id", I}, opt("vaRating", I), opt("bilateralLimb", S)}, UI, Y},
      {"delete_condition", {{"id", I}}, UI, Y},
      // A rating may be an object or a [percent, limb] pair.
      {"combined_rating", {{"ratings", ArgType::List}}, UI, G0},
      {"monthly_pay", {{"input", O}}, UI, Y},
      {"get_pay_profile", {}, UI, Y},
      {"set_pay_profile", {{"json", S}}, UI, Y},
      // Rate packs travel as byte arrays: the signature covers the exact bytes.
      {"apply_rates_pack", {{"json", ArgType::ByteList}, {"sig", ArgType::ByteList}}, UI, Y},
      {"get_rates_status", {}, UI, Y},
      {"get_claim_tracker", {}, UI, Y},
      {"set_claim_tracker", {{"json", S}}, UI, Y},
      {"get_symptom_tracker", {}, UI, Y},
      {"set_symptom_tracker", {{"json", S}}, UI, Y},
      {"bah_lookup", {{"zip", S}, {"grade", S}, {"withDependents", B}}, UI, G0},
      {"ocr_page", {{"image", ArgType::ByteList}}, R, G0},
      {"create_symptom_entry", {{"new", O}}, UI, Y},
      {"list_symptom_entries", {{"filter", O}}, UI, Y},
      {"update_symptom_entry", {{"id", I}, {"patch", O}}, UI, Y},
      {"delete_symptom_entry", {{"id", I}}, UI, Y},
      {"create_deadline", {{"new", O}}, UI, Y},
      {"list_deadlines", {}, UI, Y},
      {"set_deadline_done", {{"id", I}, {"done", B}}, UI, Y},
      {"delete_deadline", {{"id", I}}, UI, Y},
      {"create_record_request", {{"new", O}}, UI, Y},
      {"list_record_requests", {}, UI, Y},
      {"set_record_request_status", {{"id", I}, {"status", S}, opt("receivedOn", S)}, UI, Y},
      {"delete_record_request", {{"id", I}}, UI, Y},
      {"create_appointment", {{"new", O}}, UI, Y},
      {"list_appointments", {opt("upcoming", B), opt("relatedConditionId", I)}, UI, Y},
      {"update_appointment", {{"id", I}, {"patch", O}}, UI, Y},
      {"delete_appointment", {{"id", I}}, UI, Y},
      {"import_document", {{"srcPath", S}, {"new", O}}, UI, Y},
      {"read_document_blob", {{"id", I}}, UI, Y},
      {"read_source_preview", {{"srcPath", S}}, UI, G0},
      {"export_document", {{"id", I}, {"destPath", S}}, UI, Y},
      {"export_documents", {{"ids", ArgType::IntList}, {"destDir", S}, opt("nameByTitle", B)}, UI, Y},
      {"create_export_folder", {{"parent", S}, {"name", S}}, UI, Y},
      {"delete_document", {{"id", I}}, UI, Y},
      // Printing needs no vault; the page is laid out by the interface.
      {"export_journal_pdf", {{"destPath", S}, opt("pageWidth", N), opt("pageHeight", N), opt("html", S)}, W, G0},
      {"export_appointment_ics", {{"id", I}, {"destPath", S}}, UI, Y},
      {"create_backup", {{"destPath", S}}, UI, Y},
      {"restore_backup", {{"archivePath", S}}, UI, G0},
      {"get_auto_backup_dir", {}, UI, Y},
      {"set_auto_backup_dir", {opt("dir", S)}, UI, Y},
      // Answers after a lock as long as the vault folder is known.
      {"get_auto_backup_status", {}, UI, G0},
      {"verify_backup", {{"archivePath", S}}, UI, G0},
      {"change_master_password", {{"currentPassword", S}, {"newPassword", S}}, UI, G0},
      {"list_removable_items", {{"exportPaths", ArgType::StringList}}, UI, G0},
      {"erase_everything", {{"alsoDelete", ArgType::StringList}, {"uninstall", B}}, UI, G0},
  };
}
}  // namespace

const std::vector<CommandSpec>& command_table() {
  // A function-local static is initialised once even if several threads make the first call
  // together. The vector is const and lives until the program exits, so pointers to its rows stay
  // valid.
  static const std::vector<CommandSpec> table = build_table();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  // A linear scan with an exact, case-sensitive match. The first hit wins, so a second row with
  // the same name would never be reached.
  for (const auto& c : command_table())
    if (c.name == name) return &c;
  // Null is an ordinary answer here: Dispatcher::call turns it into a Rejection for an unknown
  // command.
  return nullptr;
}

}  // namespace qb
