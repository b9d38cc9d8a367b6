// SPDX-License-Identifier: MIT
// Ends the session for one program as Windows does at a logoff: every top-level window of the
// process that owns the window titled TITLE is asked WM_QUERYENDSESSION, and when all consent,
// each gets WM_ENDSESSION with TRUE. The process is left running, as the system would leave it
// for a moment after the last message. Exits 0 when all consented, 1 when one refused, 2 when
// there is no such window.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

struct Search {
  DWORD process;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindowOfProcess(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<Search*>(search_address);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process) search->windows.push_back(window);
  return TRUE;
}

// The flag word as the system passes it; its top bit set.
const LPARAM kLogoff = static_cast<LPARAM>(static_cast<LONG>(ENDSESSION_LOGOFF));

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
    return 2;
  }
  HWND window = FindWindowA(nullptr, argv[1]);  // hidden ones too: the program may be in the tray
  if (window == nullptr) return 2;
  Search search{0, {}};
  GetWindowThreadProcessId(window, &search.process);
  EnumWindows(&CollectWindowOfProcess, reinterpret_cast<LPARAM>(&search));

  bool all_consent = true;
  for (HWND each : search.windows) {
    if (SendMessageA(each, WM_QUERYENDSESSION, 0, kLogoff) == FALSE) {
      char class_name[64] = {};
      GetClassNameA(each, class_name, sizeof class_name);
      std::printf("refused by a window of class %s\n", class_name);
      all_consent = false;
    }
  }
  if (!all_consent) return 1;
  for (HWND each : search.windows) SendMessageA(each, WM_ENDSESSION, TRUE, kLogoff);
  return 0;
}
