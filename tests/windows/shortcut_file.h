#pragma once

#include <optional>
#include <string>

namespace pontelo::test {

// What a shortcut file says, read back through the system's own shell-link object.
struct ShortcutFile {
  std::wstring target;
  std::wstring arguments;
  std::wstring workingFolder;
};

std::optional<ShortcutFile> readShortcut(const std::wstring &path);

} // namespace pontelo::test
