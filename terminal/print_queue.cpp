/*
 * Feeds bytes to a spawned command through a pipe and turns failures into a device fault. Write
 * gathers output, Flush moves it to the pipe, and Finish closes the pipe, which the child reads as
 * end of input, then waits for its exit status. A negative pipe_fd_ marks the queue as finished,
 * so Flush and Finish then return at once and destruction after Close does nothing.
 */
#include "terminal/print_queue.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "runtime/fault.h"
#include "terminal/system_calls.h"

extern char** environ;

namespace vardeln::terminal {
namespace {

constexpr std::size_t kBufferLimit = 4096;

[[noreturn]] void DeviceError() {
  throw runtime::Fault(runtime::kDeviceIoError);
}

// posix_spawn file actions, released on every way out.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

PrintQueue::PrintQueue(const char* command) {
  std::array<int, 2> fds{};
  // Close-on-exec keeps the write end out of the child, which otherwise would never see end of
  // input; the copy dup2 puts on standard input loses the flag and survives.
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) DeviceError();
  FileActions actions;
  posix_spawn_file_actions_adddup2(actions.get(), fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::array<char*, 2> argv = {const_cast<char*>(command), nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, command, actions.get(), nullptr, argv.data(), environ);
  ::close(fds[0]);
  // The destructor does not run when a constructor throws, so the write end is closed here.
  if (spawned != 0) {
    ::close(fds[1]);
    DeviceError();
  }
  pipe_fd_ = fds[1];
  child_ = child;
}

PrintQueue::~PrintQueue() {
  Finish(false);
}

void PrintQueue::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferLimit) Flush();
}

void PrintQueue::Flush() {
  if (buffer_.empty() || pipe_fd_ < 0) return;
  const bool written = WriteAll(PosixSystemCalls(), pipe_fd_, buffer_);
  buffer_.clear();
  if (!written) {
    // Reaps the child before the fault leaves, so the queue is already finished.
    Finish(false);
    DeviceError();
  }
}

void PrintQueue::Close() {
  Finish(true);
}

void PrintQueue::Finish(bool report) {
  if (pipe_fd_ < 0) return;
  bool failed = false;
  // Without report, unsent bytes are dropped.
  if (report && !buffer_.empty()) failed = !WriteAll(PosixSystemCalls(), pipe_fd_, buffer_);
  buffer_.clear();
  ::close(pipe_fd_);
  pipe_fd_ = -1;
  int status = 0;
  pid_t waited = -1;
  // The pipe must be closed by now: a child reading to the end would otherwise wait for us while
  // we wait for it.
  do {
    waited = ::waitpid(child_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  child_ = -1;
  failed = failed || waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  if (report && failed) DeviceError();
}

}  // namespace vardeln::terminal
