#include "terminal/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>

namespace vardeln::terminal {
namespace {

bool Readable(int fd, int timeout_ms) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, timeout_ms) == 1;
}

TEST(SignalWatch, EachSignalWakesTheLoopAndBecomesItsEvent) {
  struct Case {
    int signal_number;
    SignalEvent event;
    int terminate_signal;
  };
  const Case cases[] = {
      {SIGINT, kBreakEvent, 0},          {SIGUSR1, kPauseEvent, 0},
      {SIGUSR2, kPrinterEchoEvent, 0},   {SIGTERM, kTerminateEvent, SIGTERM},
      {SIGHUP, kTerminateEvent, SIGHUP}, {SIGQUIT, kTerminateEvent, SIGQUIT},
      {SIGTSTP, kSuspendEvent, 0},       {SIGCONT, kContinueEvent, 0},
      {SIGWINCH, kResizeEvent, 0},
  };
  SignalWatch watch;
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal_number));
    ASSERT_FALSE(Readable(watch.wake_fd(), 0));
    raise(c.signal_number);
    ASSERT_TRUE(Readable(watch.wake_fd(), 2000));
    const SignalEvents events = watch.Take();
    EXPECT_EQ(events.bits, static_cast<unsigned>(c.event));
    EXPECT_EQ(events.terminate_signal, c.terminate_signal);
    EXPECT_FALSE(Readable(watch.wake_fd(), 0)) << "Take drains the pipe";
    EXPECT_TRUE(watch.Take().empty());
  }
}

TEST(SignalWatch, SignalsBeforeATakeCollectAndTheFirstTerminateCounts) {
  SignalWatch watch;
  raise(SIGHUP);
  raise(SIGWINCH);
  raise(SIGTERM);
  raise(SIGWINCH);
  const SignalEvents events = watch.Take();
  EXPECT_EQ(events.bits, static_cast<unsigned>(kTerminateEvent | kResizeEvent));
  EXPECT_EQ(events.terminate_signal, SIGHUP);
}

TEST(SignalWatch, GivesBackTheDispositionsItFound) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before_hup {};
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &before_hup), 0);
  struct sigaction before_term {};
  sigaction(SIGTERM, nullptr, &before_term);
  {
    SignalWatch watch;
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << "an ignored hang-up stays ignored";
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << "SIGPIPE is ignored for the run";
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, before_term.sa_handler);
    EXPECT_THROW(SignalWatch second, std::logic_error);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_term.sa_handler);
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
  sigaction(SIGHUP, &before_hup, nullptr);
  SignalWatch again;  // the slot is free once the first is gone
}

// A fatal signal writes the latest reset bytes to the armed fd and kills by the same signal.
TEST(SignalWatch, FatalSignalsGiveBackThenDieOfTheSameSignal) {
  for (const int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    SCOPED_TRACE(strsignal(fatal));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      close(fds[0]);
      SignalWatch watch;
      watch.SetEmergencyReset("stale bytes");
      watch.ArmEmergencyRestore(fds[1], termios{});
      watch.SetEmergencyReset("\x1b[m\x1b[?25h");
      if (fatal == SIGABRT) abort();
      raise(fatal);
      _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buffer[64];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
      got.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(got, "\x1b[m\x1b[?25h");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), fatal);
  }
}

// In a process group of its own whose parent is in the same session (not orphaned), the stop
// really stops; SIGCONT lets StopProcess return and shows as the continue event.
TEST(SignalWatch, StopProcessStopsUntilContinued) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    SignalWatch watch;
    watch.StopProcess();
    const SignalEvents events = watch.Take();
    struct sigaction now {};
    sigaction(SIGTSTP, nullptr, &now);
    const bool handled_again = now.sa_handler != SIG_DFL;
    _exit(events.has(kContinueEvent) && handled_again ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vardeln::terminal
