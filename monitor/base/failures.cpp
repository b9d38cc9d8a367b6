// SPDX-License-Identifier: MIT
#include "monitor/base/failures.h"

namespace cellwarden {

ConversionError::ConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' ist kein gültiger Integerwert") {}

DivisionByZeroError::DivisionByZeroError() : std::runtime_error("Gleitkommadivision durch Null") {}

InvalidFloatOperationError::InvalidFloatOperationError()
    : std::runtime_error("Ungültige Gleitkommaoperation") {}

}  // namespace cellwarden
