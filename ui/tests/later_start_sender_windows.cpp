// SPDX-License-Identifier: MIT
// Sends the program's window a WM_COPYDATA that no later start sends, as another program might:
//   wrong-tag     a command line under another tag
//   empty         the tag with no bytes
//   oversized     the tag with a line longer than any hand-over
//   unterminated  the tag with a line without its terminating zero
// Prints "answer N" with the window's answer; exits 1 when no window of the program's class runs,
// 3 when it does not answer within 5 s, 2 on a wrong call.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ui/window/form_window_windows.h"
#include "ui/window/later_start_windows.h"

int main(int argc, char** argv) {
  using namespace cellwarden::ui;
  const std::string line = "Cellwarden.exe 11111 1 1 0 1";
  const std::string oversized = "Cellwarden.exe 11111 1 1 0 1" + std::string(64 * 1024, ' ');
  COPYDATASTRUCT data = LaterStartData(line);
  const char* kind = argc == 2 ? argv[1] : "";
  if (std::strcmp(kind, "wrong-tag") == 0) {
    data.dwData = kLaterStartTag ^ 1;
  } else if (std::strcmp(kind, "empty") == 0) {
    data.cbData = 0;
  } else if (std::strcmp(kind, "oversized") == 0) {
    data = LaterStartData(oversized);
  } else if (std::strcmp(kind, "unterminated") == 0) {
    data.cbData = static_cast<DWORD>(line.size());
  } else {
    std::fprintf(stderr, "usage: %s wrong-tag|empty|oversized|unterminated\n", argv[0]);
    return 2;
  }
  HWND window = FindWindowA(kFormWindowClass, nullptr);
  if (window == nullptr) return 1;
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                          5000, &answer) == 0) {
    return 3;
  }
  std::printf("answer %lu\n", static_cast<unsigned long>(answer));
  return 0;
}
