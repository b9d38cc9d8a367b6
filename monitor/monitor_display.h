// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace cellwarden {

// A window element with a text (a label's text, a button's caption). It belongs to the window
// and is touched on the UI thread only; setting the text also repaints it.
class TextControl {
 public:
  virtual ~TextControl() = default;
  virtual const std::string& Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

// The window elements a monitor writes to. The window outlives every monitor.
struct MonitorDisplay {
  TextControl* current;   // the last voltage text
  TextControl* label5;    // the capacity text, once, when the monitor is made
  TextControl* timeleft;  // the time-left estimate
  TextControl* button2;   // "start monitoring" once the monitor no longer guards
};

// A capacity text with as many digits as any a monitor writes to `label5`: five for the
// capacity (100 Wh is the most a laptop carries) and a ratio below 100%, for a window that
// must leave room for them.
std::string WidestCapacityPattern(char decimal_separator);

}  // namespace cellwarden
