// SPDX-License-Identifier: MIT
// Prints a line and exits with the code given as its argument: shows that what a Windows test
// program prints and returns reaches CTest through the Wine runner.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  std::puts("exit probe ran");
  return argc > 1 ? std::atoi(argv[1]) : 0;
}
