// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace cellwarden {

// The run time's failures that the program's texts are built on. Their messages are the German
// texts of the run-time library this program grew up with; users and their notes know them.

// A text that is no valid Integer text, read in the failing form.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& text);
};

// A non-zero value divided by zero.
class DivisionByZeroError : public std::runtime_error {
 public:
  DivisionByZeroError();
};

// Zero divided by zero.
class InvalidFloatOperationError : public std::runtime_error {
 public:
  InvalidFloatOperationError();
};

}  // namespace cellwarden
