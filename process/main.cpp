#include <span>

#include "process/command_line.h"
#include "process/process.h"

int main(int argc, char** argv) {
  // --version and --help are answered before anything of the terminal is touched.
  const std::span<const char* const> arguments(argv + 1, argc > 0 ? argc - 1 : 0);
  if (const auto answer = vardeln::process::OptionAnswer(arguments))
    return vardeln::process::WriteAnswer(*answer);
  return vardeln::process::RunProcess();
}
