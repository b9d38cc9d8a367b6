// SPDX-License-Identifier: MIT
// Starts a program the way a shortcut set to run minimised does: with the show command
// SW_SHOWMINNOACTIVE in its start-up information. (Wine's "start /min" passes SW_SHOWMINIMIZED.)
// Arguments after the program's are passed on to it, each in double quotes.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM.exe [ARGS...]\n", argv[0]);
    return 2;
  }
  std::string command_line = std::string("\"") + argv[1] + "\"";
  for (int i = 2; i < argc; ++i) command_line += std::string(" \"") + argv[i] + "\"";
  STARTUPINFOA start_up{};
  start_up.cb = sizeof(start_up);
  start_up.dwFlags = STARTF_USESHOWWINDOW;
  start_up.wShowWindow = SW_SHOWMINNOACTIVE;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[1], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &start_up, &process)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
