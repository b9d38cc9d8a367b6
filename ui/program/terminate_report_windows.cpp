// SPDX-License-Identifier: MIT
// The Windows programs' default terminate handler, in place of libstdc++'s own one of the same
// name. That one demangles the exception's type, and linking it brings the demangler and mingw's
// printf with its float conversion along: about 76 KiB, a fifth of the 32-bit program. An object
// named on the link command line is read before the archives, so with this definition there the
// library's object is never pulled in (were it pulled in for another symbol, the link would fail
// on the duplicate rather than quietly keep it). The report is the library's, except that the
// type's name is the compiler's mangled one; then it aborts as the library's does.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  // A second call means the report itself ended in terminate.
  static bool terminating = false;
  if (terminating) {
    std::fputs("terminate called recursively\n", stderr);
    std::abort();
  }
  terminating = true;

  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) {
    std::fputs("terminate called without an active exception\n", stderr);
    std::abort();
  }
  std::fputs("terminate called after throwing an instance of '", stderr);
  std::fputs(type->name(), stderr);
  std::fputs("'\n", stderr);
  try {
    throw;
  } catch (const std::exception& exception) {
    std::fputs("  what():  ", stderr);
    std::fputs(exception.what(), stderr);
    std::fputs("\n", stderr);
  } catch (...) {
  }
  std::abort();
}

}  // namespace __gnu_cxx
