// SPDX-License-Identifier: MIT
#include "monitor/base/strftime_time_format.h"

#include <string>
#include <vector>

namespace cellwarden {
namespace {

enum class Part { kText, kHour, kMinute, kDesignator, kOther };

struct Token {
  Part part = Part::kText;
  std::string text;           // for kText
  bool twelve_hour = false;   // for kHour
  bool leading_zero = false;  // for kHour
  bool lower_case = false;    // for kDesignator
};

// glibc's stand-in for %r when the locale leaves T_FMT_AMPM empty.
constexpr std::string_view kDefaultAmPmFormat = "%I:%M:%S %p";

class Tokenizer {
 public:
  Tokenizer(std::string_view format, std::string_view am_pm_format)
      : format_(format), am_pm_format_(am_pm_format.empty() ? kDefaultAmPmFormat : am_pm_format) {}

  std::vector<Token> Tokens() {
    Expand(format_, 0);
    return std::move(tokens_);
  }

 private:
  void Expand(std::string_view format, int depth) {
    // %X inside T_FMT, or %r inside T_FMT_AMPM, would otherwise expand for ever.
    if (depth > 3) return;
    size_t i = 0;
    while (i < format.size()) {
      if (format[i] != '%' || i + 1 == format.size()) {
        Text(format.substr(i, 1));
        ++i;
        continue;
      }
      ++i;
      // GNU flags: "-" and "_" drop the zero padding, "0" asks for it, "#" swaps case.
      std::optional<bool> zero_padding;
      bool swap_case = false;
      while (i < format.size() &&
             std::string_view("-_0^#").find(format[i]) != std::string_view::npos) {
        if (format[i] == '-' || format[i] == '_') zero_padding = false;
        if (format[i] == '0') zero_padding = true;
        if (format[i] == '#') swap_case = true;
        ++i;
      }
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;  // width
      if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;   // alternative forms
      if (i == format.size()) break;
      Conversion(format[i++], zero_padding, swap_case, depth);
    }
  }

  void Conversion(char c, std::optional<bool> zero_padding, bool swap_case, int depth) {
    switch (c) {
      case 'H':
        return Hour(false, zero_padding.value_or(true));
      case 'k':
        return Hour(false, zero_padding.value_or(false));
      case 'I':
        return Hour(true, zero_padding.value_or(true));
      case 'l':
        return Hour(true, zero_padding.value_or(false));
      case 'M':
        return Field(Part::kMinute);
      case 'p':
        return Designator(swap_case);
      case 'P':
        return Designator(true);
      case 'r':
        return Expand(am_pm_format_, depth + 1);
      case 'T':
        return Expand("%H:%M:%S", depth + 1);
      case 'R':
        return Expand("%H:%M", depth + 1);
      case 'X':
        return Expand(format_, depth + 1);
      case 'n':
        return Text("\n");
      case 't':
        return Text("\t");
      case '%':
        return Text("%");
      default:
        return Field(Part::kOther);
    }
  }

  void Hour(bool twelve_hour, bool leading_zero) {
    Token& token = Add(Part::kHour);
    token.twelve_hour = twelve_hour;
    token.leading_zero = leading_zero;
  }

  void Field(Part part) { Add(part); }

  void Designator(bool lower_case) { Add(Part::kDesignator).lower_case = lower_case; }

  void Text(std::string_view text) {
    if (tokens_.empty() || tokens_.back().part != Part::kText) tokens_.push_back({});
    tokens_.back().text += text;
  }

  Token& Add(Part part) {
    tokens_.push_back({});
    tokens_.back().part = part;
    return tokens_.back();
  }

  std::string_view format_;
  std::string_view am_pm_format_;
  std::vector<Token> tokens_;
};

}  // namespace

// The first hour field decides: %I and %l count 12 hours, %H and %k 24; %H and %I pad with a
// zero, %k and %l with a space (the GNU flags "-", "_" and "0" override). An AM/PM field (%p,
// %P) anywhere makes the clock a 12-hour one and, standing before the hour, puts the designator
// first. The separator is the literal text between the hour and the minute field.
std::optional<TimeFormatFields> ReadStrftimeTimeFormat(std::string_view format,
                                                       std::string_view am_pm_format) {
  const std::vector<Token> tokens = Tokenizer(format, am_pm_format).Tokens();
  size_t hour = 0;
  while (hour < tokens.size() && tokens[hour].part != Part::kHour) ++hour;
  if (hour == tokens.size()) return std::nullopt;

  TimeFormatFields fields;
  fields.twelve_hour_clock = tokens[hour].twelve_hour;
  fields.leading_zero_hours = tokens[hour].leading_zero;
  // The separator is the literal text up to the minute field; none when no minute follows.
  std::string between;
  for (size_t i = hour + 1; i < tokens.size(); ++i) {
    if (tokens[i].part == Part::kMinute) {
      fields.time_separator = between;
      break;
    }
    if (tokens[i].part == Part::kText) between += tokens[i].text;
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].part != Part::kDesignator) continue;
    // An AM/PM field makes the clock a 12-hour one, whatever the hour field says.
    fields.twelve_hour_clock = true;
    fields.designator_first = i < hour;
    fields.lower_case_designators = tokens[i].lower_case;
    break;
  }
  return fields;
}

}  // namespace cellwarden
