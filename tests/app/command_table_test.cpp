// The registry's own rules. Which commands and arguments it holds is checked
// against the interface's command map by web/src/lib/commands.contract.test.ts.
#include <gtest/gtest.h>

#include <set>

#include "app/command_table.hpp"
#include "support/test_app.hpp"

namespace qb {
namespace {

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
    case ArgType::List: return Json::array();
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
