// SPDX-License-Identifier: MIT
#include "ui/program/graphical_session_linux.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "monitor/base/unique_fd_linux.h"

namespace cellwarden::ui {
namespace {

struct PlatformsToTry {
  bool x = false;
  bool wayland = false;
  bool unchecked = false;  // one the program cannot look at: Qt may well start on it
};

bool IsWaylandPlatform(std::string_view name) { return name.starts_with("wayland"); }

// Qt's own choice: the list in QT_QPA_PLATFORM when given (names separated by ";", each maybe
// followed by ":" and its options), else X when DISPLAY is set, Wayland when WAYLAND_DISPLAY is
// set or the session says it is Wayland, and X, the platform Qt is built to default to.
PlatformsToTry PlatformsQtTries(const EnvironmentReader& environment) {
  PlatformsToTry platforms;
  const std::optional<std::string> forced = environment("QT_QPA_PLATFORM");
  if (!forced || forced->empty()) {
    platforms.x = true;
    platforms.wayland =
        environment("WAYLAND_DISPLAY").has_value() || environment("XDG_SESSION_TYPE") == "wayland";
    return platforms;
  }
  std::string_view list = *forced;
  while (!list.empty()) {
    const size_t end = list.find(';');
    const std::string_view entry = list.substr(0, end);
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name == "xcb") {
      platforms.x = true;
    } else if (IsWaylandPlatform(name)) {
      platforms.wayland = true;
    } else if (!name.empty()) {
      platforms.unchecked = true;
    }
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
  }
  return platforms;
}

bool IsSetAndNotEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

// As libwayland names it: WAYLAND_DISPLAY (wayland-0 when not set).
std::string WaylandDisplayName(const EnvironmentReader& environment) {
  return environment("WAYLAND_DISPLAY").value_or("wayland-0");
}

constexpr const char* kNoAnswer = "does not answer";

// What stood in the way of each platform tried, as the user can check it.
std::string DisplaysNotReached(const PlatformsToTry& platforms, const std::string& x_problem,
                               const std::string& wayland_problem,
                               const EnvironmentReader& environment) {
  std::string reasons;
  if (platforms.x) {
    const std::optional<std::string> display = environment("DISPLAY");
    reasons = IsSetAndNotEmpty(display) ? "the X display " + *display + " " + x_problem
                                        : "DISPLAY is not set";
  }
  if (platforms.wayland) {
    if (!reasons.empty()) reasons += " and ";
    reasons += "the Wayland display " + WaylandDisplayName(environment) + " " + wayland_problem;
  }
  return reasons;
}

// One line of what libxcb wrote: the server's reason, which may span lines.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string{} : text.substr(0, end + 1);
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}

// Connects as Qt will: DISPLAY, its authority file, and the server's own refusal all count.
// libxcb writes a refusing server's reason straight to standard error; it is caught here, so that
// it reaches the user in the program's line. Before Qt starts the program has only this thread.
std::string XDisplayProblem() {
  const UniqueFd reason(::memfd_create("cellwarden-x-refusal", MFD_CLOEXEC));
  const UniqueFd standard_error(reason.Valid() ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1);
  const bool caught = standard_error.Valid() && ::dup2(reason.Get(), STDERR_FILENO) >= 0;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answered = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (caught) ::dup2(standard_error.Get(), STDERR_FILENO);
  if (answered) return {};
  const std::string refusal = caught ? OneLine(ReadAll(reason.Get())) : std::string{};
  return refusal.empty() ? kNoAnswer : "refused the connection: " + refusal;
}

// A compositor listening on the socket libwayland connects to; Wayland has no refusal after it.
std::string WaylandDisplayProblem(const EnvironmentReader& environment) {
  if (environment("WAYLAND_SOCKET")) return {};  // a socket handed over, already connected
  std::string path = WaylandDisplayName(environment);
  if (!path.starts_with('/')) {
    const std::optional<std::string> runtime = environment("XDG_RUNTIME_DIR");
    if (!IsSetAndNotEmpty(runtime)) return "cannot be found: XDG_RUNTIME_DIR is not set";
    path = *runtime + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return kNoAnswer;
  std::memcpy(address.sun_path, path.data(), path.size());
  const UniqueFd socket_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_fd.Valid() || ::connect(socket_fd.Get(), reinterpret_cast<const sockaddr*>(&address),
                                      sizeof(address)) != 0) {
    return kNoAnswer;
  }
  return {};
}

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> NoGraphicalSessionLine(const EnvironmentReader& environment,
                                                  const DisplayProbes& probes) {
  const PlatformsToTry platforms = PlatformsQtTries(environment);
  if (platforms.unchecked) return std::nullopt;
  std::string x_problem;
  if (platforms.x && (x_problem = probes.x()).empty()) return std::nullopt;
  std::string wayland_problem;
  if (platforms.wayland && (wayland_problem = probes.wayland()).empty()) return std::nullopt;
  const std::string start = "Cellwarden needs a graphical session to show its window: ";
  if (!IsSetAndNotEmpty(environment("QT_QPA_PLATFORM")) &&
      !IsSetAndNotEmpty(environment("DISPLAY")) &&
      !IsSetAndNotEmpty(environment("WAYLAND_DISPLAY"))) {
    return start + "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  return start + DisplaysNotReached(platforms, x_problem, wayland_problem, environment);
}

std::optional<std::string> NoGraphicalSessionLine() {
  return NoGraphicalSessionLine(
      ProcessEnvironment,
      {.x = XDisplayProblem, .wayland = [] { return WaylandDisplayProblem(ProcessEnvironment); }});
}

}  // namespace cellwarden::ui
