// The smallest C++ program that does what the measured runs do in outline: writes a line,
// then reads standard input line by line to its end. Start-up time and peak resident size
// are measured beside it.
#include <iostream>
#include <string>

int main() {
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
