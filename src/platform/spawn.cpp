/*
 * Launches a child process from an argument list, reports a failed launch to the caller, and
 * leaves collecting its exit to a detached thread.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/platform.hpp"

extern char** environ;

namespace qb {

Status spawn_detached_process(const std::vector<std::string>& argv) {
  if (argv.empty()) return AppError::internal("Nothing to start.");
  std::vector<char*> cargv;
  cargv.reserve(argv.size() + 1);
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp finds the end of the list by this null pointer; the strings themselves stay owned
  // by argv.
  cargv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, cargv[0], nullptr, nullptr, cargv.data(), environ);
  if (rc != 0) return AppError{ErrorKind::Io, std::strerror(rc), {}};
  // Reap the child in the background so it never lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace qb
