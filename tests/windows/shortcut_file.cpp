/*
 * Loads a shortcut through the shell's COM link object and returns its target, arguments and
 * working folder, or nullopt when any step fails.
 */
#include "shortcut_file.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

namespace pontelo::test {

std::optional<ShortcutFile> readShortcut(const std::wstring &path) {
  // Only a successful initialisation may be matched by CoUninitialize.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  std::optional<ShortcutFile> result;
  IShellLinkW *link = nullptr;
  IPersistFile *file = nullptr;
  wchar_t target[MAX_PATH] = {};
  wchar_t arguments[MAX_PATH] = {};
  wchar_t folder[MAX_PATH] = {};
  // The chain stops at the first failure, leaving pointers not yet obtained null for the checks
  // below. SLGP_RAWPATH gives the target as stored, with environment variables unexpanded.
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void **>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
      SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
      SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
      SUCCEEDED(link->GetArguments(arguments, MAX_PATH)) &&
      SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH)))
    result = ShortcutFile{target, arguments, folder};
  // Both interfaces are released before COM is shut down.
  if (file != nullptr)
    file->Release();
  if (link != nullptr)
    link->Release();
  if (com)
    CoUninitialize();
  return result;
}

} // namespace pontelo::test
