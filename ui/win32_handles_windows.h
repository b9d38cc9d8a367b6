#pragma once

#include <windows.h>

#include <utility>

namespace cellwarden::ui {

// Owns one system handle and gives it back with `Close` when it goes.
template <typename Handle, auto Close>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Handle Get() const { return handle_; }
  // Gives the handle up without releasing it, for one that the system has released already.
  Handle Release() { return std::exchange(handle_, nullptr); }
  explicit operator bool() const { return handle_ != nullptr; }

  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

using UniqueFont = UniqueHandle<HFONT, &DeleteObject>;
using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueWindow = UniqueHandle<HWND, &DestroyWindow>;
// Kernel objects that give NULL, not INVALID_HANDLE_VALUE, for a failure (mutexes, events).
using UniqueKernelObject = UniqueHandle<HANDLE, &CloseHandle>;

// A window's device context with a font selected into it, for measuring text.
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

}  // namespace cellwarden::ui
