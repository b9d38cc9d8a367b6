// SPDX-License-Identifier: MIT
#pragma once

#include <locale.h>

#include <string>

namespace cellwarden {

// The first character of `text`, whole, by the multi-byte rules of the code set of `locale`'s
// LC_CTYPE. A byte that begins no character there, or a character cut short, stands alone.
std::string FirstCharacterInLocale(const std::string& text, locale_t locale);

}  // namespace cellwarden
