// SPDX-License-Identifier: MIT
// Prints what another program's window shows, for the end-to-end tests: its client size, then
// one line a child window in the order the tab key follows:
//   class|left,top,right,bottom|flags|text
// with the rectangle in the parent's client coordinates and flags of "tab", "disabled",
// "checked" and "focus". Exits 1 when no visible top-level window has the given title. A window
// whose program does not answer (stopped, say) is passed over for the next one of that title.
// With --redraw first it has the window and its controls drawn anew whole instead, as a
// rendering to compare a screenshot with.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string ClassName(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

std::string Text(HWND window) {
  char text[512] = {};
  // Asks the window itself, so controls of other processes answer too.
  SendMessageA(window, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
  return text;
}

// The window that has the keyboard on the thread of `window`, which may be another process's.
HWND FocusOfThreadOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::string Flags(HWND window) {
  std::string flags;
  const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  if (style & WS_TABSTOP) flags += "tab ";
  if (!IsWindowEnabled(window)) flags += "disabled ";
  if (ClassName(window) == "Button" && SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED)
    flags += "checked ";
  if (FocusOfThreadOf(window) == window) flags += "focus ";
  return flags;
}

void PrintChild(HWND parent, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  std::printf("%s|%ld,%ld,%ld,%ld|%s|%s\n", ClassName(child).c_str(), rect.left, rect.top,
              rect.right, rect.bottom, Flags(child).c_str(), Text(child).c_str());
}

struct Search {
  const char* title;
  HWND found;
};

bool Answers(HWND window) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored) != 0;
}

BOOL CALLBACK FindAnsweringWindow(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<Search*>(search_address);
  if (!IsWindowVisible(window)) return TRUE;
  // Another process's title comes from the system's copy, which asks no program.
  char title[256] = {};
  if (GetWindowTextA(window, title, sizeof(title)) == 0 || std::string(title) != search->title)
    return TRUE;
  if (!Answers(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  const bool redraw = argc == 3 && std::string(argv[1]) == "--redraw";
  if (argc != 2 && !redraw) {
    std::fprintf(stderr, "usage: %s [--redraw] TITLE\n", argv[0]);
    return 2;
  }
  Search search{argv[argc - 1], nullptr};
  EnumWindows(&FindAnsweringWindow, reinterpret_cast<LPARAM>(&search));
  HWND window = search.found;
  if (window == nullptr) return 1;
  if (redraw) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 0;
  }
  RECT client;
  GetClientRect(window, &client);
  std::printf("client %ldx%ld\n", client.right, client.bottom);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    PrintChild(window, child);
  }
  return 0;
}
