// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace cellwarden {

// The first character of `text`, whole, in the Windows code page `code_page`: a lead byte of a
// double-byte code page takes the byte after it along, and UTF-8 its sequence. A lead byte with
// nothing after it, or a byte that begins no UTF-8 sequence, stands alone.
std::string FirstCharacterInCodePage(const std::string& text, unsigned code_page);

}  // namespace cellwarden
