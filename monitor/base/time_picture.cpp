// SPDX-License-Identifier: MIT
#include "monitor/base/time_picture.h"

#include <string>
#include <vector>

namespace cellwarden {
namespace {

struct Element {
  char letter = 0;  // 'h', 'H', 'm', 's', 't', or 0 for literal text
  size_t count = 0;
  std::string text;
};

bool IsFieldLetter(char c) { return c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't'; }

std::vector<Element> Elements(std::string_view picture) {
  std::vector<Element> elements;
  const auto text = [&elements](char c) {
    if (elements.empty() || elements.back().letter != 0) elements.push_back({});
    elements.back().text += c;
  };
  bool quoted = false;
  for (size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == '\'') {
      // Two quotes in a row inside quoted text stand for one quote.
      if (quoted && i + 1 < picture.size() && picture[i + 1] == '\'') {
        text('\'');
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && IsFieldLetter(c)) {
      size_t count = 1;
      while (i + 1 < picture.size() && picture[i + 1] == c) {
        ++count;
        ++i;
      }
      elements.push_back({c, count, {}});
    } else {
      text(c);
    }
  }
  return elements;
}

}  // namespace

std::optional<TimeFormatFields> ReadTimePicture(std::string_view picture) {
  const std::vector<Element> elements = Elements(picture);
  size_t hour = 0;
  while (hour < elements.size() && elements[hour].letter != 'h' && elements[hour].letter != 'H') {
    ++hour;
  }
  if (hour == elements.size()) return std::nullopt;

  TimeFormatFields fields;
  fields.twelve_hour_clock = elements[hour].letter == 'h';
  fields.leading_zero_hours = elements[hour].count >= 2;
  std::string between;
  for (size_t i = hour + 1; i < elements.size(); ++i) {
    if (elements[i].letter == 'm') {
      fields.time_separator = between;
      break;
    }
    between += elements[i].text;
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].letter == 't') {
      fields.designator_first = i < hour;
      break;
    }
  }
  return fields;
}

}  // namespace cellwarden
