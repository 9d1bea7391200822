#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace pontelo::test {

// Wine reports the logon name held in WINEUSERNAME; this sets it for a scope.
class LogonName final {
public:
  explicit LogonName(const std::wstring &name) {
    wchar_t buffer[256];
    const DWORD length = GetEnvironmentVariableW(L"WINEUSERNAME", buffer, 256);
    if (length > 0 && length < 256)
      saved_ = std::wstring(buffer, length);
    SetEnvironmentVariableW(L"WINEUSERNAME", name.c_str());
  }
  ~LogonName() { SetEnvironmentVariableW(L"WINEUSERNAME", saved_ ? saved_->c_str() : nullptr); }
  LogonName(const LogonName &) = delete;
  LogonName &operator=(const LogonName &) = delete;

private:
  std::optional<std::wstring> saved_;
};

} // namespace pontelo::test
