/*
 * Reads, writes and deletes string values and keys under HKEY_LOCAL_MACHINE for the tests. Every
 * call asks for the 64-bit view, so a 32-bit build is not redirected to another branch. Handles
 * are closed before returning, and failures of the write and delete calls are not reported, so a
 * test sees them only by reading back.
 */
#include "wine_registry.h"

#include <vector>

namespace pontelo::test {
namespace {

HKEY open(const wchar_t *key, REGSAM access) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, access | KEY_WOW64_64KEY, &handle) != ERROR_SUCCESS)
    return nullptr;
  return handle;
}

} // namespace

// Empty when the key or value is absent or the value is not REG_SZ. The first query gets type and
// size, the second the text.
std::optional<std::wstring> readMachineValue(const wchar_t *key, const wchar_t *name) {
  HKEY handle = open(key, KEY_READ);
  if (handle == nullptr)
    return std::nullopt;
  DWORD type = 0;
  DWORD bytes = 0;
  std::optional<std::wstring> value;
  if (RegQueryValueExW(handle, name, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      type == REG_SZ) {
    // Registry strings may be stored without their terminating zero; the extra zeroed element ends
    // the text in that case too.
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE *>(data.data()),
                         &bytes) == ERROR_SUCCESS)
      value = std::wstring(data.data());
  }
  RegCloseKey(handle);
  return value;
}

void writeMachineValue(const wchar_t *key, const wchar_t *name, const std::wstring &value) {
  HKEY handle = open(key, KEY_WRITE);
  if (handle == nullptr)
    return;
  // The size is in bytes and counts the terminating zero: "abc" is stored as (3 + 1) * 2 = 8
  // bytes.
  RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

void deleteMachineValue(const wchar_t *key, const wchar_t *name) {
  HKEY handle = open(key, KEY_WRITE);
  if (handle == nullptr)
    return;
  RegDeleteValueW(handle, name);
  RegCloseKey(handle);
}

bool machineKeyExists(const wchar_t *key) {
  HKEY handle = open(key, KEY_READ);
  if (handle != nullptr)
    RegCloseKey(handle);
  return handle != nullptr;
}

void createMachineKey(const wchar_t *key) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY, nullptr,
                      &handle, nullptr) == ERROR_SUCCESS)
    RegCloseKey(handle);
}

void deleteMachineKey(const wchar_t *key) {
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY, 0);
}

} // namespace pontelo::test
