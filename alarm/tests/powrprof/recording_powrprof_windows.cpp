// SPDX-License-Identifier: MIT
// A POWRPROF.dll for tests, put beside a copy of the program: its SetSuspendState suspends
// nothing. It appends "SetSuspendState <hibernate> <force> <wake events disabled>" (each
// argument's value as passed, in decimal) and CR LF to the file named by
// CELLWARDEN_POWRPROF_RECORD, and returns CELLWARDEN_POWRPROF_RESULT (1 when it is not set),
// with the thread's last error set to CELLWARDEN_POWRPROF_ERROR when that is set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Record(const char* line) {
  char path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("CELLWARDEN_POWRPROF_RECORD", path, sizeof path);
  if (length == 0 || length >= sizeof path) return false;
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(std::strlen(line));
  const bool complete = WriteFile(file, line, size, &written, nullptr) && written == size;
  CloseHandle(file);
  return complete;
}

// The number in the environment variable `name`, or `fallback` when it is not set.
unsigned long ChosenNumber(const char* name, unsigned long fallback) {
  char text[16] = {};
  const DWORD length = GetEnvironmentVariableA(name, text, sizeof text);
  if (length == 0 || length >= sizeof text) return fallback;
  return std::strtoul(text, nullptr, 0);
}

}  // namespace

extern "C" __declspec(dllexport) BOOLEAN WINAPI
    SetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wake_events_disabled) {
  char line[64];
  std::snprintf(line, sizeof line, "SetSuspendState %u %u %u\r\n", hibernate, force,
                wake_events_disabled);
  // A call that leaves no record must not look like one that was never made.
  if (!Record(line)) return FALSE;
  const auto result = static_cast<BOOLEAN>(ChosenNumber("CELLWARDEN_POWRPROF_RESULT", TRUE));
  const auto error = static_cast<DWORD>(ChosenNumber("CELLWARDEN_POWRPROF_ERROR", ERROR_SUCCESS));
  if (error != ERROR_SUCCESS) SetLastError(error);
  return result;
}
