// SPDX-License-Identifier: MIT
#include "monitor/journal.h"

namespace cellwarden {

// The program's window and boxes say what matters; it keeps no record on Windows.
std::shared_ptr<Journal> Journal::CreateForPlatform() { return nullptr; }

}  // namespace cellwarden
