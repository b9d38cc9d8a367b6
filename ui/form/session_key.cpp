// SPDX-License-Identifier: MIT
#include "ui/form/session_key.h"

#include <cstdint>

namespace cellwarden::ui {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr size_t kHashDigits = 16;

bool KeptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string Escaped(std::string_view value) {
  std::string key;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (KeptAsIs(byte)) {
      key += c;
    } else {
      key += '_';
      key += kHexDigits[byte >> 4];
      key += kHexDigits[byte & 0xf];
    }
  }
  return key;
}

// FNV-1a: no secret to keep, only distinct long values to tell apart.
std::string HashDigits(std::string_view text) {
  uint64_t hash = 14695981039346656037u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  std::string digits(kHashDigits, '0');
  for (size_t i = kHashDigits; i-- > 0; hash >>= 4) digits[i] = kHexDigits[hash & 0xf];
  return digits;
}

std::string Bounded(std::string key) {
  if (key.size() <= kMostSessionKeyBytes) return key;
  const std::string hash = HashDigits(key);
  return key.substr(0, kMostSessionKeyBytes - hash.size() - 1) + "-" + hash;
}

}  // namespace

std::string SessionKey(std::string_view session_id, std::string_view wayland_display,
                       std::string_view display) {
  // The kind comes first, so a session and a display of the same name stay apart.
  if (!session_id.empty()) return Bounded("session-" + Escaped(session_id));
  if (!wayland_display.empty()) return Bounded("wayland-" + Escaped(wayland_display));
  if (!display.empty()) return Bounded("x-" + Escaped(display));
  return "none";
}

}  // namespace cellwarden::ui
