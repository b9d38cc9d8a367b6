#include "monitor/regional_settings.h"

namespace cellwarden {

// Placeholder until the platform's settings are read.
RegionalSettings ReadRegionalSettings() { return {}; }

}  // namespace cellwarden
