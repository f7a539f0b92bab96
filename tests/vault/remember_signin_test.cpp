// Remembered sign-in end to end against the real Secret Service: CI runs the
// tests inside `dbus-run-session` with an unlocked gnome-keyring-daemon. The
// states a test cannot bring about on a real keyring (locked, refusing) use
// the in-memory double.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/command_runner.hpp"
#include "crypto/random.hpp"
#include "platform/keyring.hpp"
#include "platform/texts.hpp"
#include "support/fake_keyring.hpp"
#include "support/files.hpp"
#include "support/test_app.hpp"
#include "vault/remember_seal.hpp"
#include "vault/remember_signin.hpp"

namespace qb {
namespace {
namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr const char* kPassword = "correct horse battery";

// SetUp leaves a locked vault with no saved sign-in. The sign-in is made of two parts, a sealed
// file in the configuration folder and the key for it in the keyring, and the tests damage or
// withhold one of them at a time.
class RememberSignin : public ::testing::Test {
 public:  // the case table reaches in
  void SetUp() override {
    app.ok("setup", {{"password", kPassword}});
    app.ok("lock");
  }
  // Each test's key sits in the developer's own keyring when run outside CI.
  void TearDown() override { (void)system_keyring().erase(account()); }
  fs::path remember_bin() const { return app.config_dir() / "remember.bin"; }
  fs::path touchid() const { return app.config_dir() / "remember.touchid"; }
  // The keyring entry is named after the configuration folder, so apps with different folders do
  // not share a key.
  std::string account() const { return app.config_dir().string(); }
  void turn_on() { app.ok("set_remember_signin", {{"password", kPassword}, {"enabled", true}}); }
  bool unlocked() { return app.ok("app_status")["unlocked"].get<bool>(); }

