// SPDX-License-Identifier: MIT
#pragma once

namespace cellwarden::ui {

// On a Wayland session the window goes through XWayland unless the user chose a platform
// (QT_QPA_PLATFORM): a Wayland client never hears that the compositor minimised it, so the
// window would never go to the tray, and a later start could not bring it to the front without
// an activation token. Without XWayland, Qt falls back to Wayland itself. Call it before the
// application object is made. docs/desktops.md has the measurements.
void PreferXWaylandOnWaylandSessions();

}  // namespace cellwarden::ui
