/*
 * Hands the whole run to RunProcess and returns its result as the exit code.
 */
#include "app/process.h"

int main() {
  return vardeln::app::RunProcess();
}
