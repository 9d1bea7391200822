/*
 * Reads, writes, finds and removes whole files by wide path; writeBytes, removeFile and
 * makeFolders report no failure, so a test that depends on them has to check the result.
 */
#include "files.h"

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pontelo::test {

// An empty file gives an empty string; nullopt means that it could not be opened.
std::optional<std::string> readBytes(const std::wstring &path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::wstring &path, const std::string &bytes) {
  std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << bytes;
}

// True for a folder as well.
bool fileExists(const std::wstring &path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void removeFile(const std::wstring &path) {
  DeleteFileW(path.c_str());
}

void makeFolders(const std::wstring &folder) {
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
}

} // namespace pontelo::test
