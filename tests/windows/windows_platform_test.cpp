/*
 * Checks the object from createPlatform() against real Windows state: a named mutex, the logon
 * name, file version data, the embedded manifest, the connection state and a started program. Each
 * test sets its own scene and compares it with what the platform reports. Two tests need a second
 * process: the mutex test runs a probe, and the open test starts a copy of this very executable,
 * which main() turns into a probe before any test runs.
 */
#include "files.h"
#include "logon_name.h"
#include "probes.h"

#include "platform/platform.h"
#include "version.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <wininet.h>

#include <optional>
#include <string>

namespace pontelo::test {
namespace {

std::wstring w(const QString &text) {
  return text.toStdWString();
}

QString q(const std::wstring &text) {
  return QString::fromStdWString(text);
}

const std::wstring kScratch = L"C:\\pontelo-test";

TEST(WindowsSingleInstance, SecondOwnerIsRefusedUntilTheFirstLetsGo) {
  const std::string name = "{0C8F342C-CCCA-4E7F-8B3B-421C0B30CF28}";
  const QString wideName = q(std::wstring(name.begin(), name.end()));
  const auto first = createPlatform();
  // Two separate platform objects, so the refusal has to come from the mutex itself and not from
  // state kept in one object.
  const auto second = createPlatform();

  EXPECT_FALSE(first->isAppAlreadyRunning(wideName));
  EXPECT_TRUE(second->isAppAlreadyRunning(wideName)) << "a second owner in the same process";
  EXPECT_EQ(runMutexProbe(name), kMutexHeld) << "a second owner in another process";

  first->releaseSingleInstance();
  // Free again: neither the first owner nor the refused one keeps the mutex alive.
  EXPECT_EQ(runMutexProbe(name), kMutexFree);
  // The probe's hold ended with its process.
  EXPECT_FALSE(second->isAppAlreadyRunning(wideName));
}

TEST(WindowsUserName, IsReadIntoTwentyFiveCharacters) {
  struct Case {
    std::wstring logon;
    std::wstring expected;
  };
  // The buffer holds 25 characters with the terminating zero: 24 letters fit exactly, while 25
  // would need 26 places and give an empty name, not a shortened one.
  const Case cases[] = {
      {L"caixa", L"caixa"},
      {L"joão", L"joão"},
      {std::wstring(24, L'u'), std::wstring(24, L'u')}, // 24 characters and the terminating zero
      {std::wstring(25, L'u'), L""},
      {std::wstring(40, L'u'), L""},
  };
  // One platform serves all the cases, so userName() must read the name afresh on each call.
  const auto platform = createPlatform();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.logon.size());
    const LogonName logon(c.logon);
    EXPECT_EQ(w(platform->userName()), c.expected);
  }
}

TEST(WindowsFileVersion, ReadsTheFixedVersionInformation) {
  makeFolders(kScratch);
  writeBytes(kScratch + L"\\plain.txt", "no version resource here");
  struct Case {
    std::wstring path;
    std::wstring expected;
  };
  const Case cases[] = {
      {ownPath(), L"" PONTELO_VERSION_TEXT}, // built with the program's own resource script
      {kScratch + L"\\plain.txt", L""},
      {kScratch + L"\\missing.exe", L""},
  };
  const auto platform = createPlatform();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(w(platform->fileVersion(q(c.path))), c.expected);
  }
}

TEST(WindowsManifest, AsksForAdministratorAndPerMonitorAwareness) {
  // A null module means the running executable, and resource 1 is the manifest Windows applies
  // when it starts a program.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  HGLOBAL loaded = LoadResource(nullptr, found);
  ASSERT_NE(loaded, nullptr);
  // Resource data carries no terminating zero, so the length has to come from SizeofResource.
  const std::string manifest(static_cast<const char *>(LockResource(loaded)),
                             SizeofResource(nullptr, found));
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"requireAdministrator\""),
            std::string::npos);
  EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
}

TEST(WindowsInternet, ReportsTheConnectionKindWithTheState) {
  // A value that no real combination of flags gives, so an untouched output can be told from a
  // written one.
  quint32 flags = 0xFFFFFFFFu;
  const bool connected = createPlatform()->internetConnected(flags);
  EXPECT_NE(flags, 0xFFFFFFFFu) << "the flags always land";
  const quint32 kinds =
      INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_PROXY;
  EXPECT_EQ(connected, (flags & kinds) != 0);
}

TEST(WindowsOpenFile, StartsTheProgram) {
  const std::wstring folder = kScratch + L"\\open";
  makeFolders(folder);
  const std::wstring copy = folder + L"\\" + kOpenProbeFileName;
  ASSERT_TRUE(CopyFileW(ownPath().c_str(), copy.c_str(), FALSE));
  // Created before the start so that the event already exists when the program runs. It is a
  // manual-reset event, so a signal given before the wait begins is not lost.
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, kOpenProbeEvent);
  ASSERT_NE(started, nullptr);

  createPlatform()->openFile(q(copy));
  // The bound only keeps a broken start from hanging the run.
  EXPECT_EQ(WaitForSingleObject(started, 120000), WAIT_OBJECT_0);
  CloseHandle(started);
}

} // namespace
} // namespace pontelo::test
