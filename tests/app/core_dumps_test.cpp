// Core files stay off: in the function itself (in a child, so the test
// process keeps its own settings) and in the program as it starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/core_dumps.hpp"
#include "support/test_app.hpp"
#include "test_paths.hpp"

namespace qb {
namespace {

TEST(CoreDumps, TurnedOffForGoodAndNotDumpable) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!disable_core_dumps().ok()) _exit(1);
    rlimit r{};
    if (getrlimit(RLIMIT_CORE, &r) != 0 || r.rlim_cur != 0 || r.rlim_max != 0) _exit(2);
    if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) _exit(3);
    // The hard limit is zero, so it cannot be raised again.
    rlimit raise{RLIM_INFINITY, RLIM_INFINITY};
    if (geteuid() != 0 && setrlimit(RLIMIT_CORE, &raise) == 0) _exit(4);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The program as started: its limits, read from outside while it serves.
TEST(CoreDumps, OffInTheRunningProgram) {
  test::TempDir home;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    const std::string h = home.path().string();
    setenv("HOME", h.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execl(QB_TEST_BIN, QB_TEST_BIN, "--serve", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buf[256];
  ssize_t n = read(out[0], buf, sizeof buf);  // the serving line: start-up is done
  close(out[0]);
  ASSERT_GT(n, 0);

  std::ifstream limits("/proc/" + std::to_string(child) + "/limits");
  std::string line, core;
  while (std::getline(limits, line))
    if (line.rfind("Max core file size", 0) == 0) core = line;
  std::istringstream fields(core.substr(std::string("Max core file size").size()));
  std::string soft, hard;
  fields >> soft >> hard;
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(soft, "0") << core;
  EXPECT_EQ(hard, "0") << core;
}

}  // namespace
}  // namespace qb
