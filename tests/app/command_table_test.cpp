// The registry must hold exactly the program's commands: none forgotten,
// none invented, each with its arguments, thread and locked guard.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/command_table.hpp"
#include "support/test_app.hpp"

namespace qb {
namespace {

struct Expected {
  const char* name;
  std::vector<const char*> args;
  bool worker;
  bool guarded;
};

// Written out from the command list the interface is built against. Two
// deliberate corrections: rate packs arrive as byte arrays, and the
// automatic-backup status answers after a lock.
const std::vector<Expected>& expected_commands() {
  static const std::vector<Expected> list = {
      {"app_status", {}, false, false},
      {"setup", {"password", "dataDir"}, false, false},
      {"unlock", {"password"}, false, false},
      {"unlock_remembered", {}, true, false},
      {"lock", {}, false, false},
      {"get_settings", {}, false, true},
      {"set_auto_lock_minutes", {"minutes"}, false, true},
      {"get_service_periods", {}, false, true},
      {"set_service_periods", {"json"}, false, true},
      {"remember_status", {}, false, false},
      {"set_remember_signin", {"password", "enabled"}, false, false},
      {"biometry_available", {}, false, false},
      {"get_remember_touchid", {}, false, false},
      {"set_remember_touchid", {"on"}, true, false},
      {"reveal_path", {"path"}, false, false},
      {"set_dock_badge", {"count"}, false, false},
      {"take_pending_open_files", {}, false, false},
      {"quit_app", {}, false, false},
      {"sync_phone_start", {}, false, false},
      {"sync_phone_confirm", {}, false, false},
      {"sync_phone_cancel", {}, false, false},
      {"quick_look_document", {"id"}, false, false},
      {"share_document", {"id", "ax", "ay", "aw", "ah"}, false, false},
      {"drag_document_out", {"id"}, false, false},
      {"condition_mentions", {"conditionId"}, false, true},
      {"copy_integrity_flags", {}, false, true},
      {"create_document", {"new"}, false, true},
      {"list_documents", {"filter"}, false, true},
      {"get_document", {"id"}, false, true},
      {"update_document", {"id", "patch"}, false, true},
      {"set_document_tags", {"id", "tags"}, false, true},
      {"set_document_text", {"id", "pages"}, false, true},
      {"document_text_status", {"id"}, false, true},
      {"get_document_text", {"id"}, false, true},
      {"list_tags", {}, false, true},
      {"document_count", {}, false, true},
      {"category_counts", {}, false, true},
      {"list_featured_documents", {}, false, true},
      {"toggle_featured_document", {"id"}, false, true},
      {"list_conditions", {}, false, true},
      {"create_condition", {"name", "isServiceConnected"}, false, true},
      {"update_condition", {"id", "name", "isServiceConnected"}, false, true},
      {"set_condition_rating", {"id", "vaRating", "bilateralLimb"}, false, true},
      {"delete_condition", {"id"}, false, true},
      {"combined_rating", {"ratings"}, false, false},
      {"monthly_pay", {"input"}, false, true},
      {"get_pay_profile", {}, false, true},
      {"set_pay_profile", {"json"}, false, true},
      {"apply_rates_pack", {"json", "sig"}, false, true},
      {"get_rates_status", {}, false, true},
      {"get_claim_tracker", {}, false, true},
      {"set_claim_tracker", {"json"}, false, true},
      {"get_symptom_tracker", {}, false, true},
      {"set_symptom_tracker", {"json"}, false, true},
      {"bah_lookup", {"zip", "grade", "withDependents"}, false, false},
      {"ocr_page", {"image"}, false, false},
      {"create_symptom_entry", {"new"}, false, true},
      {"list_symptom_entries", {"filter"}, false, true},
      {"update_symptom_entry", {"id", "patch"}, false, true},
      {"delete_symptom_entry", {"id"}, false, true},
      {"create_deadline", {"new"}, false, true},
      {"list_deadlines", {}, false, true},
      {"set_deadline_done", {"id", "done"}, false, true},
      {"delete_deadline", {"id"}, false, true},
      {"create_record_request", {"new"}, false, true},
      {"list_record_requests", {}, false, true},
      {"set_record_request_status", {"id", "status", "receivedOn"}, false, true},
      {"delete_record_request", {"id"}, false, true},
      {"create_appointment", {"new"}, false, true},
      {"list_appointments", {"upcoming", "relatedConditionId"}, false, true},
      {"update_appointment", {"id", "patch"}, false, true},
      {"delete_appointment", {"id"}, false, true},
      {"import_document", {"srcPath", "new"}, false, true},
      {"read_document_blob", {"id"}, false, true},
      {"read_source_preview", {"srcPath"}, false, false},
      {"export_document", {"id", "destPath"}, false, true},
      {"export_documents", {"ids", "destDir"}, false, true},
      {"delete_document", {"id"}, false, true},
      {"export_journal_pdf", {"destPath", "pageWidth", "pageHeight"}, true, false},
      {"export_appointment_ics", {"id", "destPath"}, false, true},
      {"create_backup", {"destPath"}, false, true},
      {"restore_backup", {"archivePath"}, false, false},
      {"get_auto_backup_dir", {}, false, true},
      {"set_auto_backup_dir", {"dir"}, false, true},
      {"get_auto_backup_status", {}, false, false},
      {"verify_backup", {"archivePath"}, false, false},
      {"change_master_password", {"currentPassword", "newPassword"}, false, false},
      {"list_removable_items", {"exportPaths"}, false, false},
      {"erase_everything", {"alsoDelete", "uninstall"}, false, false},
  };
  return list;
}

TEST(CommandTable, HoldsExactlyTheProgramsCommands) {
  const auto& table = command_table();
  ASSERT_EQ(table.size(), expected_commands().size());
  for (size_t i = 0; i < table.size(); ++i) {
    const auto& want = expected_commands()[i];
    const auto& got = table[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    // The print job's markup rides along as one extra, optional argument.
    std::vector<std::string> names;
    for (const auto& a : got.args)
      if (!(got.name == "export_journal_pdf" && a.name == "html")) names.emplace_back(a.name);
    EXPECT_EQ(names, std::vector<std::string>(want.args.begin(), want.args.end()));
    EXPECT_EQ(got.thread == CommandThread::Worker, want.worker);
    EXPECT_EQ(got.guard == Guard::Yes, want.guarded);
  }
}

TEST(CommandTable, NamesAreUnique) {
  std::set<std::string_view> seen;
  for (const auto& c : command_table()) EXPECT_TRUE(seen.insert(c.name).second) << c.name;
}

// A value that decodes for each argument type.
Json sample(ArgType t) {
  switch (t) {
    case ArgType::String: return "x";
    case ArgType::Bool: return true;
    case ArgType::Int: return 1;
    case ArgType::U32: return 1;
    case ArgType::Number: return 1.5;
    case ArgType::StringList: return Json::array({"x"});
    case ArgType::IntList: return Json::array({1});
    case ArgType::ByteList: return Json::array({1, 2});
    case ArgType::Object: return Json::object();
    case ArgType::ObjectList: return Json::array();
  }
  return nullptr;
}

TEST(LockedGuard, EveryGuardedCommandRefusesWhileLocked) {
  test::TestApp app;
  int guarded = 0;
  for (const auto& c : command_table()) {
    if (c.guard != Guard::Yes) continue;
    ++guarded;
    Json args = Json::object();
    for (const auto& a : c.args) args[std::string(a.name)] = sample(a.type);
    AppError e = app.err(c.name, args);
    EXPECT_EQ(e.kind, ErrorKind::Locked) << c.name;
    EXPECT_EQ(e.message, "The vault is locked.") << c.name;
    EXPECT_FALSE(e.retry_after_ms.has_value()) << c.name;
    EXPECT_EQ(app_error_json(e).dump(), R"({"kind":"locked","message":"The vault is locked."})");
  }
  EXPECT_GT(guarded, 50);
}

TEST(LockedGuard, AutoBackupStatusNeedsOnlyAKnownVaultFolder) {
  test::TestApp app;
  EXPECT_EQ(app.err("get_auto_backup_status").kind, ErrorKind::Locked);
  app.open_scratch_vault();
  app.ok("lock");
  EXPECT_EQ(app.ok("get_auto_backup_status"), Json(nullptr));
}

}  // namespace
}  // namespace qb
