// SPDX-License-Identifier: MIT
#include "ui/program/graphical_session_linux.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace cellwarden::ui {
namespace {

struct SessionCase {
  const char* name;
  std::map<std::string, std::string> environment;
  const char* x_problem;  // "": the display answers
  const char* wayland_problem;
  std::optional<std::string> line;  // after "Cellwarden needs ...: "; nullopt: Qt is started
};

void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

class GraphicalSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(GraphicalSessionTest, SaysWhenNoPlatformQtWouldTryCanBeReached) {
  const SessionCase& c = GetParam();
  const EnvironmentReader environment = [&c](const char* name) -> std::optional<std::string> {
    const auto found = c.environment.find(name);
    if (found == c.environment.end()) return std::nullopt;
    return found->second;
  };
  const std::optional<std::string> line = NoGraphicalSessionLine(
      environment, {.x = [&c] { return std::string(c.x_problem); },
                    .wayland = [&c] { return std::string(c.wayland_problem); }});
  if (c.line) {
    EXPECT_EQ(line, "Cellwarden needs a graphical session to show its window: " + *c.line);
  } else {
    EXPECT_EQ(line, std::nullopt);
  }
}

constexpr const char* kAnswers = "";
constexpr const char* kSilent = "does not answer";

INSTANTIATE_TEST_SUITE_P(
    Table, GraphicalSessionTest,
    ::testing::Values(
        SessionCase{
            "nothing set", {}, kSilent, kSilent, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        SessionCase{"X display answers", {{"DISPLAY", ":0"}}, kAnswers, kSilent, std::nullopt},
        SessionCase{"X display without a server",
                    {{"DISPLAY", ":99"}},
                    kSilent,
                    kSilent,
                    "the X display :99 does not answer"},
        // Qt tries Wayland first where a compositor is named, and X after it.
        SessionCase{
            "Wayland answers", {{"WAYLAND_DISPLAY", "wayland-1"}}, kSilent, kAnswers, std::nullopt},
        SessionCase{"Wayland gone, X answers",
                    {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}},
                    kAnswers,
                    kSilent,
                    std::nullopt},
        SessionCase{"a Wayland session without WAYLAND_DISPLAY",
                    {{"XDG_SESSION_TYPE", "wayland"}},
                    kSilent,
                    kAnswers,
                    std::nullopt},
        SessionCase{"Wayland gone, DISPLAY not set",
                    {{"WAYLAND_DISPLAY", "wayland-1"}},
                    kSilent,
                    kSilent,
                    "DISPLAY is not set and the Wayland display wayland-1 does not answer"},
        SessionCase{"both gone",
                    {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":99"}},
                    kSilent,
                    kSilent,
                    "the X display :99 does not answer and the Wayland display wayland-1 does "
                    "not answer"},
        SessionCase{"X display refusing",
                    {{"DISPLAY", ":0"}},
                    "refused the connection: Authorization required",
                    kSilent,
                    "the X display :0 refused the connection: Authorization required"},
        SessionCase{"empty DISPLAY",
                    {{"DISPLAY", ""}},
                    kSilent,
                    kSilent,
                    "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        // QT_QPA_PLATFORM is Qt's only choice: what it does not name is not tried.
        SessionCase{"offscreen asked for",
                    {{"QT_QPA_PLATFORM", "offscreen"}},
                    kSilent,
                    kSilent,
                    std::nullopt},
        SessionCase{"offscreen as the fallback",
                    {{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", ":99"}},
                    kSilent,
                    kSilent,
                    std::nullopt},
        SessionCase{"X asked for, with options",
                    {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":99"}},
                    kSilent,
                    kSilent,
                    "the X display :99 does not answer"},
        SessionCase{"Wayland asked for while only X answers",
                    {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
                    kAnswers,
                    kSilent,
                    "the Wayland display wayland-0 does not answer"},
        SessionCase{"either asked for, X answers",
                    {{"QT_QPA_PLATFORM", "wayland-egl;xcb"}, {"DISPLAY", ":0"}},
                    kAnswers,
                    kSilent,
                    std::nullopt},
        SessionCase{"QT_QPA_PLATFORM empty",
                    {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":0"}},
                    kAnswers,
                    kSilent,
                    std::nullopt}));

}  // namespace
}  // namespace cellwarden::ui
