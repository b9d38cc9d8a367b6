// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h, whose types it builds on.
#include <setupapi.h>

#include <type_traits>
#include <utility>

namespace cellwarden {

// The "no handle" value of the calls that give NULL for a failure.
template <typename Handle>
Handle NullHandle() {
  return nullptr;
}

// The "no handle" value of CreateFile and SetupDiGetClassDevs, which is no constant the
// compiler can hold in a template argument.
template <typename Handle>
Handle InvalidHandleValue() {
  return static_cast<Handle>(INVALID_HANDLE_VALUE);
}

// Owns one system handle and gives it back with `CloseFunction` when it goes. `None` gives the
// value that the call that made the handle returns for a failure, which is never closed.
template <typename Handle, auto CloseFunction, auto None = &NullHandle<Handle>>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != None(); }
  // Gives the handle up without closing it: to a new owner, or for one that the system has
  // released already.
  Handle Release() { return std::exchange(handle_, None()); }
  void Reset(Handle handle = None()) {
    if (*this) CloseFunction(handle_);
    handle_ = handle;
  }

  // For an owner to whom a failed close matters (a file whose last writes may fail late):
  // false, with the thread's last error set, when the system reports a failure. The handle is
  // gone either way. Only for closing functions that answer with a BOOL.
  bool Close() requires std::is_same_v<decltype(CloseFunction(Handle{})), BOOL> {
    return CloseFunction(Release()) != FALSE;
  }

 private:
  Handle handle_ = None();
};

using UniqueFont = UniqueHandle<HFONT, &DeleteObject>;
using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueWindow = UniqueHandle<HWND, &DestroyWindow>;
// Kernel objects that give NULL for a failure (mutexes, events, threads, processes).
using UniqueKernelObject = UniqueHandle<HANDLE, &CloseHandle>;
// What CreateFile opens: INVALID_HANDLE_VALUE for a failure.
using UniqueFileHandle = UniqueHandle<HANDLE, &CloseHandle, &InvalidHandleValue<HANDLE>>;
// A device information set (SetupDiGetClassDevs, SetupDiCreateDeviceInfoList): also
// INVALID_HANDLE_VALUE for a failure. Only a program that makes one links the SetupAPI.
using UniqueDeviceInfoSet =
    UniqueHandle<HDEVINFO, &SetupDiDestroyDeviceInfoList, &InvalidHandleValue<HDEVINFO>>;

// A window's device context with a font selected into it, for measuring text; the font that was
// selected before is put back.
class WindowTextContext {
 public:
  WindowTextContext(HWND window, HFONT font)
      : window_(window), dc_(GetDC(window)), previous_font_(SelectObject(dc_, font)) {}
  WindowTextContext(const WindowTextContext&) = delete;
  WindowTextContext& operator=(const WindowTextContext&) = delete;
  ~WindowTextContext() {
    SelectObject(dc_, previous_font_);
    ReleaseDC(window_, dc_);
  }

  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ previous_font_;
};

}  // namespace cellwarden
