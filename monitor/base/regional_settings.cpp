// SPDX-License-Identifier: MIT
#include "monitor/base/regional_settings.h"

namespace cellwarden {

RegionalSettingsSnapshot::RegionalSettingsSnapshot(RegionalSettings settings)
    : current_(std::make_shared<const RegionalSettings>(std::move(settings))) {}

std::shared_ptr<const RegionalSettings> RegionalSettingsSnapshot::Current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void RegionalSettingsSnapshot::Replace(RegionalSettings settings) {
  auto fresh = std::make_shared<const RegionalSettings>(std::move(settings));
  std::lock_guard lock(mutex_);
  current_ = std::move(fresh);
}

}  // namespace cellwarden