  test::TestApp app;
};

TEST_F(RememberSignin, SavedSignInOpensTheVaultAndTurningItOffForgetsEverything) {
  EXPECT_EQ(app.ok("remember_status"), false);
  turn_on();
  // Checking the password installs nothing.
  EXPECT_FALSE(unlocked());
  EXPECT_EQ(app.ok("remember_status"), true);
  // The file is written under a temporary name first, and after a successful save nothing of that
  // may remain.
  EXPECT_FALSE(fs::exists(app.config_dir() / "remember.bin.tmp"));
  const std::string sealed = test::read_file(remember_bin());
  EXPECT_EQ(sealed.find(kPassword), std::string::npos) << "the password must never be on disk in the clear";
  SecureBytes key;
  ASSERT_TRUE(system_keyring().load(account(), key).ok()) << "the wrapping key lives in the keyring";
  EXPECT_EQ(key.size(), 32u);

  // Through the worker pool, as the bridge runs it.
  CommandRunner runner(app.dispatcher);
  // The command needs no password argument: it takes the sealed one from the file and the key from
  // the keyring.
  Reply r = runner.run("unlock_remembered", "{}");
  ASSERT_TRUE(std::holds_alternative<Json>(r)) << test::describe(r);
  EXPECT_TRUE(unlocked());
  app.ok("get_settings");  // migrated and installed like a typed unlock

  // Saving again while unlocked keeps the vault as it was and reuses the key.
  turn_on();
  EXPECT_TRUE(unlocked());
  SecureBytes again;
  ASSERT_TRUE(system_keyring().load(account(), again).ok());
  // The key in the keyring is kept between saves, while the sealed file changes each time.
  EXPECT_TRUE(again == key);
  EXPECT_NE(test::read_file(remember_bin()), sealed) << "a fresh nonce for every save";

  app.ok("set_remember_touchid", {{"on", true}});
  EXPECT_EQ(app.ok("get_remember_touchid"), true);
  // Turning it off needs no password, so an empty one is accepted. The Touch ID choice goes with
  // it, since it means nothing without a saved sign-in.
  app.ok("set_remember_signin", {{"password", ""}, {"enabled", false}});
  EXPECT_EQ(app.ok("remember_status"), false);
  EXPECT_EQ(app.ok("get_remember_touchid"), false);
  EXPECT_FALSE(fs::exists(touchid()));
  SecureBytes gone;
  // The key must be gone as well as the file. NotFound also tells this apart from a keyring that
  // could not be asked.
  EXPECT_EQ(system_keyring().load(account(), gone).code, KeyringStatus::NotFound);
  app.ok("lock");
  EXPECT_EQ(app.err("unlock_remembered").message, "No saved sign-in on this device.");
}

// Saving the sign-in checks a password, so it has to share the failure count with unlock. With a
// count of its own it would offer extra guesses.
TEST_F(RememberSignin, PasswordIsCheckedWithTheUnlockThrottle) {
  auto attempt = [&](const char* pw) { return app.err("set_remember_signin", {{"password", pw}, {"enabled", true}}); };
  EXPECT_FALSE(attempt("wrong one").retry_after_ms);
  EXPECT_FALSE(attempt("wrong two").retry_after_ms);
  AppError third = attempt("wrong three");
  EXPECT_EQ(third.kind, ErrorKind::WrongPassword);
  EXPECT_EQ(third.message, "Incorrect master password.");
  EXPECT_EQ(third.retry_after_ms, 1000u);
  app.clock.advance(milliseconds(400));
  // The right password, but still refused: 400 of the 1000 ms have passed, which leaves 600.
  AppError waiting = attempt(kPassword);
  EXPECT_EQ(waiting.message, "Too many attempts. Please wait before trying again.");
  EXPECT_EQ(waiting.retry_after_ms, 600u);
  EXPECT_FALSE(fs::exists(remember_bin()));

  app.clock.advance(milliseconds(600));
  turn_on();
  // Success reset the counter: the next failure waits for nothing.
  EXPECT_FALSE(app.err("unlock", {{"password", "wrong again"}}).retry_after_ms);
}

// Each case makes a saved sign-in that can never be read again on this device. The app must then
// forget it, so that it does not offer the same failing sign-in at every start.
TEST_F(RememberSignin, SignInThatCannotBeReadHereIsForgotten) {
  struct Case {
    const char* name;
    std::function<void(RememberSignin&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"sealed under another keyring key",
       [](RememberSignin& t) {
         // The sealed file stays as it was, but the keyring now holds a different key, so
         // unsealing fails.
         auto other = random_bytes(32);
         ASSERT_TRUE(system_keyring().store(t.account(), other.value()).ok());
       },
       texts::kSignInUnreadable},
      {"copied from another account (no key here)",
       [](RememberSignin& t) { ASSERT_TRUE(system_keyring().erase(t.account()).ok()); },
       texts::kSignInUnreadable},
      {"not a sealed sign-in at all",
       [](RememberSignin& t) { std::ofstream(t.remember_bin(), std::ios::trunc) << "garbage"; },
       texts::kSignInUnreadable},
      {"sealed bytes that are not text",
       [](RememberSignin& t) {
         SecureBytes key;
         ASSERT_TRUE(system_keyring().load(t.account(), key).ok());
         // 0xC3 announces a two-byte UTF-8 character, but 0x28 cannot be its second byte, and 0xFF
         // never occurs in UTF-8.
         const std::uint8_t bad[] = {'p', 'w', 0xC3, 0x28, 0xFF};
         // Sealed with the real key, so unsealing succeeds and only the check of the text can
         // fail. That is why this case has a message of its own.
         auto sealed = seal_remembered_password(key, SecureBytes(bad, sizeof bad));
         ASSERT_TRUE(sealed.ok());
         std::ofstream(t.remember_bin(), std::ios::binary | std::ios::trunc) << sealed.value();
       },
       "The saved sign-in on this device is unreadable."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before ended with the sign-in forgotten, so each one has to save it anew, in one
    // case with no key left in the keyring.
    turn_on();
    app.ok("set_remember_touchid", {{"on", true}});
    c.spoil(*this);
    AppError e = app.err("unlock_remembered");
    EXPECT_EQ(e.kind, ErrorKind::WrongPassword);
    EXPECT_EQ(e.message, c.message);
    // The error kind is WrongPassword, yet it must carry no delay, since nobody typed anything.
    EXPECT_FALSE(e.retry_after_ms);
    EXPECT_FALSE(fs::exists(remember_bin()));
    EXPECT_FALSE(fs::exists(touchid()));
    EXPECT_FALSE(unlocked());
    // Not counted as a wrong password.
    EXPECT_FALSE(app.err("unlock", {{"password", "x"}}).retry_after_ms);
    app.ok("unlock", {{"password", kPassword}});
    app.ok("lock");
  }
}

TEST_F(RememberSignin, LockedKeyringKeepsTheSavedSignIn) {
  turn_on();
  const std::string sealed = test::read_file(remember_bin());
  app.ok("set_remember_touchid", {{"on", true}});
  test::FakeKeyring locked;
  // A locked keyring is a passing state, unlike the cases above: the key is still there but cannot
  // be reached now. The error is therefore of kind Io, and nothing saved may be deleted.
  locked.forced = {KeyringStatus::Locked, "collection is locked"};
  app.platform.keyring_double = &locked;

  AppError e = app.err("unlock_remembered");
  EXPECT_EQ(e.kind, ErrorKind::Io);
  EXPECT_EQ(e.message, texts::kKeyringLocked);
  EXPECT_EQ(test::read_file(remember_bin()), sealed);
  EXPECT_TRUE(fs::exists(touchid()));
  // Saving cannot happen either; the saved sign-in stays as it was.
  EXPECT_EQ(app.err("set_remember_signin", {{"password", kPassword}, {"enabled", true}}).message,
            texts::kKeyringLocked);
  EXPECT_EQ(test::read_file(remember_bin()), sealed);

  // Once the keyring is unlocked, the same file opens the vault.
  app.platform.keyring_double = nullptr;
  app.ok("unlock_remembered");
  EXPECT_TRUE(unlocked());
}

// The keyring not running at all: this test binary run again without a
// session bus (GLib keeps the first bus it finds for the whole process, so
// it cannot be taken away from a running test).
TEST_F(RememberSignin, KeyringNotRunningKeepsTheSavedSignIn) {
  // The variable tells the two runs apart. The first run has no such variable and starts the
  // second, which does the actual checks.
  const char* as_child = std::getenv("QB_TEST_NO_SESSION_BUS");
  if (!as_child) {
    std::error_code ec;
    // On Linux this link names the running program, so the same test binary is started whatever
    // the working folder is.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec);
    // Pointing the address at a socket that does not exist is surer than only removing it, as the
    // library could then look for a bus in its default place. The filter limits the child to this
    // one test.
    const std::string cmd = "env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "
                            "QB_TEST_NO_SESSION_BUS=1 '" + self.string() +
                            "' --gtest_filter=RememberSignin.KeyringNotRunningKeepsTheSavedSignIn 2>&1";
    std::FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // The child's output is attached to both checks, since its failures would otherwise be lost.
    EXPECT_EQ(::pclose(pipe), 0) << out;
    // A filter that matches no test also ends with status 0, so the output has to show that one
    // test really ran and passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return;
  }
  // In the child: a valid saved sign-in, sealed under a key the real keyring
  // would have held.
  test::FakeKeyring earlier;
  // The real keyring cannot be reached here, so the file is made by calling the save function
  // directly with the double.
  ASSERT_TRUE(save_remembered_signin(earlier, app.config_dir(), SecureBytes::from_string(kPassword)).ok());
  const std::string sealed = test::read_file(remember_bin());
  std::ofstream(touchid()) << "";

  AppError e = app.err("unlock_remembered");
  EXPECT_EQ(e.kind, ErrorKind::Io);
  // Only the start is compared, because the cause reported by the system follows it. The next
  // check makes sure that something does follow.
  EXPECT_EQ(e.message.rfind(texts::kKeyringUnavailable, 0), 0u) << e.message;
  EXPECT_GT(e.message.size(), std::string(texts::kKeyringUnavailable).size()) << "the cause is named";
  EXPECT_EQ(test::read_file(remember_bin()), sealed);
  EXPECT_TRUE(fs::exists(touchid()));
  AppError save = app.err("set_remember_signin", {{"password", kPassword}, {"enabled", true}});
  EXPECT_EQ(save.message.rfind(texts::kKeyringUnavailable, 0), 0u) << save.message;
  EXPECT_EQ(test::read_file(remember_bin()), sealed);
  EXPECT_FALSE(unlocked());
}

TEST_F(RememberSignin, KeyringRefusingToStoreGivesTheProtectMessage) {
  test::FakeKeyring refusing;
  // Only storing is refused here, where the locked double above has a forced status. The message
  // therefore says that the sign-in could not be protected, not that the keyring is locked.
  refusing.store_refusal = {KeyringStatus::Failed, "no"};
  app.platform.keyring_double = &refusing;
  AppError e = app.err("set_remember_signin", {{"password", kPassword}, {"enabled", true}});
  EXPECT_EQ(e.kind, ErrorKind::Internal);
  EXPECT_EQ(e.message, texts::kSignInUnprotectable);
  // A file whose key was never stored could not be opened again, so none may be left behind.
  EXPECT_FALSE(fs::exists(remember_bin()));
}

TEST_F(RememberSignin, FileIsReplacedOnlyThroughItsTemporaryName) {
  test::FakeKeyring keyring;
  const SecureBytes first = SecureBytes::from_string("first password");
  ASSERT_TRUE(save_remembered_signin(keyring, app.config_dir(), first).ok());
  const std::string before = test::read_file(remember_bin());
  // A temporary name that cannot be written leaves the saved file untouched.
  fs::create_directory(app.config_dir() / "remember.bin.tmp");
  // The folder created above occupies the temporary name, so the second save fails before it
  // touches the real file. The first password must still be readable afterwards.
  Status st = save_remembered_signin(keyring, app.config_dir(), SecureBytes::from_string("second password"));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().kind, ErrorKind::Io);
  EXPECT_EQ(test::read_file(remember_bin()), before);
  auto read = read_remembered_password(keyring, app.config_dir());
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.value() == first);
  // A configuration folder below a regular file: ENOTDIR, reported as io.
  Status below = save_remembered_signin(keyring, remember_bin() / "cfg", first);
  ASSERT_FALSE(below.ok());
  EXPECT_EQ(below.error().message.rfind("File error: ", 0), 0u);
}

TEST_F(RememberSignin, ResaveForAPasswordChange) {
  test::FakeKeyring keyring;
  const fs::path cfg = app.config_dir();
  const SecureBytes next = SecureBytes::from_string("the new password");
  // A password change calls this whether or not a sign-in was saved. With none saved it must not
  // create one, and it answers false.
  EXPECT_FALSE(resave_remembered_signin(keyring, cfg, next)) << "off stays off";
  EXPECT_FALSE(fs::exists(remember_bin()));

  ASSERT_TRUE(save_remembered_signin(keyring, cfg, SecureBytes::from_string("the old password")).ok());
  std::ofstream(touchid()) << "";
  EXPECT_TRUE(resave_remembered_signin(keyring, cfg, next));
  auto read = read_remembered_password(keyring, cfg);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.value() == next);
  // A successful re-save replaces the password only; the Touch ID choice stays as the user left
  // it.
  EXPECT_TRUE(fs::exists(touchid()));

