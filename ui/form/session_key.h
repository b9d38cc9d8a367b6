// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cellwarden::ui {

// The most bytes of a session key, so that a socket path in the runtime folder stays within the
// 107 bytes the system allows.
inline constexpr size_t kMostSessionKeyBytes = 48;

// The name of one login session among the user's, from the environment's values (empty when
// unset): its logind session, or else its Wayland or X display. The runtime folder is one for
// all sessions of a user, so the key tells their guards apart. Safe in a file name: only
// [A-Za-z0-9-], every other byte written as "_" and its two hex digits, so distinct values give
// distinct keys; a longer key ends in a hash of the whole.
std::string SessionKey(std::string_view session_id, std::string_view wayland_display,
                       std::string_view display);

}  // namespace cellwarden::ui
