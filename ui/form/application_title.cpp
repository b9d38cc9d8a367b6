// SPDX-License-Identifier: MIT
#include "ui/form/application_title.h"

namespace cellwarden::ui {
namespace {

// Builds the title by cutting a path down to its file name and lowering the ASCII capitals after
// the first character; bytes outside A to Z stay unchanged.
char LowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ApplicationTitle(std::string_view program_path) {
  const size_t folder_end = program_path.find_last_of("/\\");
  std::string_view name =
      folder_end == std::string_view::npos ? program_path : program_path.substr(folder_end + 1);
  // Cut after the folders, so a dot in a folder's name does not matter; without a dot the whole
  // name stays.
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (size_t i = 1; i < title.size(); ++i) title[i] = LowerCase(title[i]);
  return title;
}

}  // namespace cellwarden::ui