  // A re-save that fails never leaves the old password behind.
  keyring.forced = {KeyringStatus::Unavailable, "gone"};
  // Now there is a saved sign-in but the keyring does not answer. Keeping the file would leave a
  // password that no longer opens the vault, so both files are removed and the answer is false.
  EXPECT_FALSE(resave_remembered_signin(keyring, cfg, SecureBytes::from_string("a third password")));
  EXPECT_FALSE(fs::exists(remember_bin()));
  EXPECT_FALSE(fs::exists(touchid()));
}

// Runs on an app where setup was never called, so neither a vault nor a saved sign-in exists.
// Questions and requests to turn something off must still succeed, while turning something on is
// refused with the reason.
TEST(RememberCommands, AnswersWithoutASavedSignIn) {
  test::TestApp app;
  EXPECT_EQ(app.ok("biometry_available"), nullptr);
  EXPECT_EQ(app.ok("remember_status"), false);
  EXPECT_EQ(app.ok("set_remember_signin", {{"password", ""}, {"enabled", false}}), nullptr);
  AppError first = app.err("set_remember_touchid", {{"on", true}});
  EXPECT_EQ(first.kind, ErrorKind::Validation);
  EXPECT_EQ(first.message, "Turn on skip sign-in first.");
  EXPECT_EQ(app.ok("get_remember_touchid"), false);
  EXPECT_EQ(app.ok("set_remember_touchid", {{"on", false}}), nullptr);
  AppError none = app.err("unlock_remembered");
  EXPECT_EQ(none.kind, ErrorKind::Internal);
  EXPECT_EQ(none.message, "No saved sign-in on this device.");
  // Without a vault there is nothing to check the password against, so the error says so instead
  // of calling the password wrong, and no file is written.
  AppError no_vault = app.err("set_remember_signin", {{"password", kPassword}, {"enabled", true}});
  EXPECT_EQ(no_vault.kind, ErrorKind::NotInitialized);
  EXPECT_FALSE(fs::exists(app.config_dir() / "remember.bin"));
}

}  // namespace
}  // namespace qb
