#pragma once

#include <optional>
#include <string>

namespace pontelo::test {

// Plain file work for setting the scene and checking what the layer under test left behind.
std::optional<std::string> readBytes(const std::wstring &path);
void writeBytes(const std::wstring &path, const std::string &bytes);
bool fileExists(const std::wstring &path);
void removeFile(const std::wstring &path);
// Creates the folder and every missing folder above it.
void makeFolders(const std::wstring &folder);

} // namespace pontelo::test
