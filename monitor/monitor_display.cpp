// SPDX-License-Identifier: MIT
#include "monitor/monitor_display.h"

#include "battery/capacity_text.h"

namespace cellwarden {

// 99999 of 100000 would round to "100", without decimals; of 100009 it is 99.99%.
std::string WidestCapacityPattern(char decimal_separator) {
  return battery::CapacityText(99999, 100009, decimal_separator);
}

}  // namespace cellwarden
