// SPDX-License-Identifier: MIT
#include "alarm/alsa_errors_linux.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace cellwarden::alarm {
namespace {

void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void KeepAlsaErrorsOffStandardError() {
  static std::once_flag set;
  std::call_once(set, [] { snd_lib_error_set_handler(DropAlsaError); });
}

}  // namespace cellwarden::alarm
