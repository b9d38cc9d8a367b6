// SPDX-License-Identifier: MIT
#include "ui/window/form_window_windows.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "ui/form/text_fit.h"
#include "ui/window/command_line_windows.h"
#include "ui/window/dpi_scale_windows.h"
#include "ui/window/form_font_windows.h"
#include "ui/window/later_start_windows.h"
#include "ui/window/ui_thread_windows.h"

namespace cellwarden::ui {
namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kFirstControlId = 100;
// The form's own background, which its labels and boxes share.
constexpr int kBackgroundColour = COLOR_BTNHIGHLIGHT;

struct ControlClass {
  const char* name;
  DWORD style;
  DWORD extended_style;
};

ControlClass ClassOf(const ControlPlacement& placement) {
  switch (placement.kind) {
    case ControlKind::kEdit:
      return {"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::kButton:
      return {"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
    // Not the automatic kinds: the form's model decides the state, the view only shows it.
    case ControlKind::kCheckBox:
      return {"BUTTON", WS_TABSTOP | BS_CHECKBOX, 0};
    case ControlKind::kRadioButton:
      return {"BUTTON", WS_TABSTOP | BS_RADIOBUTTON, 0};
    case ControlKind::kLabel:
      break;
  }
  return {
      "STATIC",
      static_cast<DWORD>(SS_NOPREFIX | (placement.right_aligned ? SS_RIGHT : SS_LEFTNOWORDWRAP)),
      0};
}

bool IsCheckable(ControlKind kind) {
  return kind == ControlKind::kCheckBox || kind == ControlKind::kRadioButton;
}

std::string WindowText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(
      static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The controls that take the focus come first, in the tab order, since the order of making is
// the order the tab key follows; the others after them.
std::vector<const ControlPlacement*> CreationOrder() {
  std::vector<const ControlPlacement*> order;
  for (std::string_view name : kTabOrder) {
    for (const ControlPlacement& placement : kFormLayout) {
      if (placement.name == name) order.push_back(&placement);
    }
  }
  for (const ControlPlacement& placement : kFormLayout) {
    if (std::find(order.begin(), order.end(), &placement) == order.end())
      order.push_back(&placement);
  }
  return order;
}

// A control's place in the client area, in device pixels.
RECT DeviceRectangle(const ControlPlacement& placement, UINT dpi) {
  return ToDevicePixels(RECT{placement.left, placement.top, placement.left + placement.width,
                             placement.top + placement.height},
                        dpi);
}

void RegisterFormWindowClass(WNDPROC procedure, HICON large_icon, HICON small_icon) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hIcon = large_icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(kBackgroundColour);
  window_class.lpszClassName = kFormWindowClass;
  RegisterClassExA(&window_class);
}

}  // namespace

Win32FormWindow::Win32FormWindow(TForm1& form, HICON large_icon, HICON small_icon,
                                 RegionalSettingsSnapshot& regional)
    : form_(form),
      regional_(regional),
      // The screen's DPI until the window has one: it opens on the screen's first monitor.
      dpi_(WindowDpi(nullptr)) {
  RegisterFormWindowClass(&OwnedWindowProcedure<Win32FormWindow>, large_icon, small_icon);
  const SIZE frame = FrameSize(ToDevicePixels(kClientWidth, dpi_),
                               ToDevicePixels(kClientHeight, dpi_), kFormStyle, dpi_);
  const std::string caption(kFormCaption);
  window_.Reset(CreateWindowExA(0, kFormWindowClass, caption.c_str(), kFormStyle, 0, 0, frame.cx,
                                frame.cy, nullptr, nullptr, GetModuleHandleA(nullptr), this));
  CreateControls();
  if (const UINT dpi = WindowDpi(window_.Get()); window_ && dpi != dpi_) ChangeDpi(dpi, nullptr);
}

Win32FormWindow::~Win32FormWindow() {
  for (const ControlView& view : controls_) view.model->SetListener({});
  // A window still standing is destroyed without this object, which is going.
  if (window_) ReleaseWindowOwner(window_.Get());
}

HWND Win32FormWindow::ControlHandle(std::string_view name) const {
  for (const ControlView& view : controls_) {
    if (view.placement->name == name) return view.window;
  }
  return nullptr;
}

void Win32FormWindow::CreateControls() {
  for (const ControlPlacement* placement : CreationOrder()) {
    Control* model = form_.FindControl(placement->name);
    const ControlClass control_class = ClassOf(*placement);
    const auto id = kFirstControlId + static_cast<int>(placement - kFormLayout.data());
    const RECT place = DeviceRectangle(*placement, dpi_);
    HWND control = CreateWindowExA(
        control_class.extended_style, control_class.name, model->Text().c_str(),
        WS_CHILD | WS_VISIBLE | control_class.style, place.left, place.top,
        place.right - place.left, place.bottom - place.top, window_.Get(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    controls_.push_back({placement, model, control});
  }
  SetFonts();
  // Listeners only once the list is complete: they refer to its elements. Each runs at once,
  // so the view starts from its model.
  for (const ControlView& view : controls_) {
    FitLabel(view);
    view.model->SetListener([this, &view] { Mirror(view); });
  }
}

void Win32FormWindow::Mirror(const ControlView& view) {
  const Control& model = *view.model;
  if (WindowText(view.window) != model.Text()) {
    SetWindowTextA(view.window, model.Text().c_str());
    FitLabel(view);
  }
  if (IsCheckable(view.placement->kind)) {
    const WPARAM state = model.Checked() ? BST_CHECKED : BST_UNCHECKED;
    if (static_cast<WPARAM>(SendMessageA(view.window, BM_GETCHECK, 0, 0)) != state)
      SendMessageA(view.window, BM_SETCHECK, state, 0);
  }
  if ((IsWindowEnabled(view.window) != FALSE) != model.Enabled())
    EnableWindow(view.window, model.Enabled() ? TRUE : FALSE);
  // While the UI thread waits in a pause no message loop paints: a hand-over repaints at once.
  if (!Win32UiThread::ServingFromMessageLoop()) UpdateWindow(view.window);
}

// Each control in the form's face at its own height: the layout's where all its texts fit. The
// heights are in the layout's 96-DPI pixels, chosen anew at each DPI in the fonts the controls
// get there.
void Win32FormWindow::SetFonts() {
  font_sizes_ = ChooseControlFontSizes(
      FormFace(), TextsTheWindowCanShow(form_, *regional_.Current()),
      [this](const ControlPlacement& place) { return ControlHandle(place.name); }, dpi_);
  ApplyFonts();
}

// The fonts of the chosen heights at the window's DPI, each control given its own.
void Win32FormWindow::ApplyFonts() {
  const char* face = FormFace();
  std::array<UniqueFont, kFontPixelHeight + 1> fonts;
  for (const ControlView& view : controls_) {
    const int pixel_height = font_sizes_.Of(*view.placement);
    UniqueFont& font = fonts[static_cast<size_t>(pixel_height)];
    if (!font) font = CreateFormFont(face, ToDevicePixels(pixel_height, dpi_));
    SendMessageA(view.window, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
  }
  fonts_ = std::move(fonts);  // no control has the old ones now
}

// Labels take the width of their text in their font; a right-aligned one keeps its right edge.
// A label that moves is drawn anew whole at once, with the form's background where it was: the
// system would keep its old pixels where its old and new places overlap, so a right-aligned
// text that grew showed a stale digit in front of the new ones.
void Win32FormWindow::FitLabel(const ControlView& view) {
  const ControlPlacement& placement = *view.placement;
  if (placement.kind != ControlKind::kLabel) return;
  const RECT place = DeviceRectangle(placement, dpi_);
  const auto font = reinterpret_cast<HFONT>(SendMessageA(view.window, WM_GETFONT, 0, 0));
  const int width = TextExtent(view.window, font, view.model->Text()).cx;
  const int left = placement.right_aligned ? place.right - width : place.left;
  const RECT fitted{left, place.top, left + width, place.bottom};
  RECT before;
  GetWindowRect(view.window, &before);
  MapWindowPoints(HWND_DESKTOP, window_.Get(), reinterpret_cast<POINT*>(&before), 2);
  if (EqualRect(&before, &fitted)) return;
  SetWindowPos(view.window, nullptr, fitted.left, fitted.top, width, fitted.bottom - fitted.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  RECT both;
  UnionRect(&both, &before, &fitted);
  const UINT now = Win32UiThread::ServingFromMessageLoop() ? 0 : RDW_UPDATENOW;
  RedrawWindow(window_.Get(), &both, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | now);
}

// The window at another DPI: fonts of the new sizes, the controls at their scaled places, and
// the window where the system suggests, or at its new size where it did not.
void Win32FormWindow::ChangeDpi(UINT dpi, const RECT* suggested) {
  dpi_ = dpi;
  for (const ControlView& view : controls_) {
    const RECT place = DeviceRectangle(*view.placement, dpi_);
    SetWindowPos(view.window, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetFonts();
  for (const ControlView& view : controls_) FitLabel(view);
  if (suggested != nullptr) {
    SetWindowPos(window_.Get(), nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const SIZE frame = FrameSize(ToDevicePixels(kClientWidth, dpi_),
                                 ToDevicePixels(kClientHeight, dpi_), kFormStyle, dpi_);
    SetWindowPos(window_.Get(), nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  }
  RedrawWindow(window_.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32FormWindow::ShowAtStartUp(StartUpShow show) {
  switch (show) {
    case StartUpShow::kToTray:
      // Minimising sends the program to the tray; the window is never seen.
      ShowWindow(window_.Get(), SW_SHOWMINNOACTIVE);
      return;
    case StartUpShow::kMaximized:
      ShowWindow(window_.Get(), SW_SHOWMAXIMIZED);
      break;
    case StartUpShow::kNormal:
      // Not SW_SHOWNORMAL: the system may swap that for the start-up show command on a main
      // window's first showing, and only the two commands above are to be followed. The tray
      // icon's first-showing step brings the window to the front.
      ShowWindow(window_.Get(), SW_SHOWNOACTIVATE);
      break;
  }
  UpdateWindow(window_.Get());
  if (CoolTrayIcon* tray_icon = TrayIcon()) tray_icon->WindowShownFirstTime();
}

LRESULT Win32FormWindow::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COPYDATA:
      return TakeLaterStart(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(kBackgroundColour));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(kBackgroundColour));
    case WM_SIZE:
      if (wparam == SIZE_MINIMIZED) {
        if (CoolTrayIcon* tray_icon = TrayIcon()) tray_icon->ApplicationMinimized();
      }
      break;
    case WM_SHOWWINDOW:
      if (wparam != FALSE) {
        if (CoolTrayIcon* tray_icon = TrayIcon()) tray_icon->WindowShownAgain();
      }
      break;
    case WM_ACTIVATE:
      // The default would give the keyboard to the window itself.
      if (KeepFocus(LOWORD(wparam) != WA_INACTIVE)) return 0;
      break;
    case WM_SETTINGCHANGE:
      regional_.Replace(ReadRegionalSettings());
      break;
    case WM_DPICHANGED:
      ChangeDpi(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_ENDSESSION:
      // Only when the session does end: a logoff that another program refused goes on guarding,
      // and its later alarms still sound.
      if (wparam != FALSE) {
        if (CoolTrayIcon* tray_icon = TrayIcon()) tray_icon->WindowDestroyed();
        if (at_session_end_) at_session_end_();
      }
      return 0;
    case WM_DESTROY:
      if (CoolTrayIcon* tray_icon = TrayIcon()) tray_icon->WindowDestroyed();
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      window_.Release();  // the system has destroyed it
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// A later start's command line: the window comes back, from the tray too, and the form takes the
// arguments; the answer tells the later start what came of them.
LRESULT Win32FormWindow::TakeLaterStart(const COPYDATASTRUCT* data) {
  if (data == nullptr) return 0;
  const std::optional<std::vector<std::string>> arguments =
      LaterStartArguments(*data, AnsiCharStep);
  if (!arguments) return 0;
  if (CoolTrayIcon* tray_icon = TrayIcon()) tray_icon->BringBack();
  return LaterStartAnswer(form_.TakeLaterStart(*arguments));
}

// The control that had the keyboard gets it back when the window is active again, the first in
// the tab order at first.
bool Win32FormWindow::KeepFocus(bool activated) {
  HWND window = window_.Get();
  if (!activated) {
    if (HWND focus = GetFocus(); focus != nullptr && IsChild(window, focus)) focused_ = focus;
    return false;
  }
  if (IsIconic(window)) return false;
  HWND target = focused_ != nullptr && IsWindow(focused_) ? focused_ : nullptr;
  if (target == nullptr) target = GetNextDlgTabItem(window, nullptr, FALSE);
  if (target == nullptr) return false;
  SetFocus(target);
  return true;
}

void Win32FormWindow::Command(int id, int code, HWND control) {
  const auto index = static_cast<size_t>(id - kFirstControlId);
  if (id < kFirstControlId || index >= kFormLayout.size()) return;
  const ControlPlacement& placement = kFormLayout[index];
  if (placement.kind == ControlKind::kEdit && code == EN_CHANGE) {
    form_.FindControl(placement.name)->SetText(WindowText(control));
  } else if (placement.kind != ControlKind::kLabel && code == BN_CLICKED) {
    form_.Click(placement.name);
  }
}

}  // namespace cellwarden::ui
