// The signals of a run, turned into events that the main loop acts on.
//
// The handlers only record: each sets a bit and writes one byte to a self-pipe (keeping
// errno), so a poll on wake_fd() ends when any of them arrives. The one exception is a fatal
// signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): there is no way back to the main loop,
// so its handler gives the terminal back with async-signal-safe calls only (tcsetattr and one
// write of bytes prepared beforehand) and then dies of the same signal by its default action.
//
//   SIGINT   -> kBreakEvent         (the break, as Ctrl+Break)
//   SIGUSR1  -> kPauseEvent         (the pause, as Ctrl+NumLock)
//   SIGUSR2  -> kPrinterEchoEvent   (printer echo on or off, as Ctrl+PrtSc)
//   SIGTERM, SIGHUP, SIGQUIT -> kTerminateEvent, with the signal's number
//   SIGTSTP  -> kSuspendEvent,  SIGCONT -> kContinueEvent,  SIGWINCH -> kResizeEvent
//
// SIGPIPE is ignored while the watch lives, so a closed pipe shows as a failed write. A break
// or terminate signal that was ignored when the run started (nohup, a background job) stays
// ignored. Only one SignalWatch may live at a time.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace vardeln::terminal {

enum SignalEvent : unsigned {
  kBreakEvent = 1u << 0,
  kPauseEvent = 1u << 1,
  kPrinterEchoEvent = 1u << 2,
  kTerminateEvent = 1u << 3,
  kSuspendEvent = 1u << 4,
  kContinueEvent = 1u << 5,
  kResizeEvent = 1u << 6,
};

struct SignalEvents {
  unsigned bits = 0;
  int terminate_signal = 0;  // the signal of kTerminateEvent (the first one that came)
  bool has(SignalEvent event) const { return (bits & event) != 0; }
  bool empty() const { return bits == 0; }
};

class SignalWatch {
 public:
  // Installs the handlers; throws std::system_error when the pipe or a handler cannot be
  // made, and std::logic_error when another SignalWatch lives.
  SignalWatch();
  // Restores the dispositions found at construction.
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable after any watched signal, until Take.
  int wake_fd() const { return read_fd_; }
  // The events since the last Take; clears them and drains the pipe.
  SignalEvents Take();

  // What a fatal signal gives back: the terminal fd, its modes from before the run, and the
  // bytes that reset it. SetEmergencyReset replaces the bytes (at most 512 are kept) and may
  // be called as often as wanted; the handler always sees a complete set.
  void ArmEmergencyRestore(int fd, const termios& saved);
  void SetEmergencyReset(std::string_view bytes);
  void DisarmEmergencyRestore();

  // Stops the process as SIGTSTP's default action does, and returns once it is continued.
  // The caller gives the terminal back before and takes it again after.
  void StopProcess();

 private:
  void Restore();

  int read_fd_ = -1;
  int write_fd_ = -1;
  // The dispositions found at construction: the watched signals, the fatal ones, SIGPIPE.
  std::array<struct sigaction, 15> previous_{};
  std::size_t installed_ = 0;
};

// Ends the process by `signal_number` with its default action (after the run has given
// everything back); falls back to _exit(128 + signal_number) if the signal does not end it.
[[noreturn]] void DieBySignal(int signal_number);

}  // namespace vardeln::terminal
