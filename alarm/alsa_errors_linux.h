// SPDX-License-Identifier: MIT
#pragma once

namespace cellwarden::alarm {

// alsa-lib writes its own error lines to standard error (16 of them for one PCM opened where
// there is neither a sound server nor a card); the program says what matters in its own words,
// once, in the journal. Call before the first ALSA call; any thread, any number of times.
void KeepAlsaErrorsOffStandardError();

}  // namespace cellwarden::alarm
