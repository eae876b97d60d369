// Faults that end the run. Every layer raises them by throwing; the main sequence's one
// catch turns them into the run-time error report. Nothing below that catch ends the process.
#pragma once

#include <exception>

namespace vardeln::runtime {

// Run-time error numbers that this program can reach.
enum ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kDeviceIoError = 57,
  kInputPastEndOfFile = 62,
};

// A run-time error: an arithmetic fault, an argument out of range, a failed printer write or
// the end of redirected input.
class Fault : public std::exception {
 public:
  explicit Fault(int number) noexcept : number_(number) {}
  int number() const noexcept { return number_; }
  const char* what() const noexcept override { return "vardeln run-time error"; }

 private:
  int number_;
};

// The interrupt: Ctrl+C in an entry, or a pending break found by the break check.
class Break : public std::exception {
 public:
  const char* what() const noexcept override { return "vardeln break"; }
};

// A terminating signal (SIGTERM, SIGHUP, SIGQUIT): the run unwinds, gives the terminal back
// and the process ends by that signal.
class Terminate : public std::exception {
 public:
  explicit Terminate(int signal_number) noexcept : signal_number_(signal_number) {}
  int signal_number() const noexcept { return signal_number_; }
  const char* what() const noexcept override { return "vardeln terminated by a signal"; }

 private:
  int signal_number_;
};

}  // namespace vardeln::runtime
