// SPDX-License-Identifier: MIT
#include "monitor/base/first_character_windows.h"

#include <windows.h>

namespace cellwarden {
namespace {

// The ANSI code page can be UTF-8 (Windows 10's option for it), which the lead-byte table of
// the double-byte pages does not describe.
size_t Utf8CharacterLength(const std::string& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  // 0xF8 and above begin no UTF-8 sequence: such a byte is a character of its own.
  const size_t declared = lead >= 0xF8   ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 1;
  size_t length = 1;
  while (length < declared && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

}  // namespace

std::string FirstCharacterInCodePage(const std::string& text, unsigned code_page) {
  if (text.empty()) return text;
  if (code_page == CP_UTF8) return text.substr(0, Utf8CharacterLength(text));
  const bool lead = IsDBCSLeadByteEx(code_page, static_cast<BYTE>(text[0])) != 0;
  return text.substr(0, lead && text.size() >= 2 ? 2 : 1);
}

}  // namespace cellwarden
