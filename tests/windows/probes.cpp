/*
 * Starts this test program again as a child and brings the result back as an exit code or a named
 * event. runMutexProbe passes the mutex name on the command line and returns what mutexProbeMain
 * gave in the child. A copy recognised by isOpenProbe runs openProbeMain, which needs the event to
 * exist already.
 */
#include "probes.h"

#include "platform/platform.h"

#include <windows.h>

#include <vector>

namespace pontelo::test {

std::wstring ownPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A path that does not fit is cut and the full buffer size returned, so only a smaller length
    // is complete; otherwise the buffer doubles, 260 to 520 and on.
    if (length < buffer.size())
      return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

int mutexProbeMain(const std::string &mutexName) {
  const auto platform = createPlatform();
  const std::wstring name(mutexName.begin(), mutexName.end());
  return platform->isAppAlreadyRunning(QString::fromStdWString(name)) ? kMutexHeld : kMutexFree;
}

int runMutexProbe(const std::string &mutexName) {
  // Quoted, since the path may contain spaces. CreateProcessW may write into the command line,
  // hence a string of its own.
  std::wstring command = L"\"" + ownPath() + L"\" ";
  for (const char c : std::string(kMutexProbeArgument) + " " + mutexName)
    command += static_cast<wchar_t>(c);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

bool isOpenProbe() {
  const std::wstring path = ownPath();
  const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  return CompareStringOrdinal(name.c_str(), -1, kOpenProbeFileName, -1, TRUE) == CSTR_EQUAL;
}

int openProbeMain() {
  HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, kOpenProbeEvent);
  if (event == nullptr)
    return 1;
  SetEvent(event);
  CloseHandle(event);
  return 0;
}

} // namespace pontelo::test
