// SPDX-License-Identifier: MIT
// Ends in std::terminate the way its argument names, for the tests of the terminate report.
#include <cstring>
#include <exception>
#include <stdexcept>

int main(int argc, char** argv) {
  const char* how = argc > 1 ? argv[1] : "";
  if (std::strcmp(how, "exception") == 0) throw std::runtime_error("probe: the battery is gone");
  if (std::strcmp(how, "other") == 0) throw 42;
  if (std::strcmp(how, "none") == 0) std::terminate();
  return 2;
}
