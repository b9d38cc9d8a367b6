// SPDX-License-Identifier: MIT
#include "monitor/base/first_character_linux.h"

#include <cwchar>

namespace cellwarden {

std::string FirstCharacterInLocale(const std::string& text, locale_t locale) {
  if (text.empty()) return text;
  // mbrlen has no form that takes a locale; the thread's own locale is switched only for the
  // call, and the process's global one, which others rely on, stays as it is.
  const locale_t previous = uselocale(locale);
  std::mbstate_t state{};
  size_t length = std::mbrlen(text.data(), text.size(), &state);
  uselocale(previous);
  // (size_t)-1 is no character, (size_t)-2 one cut short.
  if (length == 0 || length > text.size()) length = 1;
  return text.substr(0, length);
}

}  // namespace cellwarden
