#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace pontelo::test {

// The registry read and written behind the platform layer's back, in the 64-bit view, to set the
// scene and to check what the layer did.
constexpr wchar_t kVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

std::optional<std::wstring> readMachineValue(const wchar_t *key, const wchar_t *name);
void writeMachineValue(const wchar_t *key, const wchar_t *name, const std::wstring &value);
void deleteMachineValue(const wchar_t *key, const wchar_t *name);
bool machineKeyExists(const wchar_t *key);
void createMachineKey(const wchar_t *key);
void deleteMachineKey(const wchar_t *key);

} // namespace pontelo::test
