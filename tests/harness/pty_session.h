// Runs a program in a pseudo-terminal of a given size and reads its screen back through a
// terminal emulator, for end-to-end tests that read like scripts: send keys, wait until a row
// shows a text, check cells, colours and the cursor, wait for the exit, compare the
// terminal's modes after the run with those before it.
//
// Every wait is bounded (poll with a deadline), so a program that hangs fails the test instead
// of the test run. Rows and columns count from 1; texts are UTF-8.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/terminal_emulator.h"

namespace vardeln::harness {

// Where one of the program's standard streams leads.
struct Redirect {
  enum class Kind { kTerminal, kFile, kPipe, kUnreadPipe };
  Kind kind = Kind::kTerminal;
  std::string path;  // kFile

  static Redirect Terminal() { return {}; }
  static Redirect File(std::string path) { return {Kind::kFile, std::move(path)}; }
  // Standard input from a pipe the test writes with SendInput; standard output into a pipe
  // the session collects as redirected_output().
  static Redirect Pipe() { return {Kind::kPipe, {}}; }
  // Standard output into a pipe that nobody reads: once it is full, writes to it block.
  static Redirect UnreadPipe() { return {Kind::kUnreadPipe, {}}; }
};

struct PtyOptions {
  std::string program = VARDELN_BINARY;
  std::vector<std::string> arguments;
  int rows = 25;
  int columns = 80;
  Redirect input;
  Redirect output;
  // Variables set for the program (nullopt removes one). TERM is xterm-256color unless named.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // The terminal's modes when the program starts; the pseudo-terminal's own when nothing.
  std::optional<termios> modes;
  // Runs in the child just before the program starts, after the redirections: closes a
  // standard descriptor, ignores a signal, sets a limit.
  std::function<void()> before_exec;
  // Typed on the terminal before the program starts, while the terminal still has the modes
  // above (the driver's line editing and its CR to LF translation).
  std::string typed_before_start;

  // Chained setters: PtyOptions().Size(24, 80).Input(Redirect::Pipe()).
  PtyOptions& Size(int r, int c) {
    rows = r;
    columns = c;
    return *this;
  }
  PtyOptions& Input(Redirect r) {
    input = std::move(r);
    return *this;
  }
  PtyOptions& Output(Redirect r) {
    output = std::move(r);
    return *this;
  }
  PtyOptions& Environment(std::string name, std::optional<std::string> value) {
    environment.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  PtyOptions& Modes(const termios& m) {
    modes = m;
    return *this;
  }
  PtyOptions& BeforeExec(std::function<void()> f) {
    before_exec = std::move(f);
    return *this;
  }
  PtyOptions& TypedBeforeStart(std::string bytes) {
    typed_before_start = std::move(bytes);
    return *this;
  }
};

struct ExitStatus {
  bool exited = false;  // by exit(), with code
  int code = -1;
  int signal = 0;  // the signal that ended it, else 0
};

using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds kDefaultWait{5000};

class PtySession {
 public:
  // Starts the program; a failure to start fails the test (and the program exits 127).
  explicit PtySession(PtyOptions options = {});
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Bytes typed on the terminal.
  void Send(std::string_view bytes);
  // Bytes into the standard input pipe (Redirect::Pipe), and its end.
  void SendInput(std::string_view bytes);
  void CloseInput();
  // Closes the read end of the standard output pipe (Redirect::Pipe): writes to it fail.
  void CloseOutput();
  void Signal(int signal_number) const;
  // Changes the terminal's size: the program gets SIGWINCH.
  void Resize(int rows, int columns);
  // Sets the terminal's modes from outside, as a shell does while the program is stopped.
  void SetModes(const termios& modes) const;
  // Bytes that another program (the shell, after the exit) writes to the terminal: they go
  // to the emulator only, so a test can see how the terminal was left.
  void Echo(std::string_view bytes) { emulator_.Feed(bytes); }

