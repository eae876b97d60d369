#include <span>

#include "hosts/unix/command_line.h"
#include "hosts/unix/process.h"

int main(int argc, char** argv) {
  // --version and --help are answered before anything of the terminal is touched.
  const std::span<const char* const> arguments(argv + 1, argc > 0 ? argc - 1 : 0);
  if (const auto answer = vardeln::hosts::unix_host::OptionAnswer(arguments))
    return vardeln::hosts::unix_host::WriteAnswer(*answer);
  return vardeln::hosts::unix_host::RunProcess();
}
