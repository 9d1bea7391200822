#pragma once

#include <string>

namespace pontelo::test {

// What needs a second process starts this same test program again in one of these modes.

// Child side: takes the single-instance mutex and ends, returning kMutexHeld when another process
// already held it and kMutexFree when it got it.
constexpr int kMutexFree = 0;
constexpr int kMutexHeld = 1;
constexpr char kMutexProbeArgument[] = "--mutex-probe";
int mutexProbeMain(const std::string &mutexName);
// Parent side: runs the child to its end and gives back its exit code.
int runMutexProbe(const std::string &mutexName);

// A copy of this program under this file name only signals the named event and ends: the proof
// that something started it.
constexpr wchar_t kOpenProbeFileName[] = L"open-probe.exe";
constexpr wchar_t kOpenProbeEvent[] = L"pontelo-open-probe";
bool isOpenProbe();
int openProbeMain();

std::wstring ownPath();

} // namespace pontelo::test
