// SPDX-License-Identifier: MIT
#include "monitor/monitor_display.h"

#include "battery/capacity_text.h"

namespace cellwarden {

std::string WidestCapacityPattern(char decimal_separator) {
  return battery::CapacityText(99999, 100000, decimal_separator);
}

}  // namespace cellwarden