  // Reads the program's output until `condition` holds (true), or the program has exited and
  // its output is read, or `limit` passes (false either way).
  bool WaitUntil(const std::function<bool()>& condition, Milliseconds limit = kDefaultWait);
  // Until the screen shows `text` from (row, column).
  bool WaitForText(int row, int column, std::string_view text, Milliseconds limit = kDefaultWait);
  // Until row `row` holds `text` anywhere.
  bool WaitForRowContaining(int row, std::string_view text, Milliseconds limit = kDefaultWait);
  // Until `text` has been written since `mark` (see mark()), raw bytes included.
  bool WaitForOutput(std::size_t mark, std::string_view text, Milliseconds limit = kDefaultWait);
  // The exit status, once the program has ended and all its output is read; nothing if it
  // still runs after `limit`.
  std::optional<ExitStatus> WaitForExit(Milliseconds limit = kDefaultWait);
  // True once the program is stopped (SIGSTOP, SIGTSTP), within `limit`.
  bool WaitForStop(Milliseconds limit = kDefaultWait);
  // The exit status as WaitForExit, but reading nothing meanwhile: a program whose output is
  // blocked stays blocked unless it gives way by itself.
  std::optional<ExitStatus> WaitForExitUnread(Milliseconds limit = kDefaultWait);

  // The bytes the program has written and nobody has read yet: on the terminal, and in the
  // unread pipe (Redirect::UnreadPipe).
  std::size_t UnreadTerminalBytes() const;
  std::size_t UnreadPipeBytes() const;

  // The screen as the emulator shows it.
  const TerminalEmulator& screen() const { return emulator_; }
  std::string Row(int row) const { return emulator_.Row(row); }
  // The row without its trailing blanks.
  std::string TrimmedRow(int row) const {
    std::string text = emulator_.Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string Text(int row, int column, int length) const {
    return emulator_.Text(row, column, length);
  }
  std::string Glyph(int row, int column) const { return emulator_.Glyph(row, column); }
  CellStyle Style(int row, int column) const { return emulator_.Style(row, column); }
  CursorState Cursor() const { return emulator_.Cursor(); }

  // Every byte the program wrote to the terminal, and a mark into it.
  const std::string& transcript() const { return transcript_; }
  std::size_t mark() const { return transcript_.size(); }
  std::string_view OutputSince(std::size_t mark) const;
  // What the program wrote into the standard output pipe (Redirect::Pipe).
  const std::string& redirected_output() const { return redirected_output_; }

  // The terminal's modes when the program started, and now.
  const termios& modes_before() const { return modes_before_; }
  termios Modes() const;

  pid_t pid() const { return pid_; }
  bool exited() const { return status_.has_value(); }

 private:
  void Start(const PtyOptions& options);
  // Waits at most timeout_ms for output or the exit and takes in what came.
  void Pump(int timeout_ms);
  // Once the program has exited: reads the standard output pipe to its end and the terminal
  // up to a marker the harness writes after the exit, so that nothing the program wrote is
  // left unread.
  void Drain();
  void ReadTerminal();
  void TakeTerminalBytes(std::string_view bytes);
  void ReadRedirectedOutput();
  void Reap();

  TerminalEmulator emulator_;
  int master_ = -1;
  int slave_ = -1;  // kept open: the terminal outlives the program, its modes stay readable
  int input_pipe_ = -1;
  int output_pipe_ = -1;
  int unread_pipe_ = -1;  // the read end of Redirect::UnreadPipe
  pid_t pid_ = -1;
  termios modes_before_{};
  std::string transcript_;
  std::string redirected_output_;
  std::optional<ExitStatus> status_;
  bool drained_ = false;
  bool marker_pending_ = false;
  std::string held_;  // terminal bytes that may be the start of the end marker
};

// True when two sets of modes are the same in every flag and control character.
bool SameModes(const termios& a, const termios& b);

}  // namespace vardeln::harness
