// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace cellwarden::ui {

// An environment variable's value; nullopt when it is not set.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// Asks a display of each kind, with the environment as Qt would ask it: empty when it answers,
// otherwise what it did ("does not answer", or its refusal).
struct DisplayProbes {
  std::function<std::string()> x;
  std::function<std::string()> wayland;
};

// Qt aborts the program, in its own words, when none of the platforms it tries can be reached.
// This tells the same before Qt is started: the line to print when the platforms Qt would try
// (QT_QPA_PLATFORM, or X and Wayland as DISPLAY, WAYLAND_DISPLAY and XDG_SESSION_TYPE say) are
// only X and Wayland and none of their displays answers; nullopt when one does, or when Qt is
// to use a platform the program cannot look at (offscreen, for instance).
std::optional<std::string> NoGraphicalSessionLine(const EnvironmentReader& environment,
                                                  const DisplayProbes& probes);

// The same on this process's environment, with the X and Wayland displays asked for real.
std::optional<std::string> NoGraphicalSessionLine();

}  // namespace cellwarden::ui
