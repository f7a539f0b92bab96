// Crash tests for work that moves files in numbered steps: the vault folder is
// put back as it was, the work runs in a forked child whose step hook ends it
// right after the chosen step (as a power cut would), and the parent then
// checks what the next start finds.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace qb::test {

// Replaces `vault` with a copy of `pristine`.
inline void put_back(const std::filesystem::path& pristine, const std::filesystem::path& vault) {
  std::filesystem::remove_all(vault);
  std::filesystem::copy(pristine, vault, std::filesystem::copy_options::recursive);
}

// Runs `work` in a child that ends (exit 0) as soon as `hook` reports `step`.
// Fails when the child could not start, died otherwise, or finished (or gave
// up with its own exit code) without reaching the step.
inline ::testing::AssertionResult killed_after_step(std::function<void(int)>& hook, int step,
                                                    const std::function<void()>& work) {
  const pid_t child = fork();
  if (child < 0) return ::testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    hook = [step](int n) {
      if (n == step) _exit(0);
    };
    work();
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "the child died before step " << step;
  if (WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << "the work did not reach step " << step << " (exit " << WEXITSTATUS(status)
                                         << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace qb::test
