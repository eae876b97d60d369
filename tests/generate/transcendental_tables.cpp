// Prints runtime/transcendental_tables.h, every entry made again from MPFR:
//   build/tests/transcendental_tables > runtime/transcendental_tables.h
#include <cstdio>
#include <string>

#include "tests/reference/transcendental_tables_text.h"

int main() {
  const std::string text = vardeln::reference::TranscendentalTablesText();
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
