// The registry's own rules. Which commands and arguments it holds is checked
// against the interface's command map by web/src/bridge/commands.contract.test.ts.
#include <gtest/gtest.h>

#include <set>

#include "app/command_table.hpp"
#include "support/fake_keyring.hpp"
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

TEST(ArgumentContract, EveryCommandInTheTableHasAHandler) {
  test::TestApp app;
  for (const auto& c : command_table()) EXPECT_TRUE(app.dispatcher.has_handler(c.name)) << c.name;
}

TEST(ArgumentContractDeathTest, ReadingAnUndeclaredNameStopsAtOnce) {
  const CommandSpec* spec = find_command("unlock");
  Json body = {{"password", "p"}, {"dataDir", "/tmp"}};
  Args args = std::get<Args>(decode_args(*spec, body));
  EXPECT_EQ(args.str("password"), "p");
  // Given in the call, but not an argument of this command.
  EXPECT_DEATH(args.opt_str("dataDir"), "command `unlock` read undeclared argument `dataDir`");
  EXPECT_DEATH(args.i64("id"), "read undeclared argument `id`");
}

// Every handler once, unlocked, with a value for each declared argument:
// a handler that reads any other name aborts the test binary here. The
// commands that end the session or remove the vault go last.
TEST(ArgumentContract, EveryHandlerRunsWithItsDeclaredArguments) {
  test::TestApp app;
  test::FakeKeyring keyring;
  app.platform.keyring_double = &keyring;
  app.open_scratch_vault();
  const std::set<std::string_view> last = {"lock", "quit_app", "sync_phone_cancel", "erase_everything"};
  auto run = [&](const CommandSpec& c) {
    Json args = Json::object();
    for (const auto& a : c.args) {
      const std::string name(a.name);
      const bool path = name.ends_with("Path") || name.ends_with("Dir") || name == "dir" || name == "path";
      args[name] = path ? Json((app.home() / "scratch" / name).string()) : sample(a.type);
    }
    app.call(c.name, args);
  };
  int ran = 0;
  for (const auto& c : command_table()) {
    if (last.count(c.name)) continue;
    ASSERT_TRUE(app.svc.state.unlocked()) << "before " << c.name;
    run(c);
    ++ran;
  }
  for (std::string_view name : {"sync_phone_cancel", "lock", "quit_app", "erase_everything"}) {
    run(*find_command(name));
    ++ran;
  }
  EXPECT_EQ(ran, static_cast<int>(command_table().size()));
}

}  // namespace
}  // namespace qb
