#pragma once
// Runs code in a forked child so a test can kill a process at a chosen point.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tf::test {

/// Runs `body` in a child process and returns its wait status. The child leaves with
/// _exit (or is killed inside `body`), so it never returns into the test framework.
inline int RunInChild(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  if (pid < 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return status;
}

/// Whether a wait status says the child died from SIGKILL.
inline bool KilledBySigkill(int status) {
  return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace tf::test
