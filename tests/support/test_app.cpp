/*
 * Runs commands through the dispatcher against a temporary home and turns each reply into what a
 * test expects. The constructor redirects the environment and registers the commands, so it comes
 * before any call; a test that needs records then opens the scratch vault, which fills the shared
 * service state under its mutex. Replies of the wrong kind are reported as test failures with
 * their text.
 */
#include "support/test_app.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "backup/auto_backup.hpp"
#include "crypto/random.hpp"
#include "store/schema.hpp"
#include "vault/open_vault.hpp"

namespace qb::test {
namespace fs = std::filesystem;

Status TestPlatform::spawn_detached(const std::vector<std::string>& argv) {
  // A forced failure returns before the argv is recorded, so `spawned` holds successful launches
  // only.
  if (!spawn_failure.empty()) return AppError{ErrorKind::Io, spawn_failure, {}};
  spawned.push_back(argv);
  return {};
}

std::optional<PrintFailure> TestPlatform::print_pdf(const std::string& html, const fs::path& dest, double width,
                                                    double height) {
  // Recorded before the failure check, unlike a spawn: a print that is made to fail still shows up
  // in `prints`.
  prints.push_back({html, dest, width, height});
  if (print_failure) return print_failure;
  std::ofstream(dest, std::ios::binary) << print_output;
  return std::nullopt;
}

TestApp::TestApp() {
  // The final 1 overwrites values inherited from the developer's session, for the whole process.
  setenv("HOME", home_.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home_.path() / "cache").c_str(), 1);
  register_all_commands(dispatcher);
}

TestApp::~TestApp() {
  {
    // The inner scope releases the mutex before the wait below, which can last up to 30 seconds.
    std::lock_guard lock(svc.state.mutex);
    svc.state.drop_vault();
  }
  // A lock's automatic backup copies on its own thread: let it land before
  // the scratch home it writes into is removed.
  (void)wait_for_backup_copies(std::chrono::seconds(30));
}

Reply TestApp::call(std::string_view name, const Json& args) { return dispatcher.call(name, args); }

std::string describe(const Reply& r) {
  if (auto* j = std::get_if<Json>(&r)) return "result " + j->dump();
  if (auto* e = std::get_if<AppError>(&r)) return "AppError " + app_error_json(*e).dump();
  if (auto* x = std::get_if<Rejection>(&r)) return "rejection " + x->text;
  return "binary result";
}

Json TestApp::ok(std::string_view name, const Json& args) {
  Reply r = call(name, args);
  if (auto* j = std::get_if<Json>(&r)) return *j;
  ADD_FAILURE() << name << " failed: " << describe(r);
  // ADD_FAILURE does not stop the test, so the caller carries on with a JSON null and should check
  // before indexing it.
  return nullptr;
}

AppError TestApp::err(std::string_view name, const Json& args) {
  Reply r = call(name, args);
  if (auto* e = std::get_if<AppError>(&r)) return *e;
  ADD_FAILURE() << name << " did not fail with an AppError: " << describe(r);
  return AppError::internal("(no error)");
}

std::string TestApp::rejection(std::string_view name, const Json& args) {
  Reply r = call(name, args);
  if (auto* x = std::get_if<Rejection>(&r)) return x->text;
  ADD_FAILURE() << name << " was not rejected: " << describe(r);
  return {};
}

void TestApp::open_scratch_vault() {
  fs::path dir = home_.path() / "vault";
  fs::create_directories(dir);
  auto key = random_bytes(32);
  // ASSERT_ returns from this function alone, which must therefore stay void.
  ASSERT_TRUE(key.ok());
  auto db = open_vault(dir / "vault.db", key.value(), /*verify=*/false);
  ASSERT_TRUE(db.ok()) << db.error().message;
  ASSERT_TRUE(bootstrap(db.value()).ok());
  auto migrated = migrate(db.value());
  ASSERT_TRUE(migrated.ok()) << migrated.error().message;
  auto file_key = random_bytes(32);
  ASSERT_TRUE(file_key.ok());
  // State is filled in only once every fallible step has passed, so a failed set-up leaves no
  // half-open vault there.
  std::lock_guard lock(svc.state.mutex);
  svc.state.connection.emplace(std::move(db).value());
  svc.state.file_key = std::move(file_key).value();
  svc.state.vault_dir = dir;
}

}  // namespace qb::test
