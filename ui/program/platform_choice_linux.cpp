// SPDX-License-Identifier: MIT
#include "ui/program/platform_choice_linux.h"

#include <cstdlib>
#include <string_view>

namespace cellwarden::ui {
namespace {

// An empty value counts as unset, so an empty QT_QPA_PLATFORM is no user choice and may be
// overwritten below.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

void PreferXWaylandOnWaylandSessions() {
  if (IsSet("QT_QPA_PLATFORM")) return;
  const char* session_type = std::getenv("XDG_SESSION_TYPE");
  // Either sign is enough: with WAYLAND_DISPLAY=wayland-0 this holds even when XDG_SESSION_TYPE is
  // missing or says "tty".
  const bool wayland_session =
      IsSet("WAYLAND_DISPLAY") ||
      (session_type != nullptr && std::string_view(session_type) == "wayland");
  // Qt tries the platforms in this order.
  if (wayland_session) setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

}  // namespace cellwarden::ui
