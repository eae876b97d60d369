// Runs a command in a pseudo-terminal of its own, as wine needs for a working console:
//
//   in_pty [--size ROWSxCOLUMNS] [--log FILE] [--timeout SECONDS] COMMAND [ARGUMENT...]
//
// The pseudo-terminal (80 x 25 unless --size says otherwise) is the command's controlling
// terminal and its standard input and output; its standard error stays this program's, so
// that a test driver's report reaches the caller unmixed with what wine draws. What the
// command writes to the terminal is read until it ends and dropped, or kept in FILE. The exit
// status is the command's (128 + the signal's number when a signal ended it); after SECONDS
// (300) the command's session is killed and the status is 124, as timeout(1) gives.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/pseudo_terminal.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: in_pty [--size ROWSxCOLUMNS] [--log FILE] [--timeout SECONDS] COMMAND "
               "[ARGUMENT...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  std::string log_path;
  int timeout_seconds = 300;
  int first = 1;
  for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
    const std::string option = argv[first];
    const char* value = argv[first + 1];
    if (option == "--size") {
      unsigned rows = 0, columns = 0;
      if (std::sscanf(value, "%ux%u", &rows, &columns) != 2 || rows == 0 || columns == 0)
        return Usage();
      size.ws_row = static_cast<unsigned short>(rows);
      size.ws_col = static_cast<unsigned short>(columns);
    } else if (option == "--log") {
      log_path = value;
    } else if (option == "--timeout") {
      timeout_seconds = std::atoi(value);
      if (timeout_seconds <= 0) return Usage();
    } else {
      return Usage();
    }
  }
  if (first >= argc) return Usage();

  const auto pair = vardeln::harness::OpenPseudoTerminal(&size);
  if (!pair) {
    std::perror("in_pty: pseudo-terminal");
    return 1;
  }
  FILE* log = nullptr;
  if (!log_path.empty() && (log = std::fopen(log_path.c_str(), "wb")) == nullptr) {
    std::perror(log_path.c_str());
    return 1;
  }
  const int error_copy = dup(STDERR_FILENO);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("in_pty: fork");
    return 1;
  }
  if (child == 0) {
    close(pair->master);
    if (!vardeln::harness::TakeAsControllingTerminal(pair->slave) ||
        dup2(error_copy, STDERR_FILENO) < 0)
      _exit(127);
    close(error_copy);
    execvp(argv[first], argv + first);
    std::fprintf(stderr, "in_pty: %s: %s\n", argv[first], std::strerror(errno));
    _exit(127);
  }
  close(pair->slave);
  close(error_copy);

  // The master is read until the command has ended and nothing more comes: a terminal whose
  // output nobody reads would block the command once its buffer is full.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  bool ended = false, timed_out = false;
  std::vector<char> buffer(65536);
  for (;;) {
    if (!ended) {
      const pid_t done = waitpid(child, &status, WNOHANG);
      if (done == child) ended = true;
    }
    pollfd poll_fd{pair->master, POLLIN, 0};
    const int ready = poll(&poll_fd, 1, ended ? 0 : 20);
    if (ready > 0 && (poll_fd.revents & POLLIN) != 0) {
      const ssize_t got = read(pair->master, buffer.data(), buffer.size());
      if (got > 0) {
        if (log != nullptr) std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), log);
        continue;
      }
    } else if (ready > 0 && ended) {
      break;  // hung up, or an error: nobody writes any more
    }
    if (ended && ready <= 0) break;
    if (!ended && std::chrono::steady_clock::now() > deadline) {
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
      timed_out = true;
    }
  }
  if (log != nullptr) std::fclose(log);
  close(pair->master);
  if (timed_out) {
    std::fprintf(stderr, "in_pty: %s: killed after %d s\n", argv[first], timeout_seconds);
    return 124;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
