// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>
#include <system_error>

#include "monitor/base/system_error_text_windows.h"
#include "monitor/base/unique_handle_windows.h"
#include "monitor/log/voltage_log_file.h"

namespace cellwarden {
namespace {

// The system's own text for its error codes, as the user would see it elsewhere.
class WindowsErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int code) const override {
    std::string text = SystemErrorText(static_cast<DWORD>(code));
    return text.empty() ? "error " + std::to_string(code) : text;
  }
};

const std::error_category& WindowsErrors() {
  static const WindowsErrorCategory category;
  return category;
}

[[noreturn]] void ThrowLastError(const std::string& path) {
  throw std::system_error(static_cast<int>(GetLastError()), WindowsErrors(), path);
}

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
  UniqueFileHandle file(CreateFileA(path.c_str(),
                                    create ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) ThrowLastError(path);
  if (!IsPlainDiskFile(file.Get())) {
    // Told in the system's words for a file it cannot use.
    SetLastError(ERROR_CANT_ACCESS_FILE);
    ThrowLastError(path);
  }
  if (create && !SetEndOfFile(file.Get())) ThrowLastError(path);
  if (!create && !SetFilePointerEx(file.Get(), LARGE_INTEGER{}, nullptr, FILE_END)) {
    ThrowLastError(path);
  }
  WriteAll(file.Get(), line, path);
  if (!FlushFileBuffers(file.Get())) ThrowLastError(path);
  // A close can report a write that failed late; that must not pass unseen.
  if (!file.Close()) ThrowLastError(path);
}

}  // namespace cellwarden
