#include <windows.h>

#include <system_error>
#include <utility>

#include "monitor/voltage_log_file.h"

namespace cellwarden {
namespace {

// The system's own text for its error codes, as the user would see it elsewhere.
class WindowsErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int code) const override {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    return message;
  }
};

const std::error_category& WindowsErrors() {
  static const WindowsErrorCategory category;
  return category;
}

[[noreturn]] void ThrowLastError(const std::string& path) {
  throw std::system_error(static_cast<int>(GetLastError()), WindowsErrors(), path);
}

class LogHandle {
 public:
  explicit LogHandle(HANDLE handle) : handle_(handle) {}
  LogHandle(const LogHandle&) = delete;
  LogHandle& operator=(const LogHandle&) = delete;
  ~LogHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  BOOL Close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)); }

 private:
  HANDLE handle_;
};

void WriteAll(HANDLE file, const std::string& text, const std::string& path) {
  size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    if (!WriteFile(file, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                   nullptr)) {
      ThrowLastError(path);
    }
    done += written;
  }
}

bool IsPlainDiskFile(HANDLE file) {
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
         (information.dwFileAttributes & kNotPlain) == 0;
}

}  // namespace

void WriteVoltageLogLine(const std::string& path, LogOpening opening, const std::string& line) {
  const bool create = opening == LogOpening::kCreateOrTruncate;
  // A link or junction in the log's place is opened itself, not followed; the checks below then
  // refuse it. The file is emptied only once it has been seen to be a plain disk file.
  LogHandle file(CreateFileA(path.c_str(), create ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) ThrowLastError(path);
  if (!IsPlainDiskFile(file.get())) {
    // Told in the system's words for a file it cannot use.
    SetLastError(ERROR_CANT_ACCESS_FILE);
    ThrowLastError(path);
  }
  if (create && !SetEndOfFile(file.get())) ThrowLastError(path);
  if (!create && !SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_END)) {
    ThrowLastError(path);
  }
  WriteAll(file.get(), line, path);
  if (!FlushFileBuffers(file.get())) ThrowLastError(path);
  if (!file.Close()) ThrowLastError(path);
}

}  // namespace cellwarden
