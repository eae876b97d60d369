#include "process/process.h"

int main() {
  return vardeln::process::RunProcess();
}
