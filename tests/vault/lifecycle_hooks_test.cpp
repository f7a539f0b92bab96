// The vault's turning points run the steps other modules registered, in
// order, with fakes standing in for backup and benefits.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shutdown.hpp"
#include "benefits/rates_pack.hpp"
#include "support/test_app.hpp"

namespace qb::test {
namespace {

constexpr const char* kPassword = "correct horse";

class LifecycleHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.svc.hooks = {};  // only the fakes below
    LifecycleHooks& h = app.svc.hooks;
    h.after_unlock.push_back([this](OpeningVault& v) -> Status {
      log.push_back(v.fresh ? "housekeeping (new vault)" : "housekeeping");
      return housekeeping_result;
    });
    h.after_unlock.push_back([this](OpeningVault& v) -> Status {
      log.push_back("rates");
      v.rates_pack = pack;
      return {};
    });
    h.before_lock.push_back([this](Services& svc) { log.push_back(locked_step("backup at lock", svc)); });
    h.on_close.push_back([this](Services& svc) { log.push_back(locked_step("backup at close", svc)); });
  }

  // Steps that run under the AppState lock say whether it is held (asked
  // from another thread) and whether the vault is still open.
  static std::string locked_step(const std::string& name, Services& svc) {
    bool free = false;
    std::thread([&] {
      free = svc.state.mutex.try_lock();
      if (free) svc.state.mutex.unlock();
    }).join();
    return name + (free ? " WITHOUT THE LOCK" : "") + (svc.state.unlocked() ? " (open)" : " (locked)");
  }

  std::vector<std::string> take_log() { return std::exchange(log, {}); }
  bool installed_pack() {
    std::lock_guard lock(app.svc.state.mutex);
    return app.svc.state.rates_pack == pack;
  }

  TestApp app;
  std::vector<std::string> log;
  Status housekeeping_result;
  std::shared_ptr<const RatesPack> pack = std::make_shared<RatesPack>();
};

using Log = std::vector<std::string>;

TEST_F(LifecycleHooksTest, UnlockLockAndCloseRunTheirStepsInOrder) {
  app.ok("setup", {{"password", kPassword}});
  EXPECT_EQ(take_log(), (Log{"housekeeping (new vault)", "rates"}));
  EXPECT_TRUE(installed_pack());

  app.ok("lock");
  EXPECT_EQ(take_log(), (Log{"backup at lock (open)"}));
  app.ok("lock");  // already locked: nothing to back up
  EXPECT_EQ(take_log(), Log{});

  app.ok("unlock", {{"password", kPassword}});
  EXPECT_EQ(take_log(), (Log{"housekeeping", "rates"}));
  EXPECT_TRUE(installed_pack());

  on_main_window_closing(app.svc);
  EXPECT_EQ(take_log(), (Log{"backup at close (open)"}));
  app.ok("lock");
  take_log();
  on_main_window_closing(app.svc);  // the step itself decides what a locked vault needs
  EXPECT_EQ(take_log(), (Log{"backup at close (locked)"}));
}

TEST_F(LifecycleHooksTest, AFailingStepKeepsTheVaultLockedAndStopsTheRest) {
  app.ok("setup", {{"password", kPassword}});
  app.ok("lock");
  take_log();
  housekeeping_result = AppError::io("disk gone");
  AppError e = app.err("unlock", {{"password", kPassword}});
  EXPECT_EQ(e.message, "File error: disk gone");
  EXPECT_EQ(take_log(), (Log{"housekeeping"}));
  EXPECT_EQ(app.ok("app_status")["unlocked"], false);
}

}  // namespace
}  // namespace qb::test
