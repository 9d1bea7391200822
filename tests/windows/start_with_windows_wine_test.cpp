/*
 * Runs InciarComWindows under Wine against the real registry and file system. The product name
 * decides how the program is registered: as a Pontelo value under the Run key or as Pontelo.lnk in
 * the user's startup folder. Tests choose the shortcut branch by writing ProductName, and the two
 * branch tests also check that the other branch's registration is left alone. The registry values
 * and the link are shared by all tests here, so they must not run at the same time.
 */
#include "files.h"
#include "logon_name.h"
#include "shortcut_file.h"
#include "wine_registry.h"

#include "common/error.h"
#include "platform/start_with_windows.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <optional>
#include <string>

namespace pontelo::test {
namespace {

std::wstring w(const QString &text) {
  return text.toStdWString();
}

// An empty user leaves two backslashes in a row, "C:\Users\\AppData", the path
// LongUserNameMakesNoShortcut looks at.
std::wstring startupFolderOf(const std::wstring &user) {
  return L"C:\\Users\\" + user +
         L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
}

// Each case starts with no registration of either kind and leaves the machine as it found it.
class StartWithWindowsUnderWine : public ::testing::Test {
protected:
  void SetUp() override {
    // Saved before the assertion below can end SetUp, because TearDown runs even then and writes
    // it back.
    savedProduct_ = readMachineValue(kVersionKey, L"ProductName");
    user_ = w(platform_->userName());
    // With an empty name, link_ would not point into any user's folder and the later checks would
    // prove nothing.
    ASSERT_FALSE(user_.empty());
    link_ = startupFolderOf(user_) + L"\\Pontelo.lnk";
    removeFile(link_);
    deleteMachineValue(kRunKey, L"Pontelo");
  }

  void TearDown() override {
    if (savedProduct_)
      writeMachineValue(kVersionKey, L"ProductName", *savedProduct_);
    // One test deletes the whole Run key, so it is put back before the value is removed from it.
    if (!machineKeyExists(kRunKey))
      createMachineKey(kRunKey);
    removeFile(link_);
    deleteMachineValue(kRunKey, L"Pontelo");
  }

  std::optional<std::wstring> runValue() const { return readMachineValue(kRunKey, L"Pontelo"); }

  std::unique_ptr<Platform> platform_ = createPlatform();
  std::optional<std::wstring> savedProduct_;
  std::wstring user_;
  std::wstring link_;
};

// A file written through the folder the shell reports must turn up under link_, which shows that
// both paths lead to the same place.
TEST_F(StartWithWindowsUnderWine, ShortcutPathIsTheUsersStartupFolder) {
  EXPECT_EQ(w(startupShortcutPath(platform_->userName())), link_);
  wchar_t startup[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, startup), S_OK);
  // The fixed pieces name the folder the shell itself starts programs from.
  writeBytes(std::wstring(startup) + L"\\Pontelo.lnk", "probe");
  EXPECT_TRUE(fileExists(link_));
}

TEST_F(StartWithWindowsUnderWine, WinesOwnProductNameTakesTheRunBranch) {
  EXPECT_EQ(w(platform_->productName()), L"Microsoft Windows 7");
  // Stands where the other branch keeps its shortcut; its content must survive all the steps, the
  // deleting ones included.
  writeBytes(link_, "made on another system");

  struct Step {
    bool iniciar;
    QString exe;
    std::optional<std::wstring> runValue;
  };
  // The steps build on each other: the second overwrites the value of the first, the third deletes
  // it and the fourth finds none. The program's path comes with forward slashes and is stored with
  // backslashes.
  const Step steps[] = {
      {true, QStringLiteral("C:/Program Files/Pontelo/Pontelo.exe"),
       L"C:\\Program Files\\Pontelo\\Pontelo.exe"},
      // Moved: the next save writes the new path over the old one.
      {true, QStringLiteral("D:/Loja/Pontelo.exe"), L"D:\\Loja\\Pontelo.exe"},
      {false, QStringLiteral("D:/Loja/Pontelo.exe"), std::nullopt},
      // Nothing left to delete: no error.
      {false, QStringLiteral("D:/Loja/Pontelo.exe"), std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NO_THROW(InciarComWindows(*platform_, steps[i].iniciar, steps[i].exe));
    EXPECT_EQ(runValue(), steps[i].runValue);
  }
  EXPECT_EQ(readBytes(link_), "made on another system") << "the shortcut is the other branch's";
}

// With the key gone, switching on fails with an error that names the value, while switching off
// succeeds because there is nothing to remove.
TEST_F(StartWithWindowsUnderWine, RunKeyThatCannotBeOpenedIsAnErrorNamingTheValue) {
  deleteMachineKey(kRunKey);
  ASSERT_FALSE(machineKeyExists(kRunKey));
  const QString exe = QStringLiteral("C:/Program Files/Pontelo/Pontelo.exe");
  try {
    InciarComWindows(*platform_, true, exe);
    ADD_FAILURE() << "no error";
  } catch (const Error &e) {
    EXPECT_EQ(w(e.message()),
              L"Não foi possível gravar o valor 'Pontelo' da inicialização com o sistema");
  }
  EXPECT_FALSE(machineKeyExists(kRunKey)) << "the key is opened, never created";
  EXPECT_NO_THROW(InciarComWindows(*platform_, false, exe));
}

TEST_F(StartWithWindowsUnderWine, Windows10ProTakesTheShortcutBranch) {
  writeMachineValue(kVersionKey, L"ProductName", L"Windows 10 Pro");
  EXPECT_EQ(w(platform_->productName()), L"Windows 10 Pro");
  // A value that belongs to the Run branch, checked at the end to show that neither switching on
  // nor off touched it here.
  writeMachineValue(kRunKey, L"Pontelo", L"C:\\Antes\\Pontelo.exe");
  const std::wstring folder = L"C:\\pontelo-test\\Apps\\Pontelo";
  makeFolders(folder);
  writeBytes(folder + L"\\Pontelo.exe", "");

  InciarComWindows(*platform_, true, QStringLiteral("C:/pontelo-test/Apps/Pontelo/Pontelo.exe"));
  const std::optional<ShortcutFile> made = readShortcut(link_);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->target, folder + L"\\Pontelo.exe");
  EXPECT_EQ(made->arguments, L"");
  // The working folder keeps its closing backslash.
  EXPECT_EQ(made->workingFolder, folder + L"\\");

  // Saved again from a moved program: the shortcut is found and left as it is.
  const std::optional<std::string> first = readBytes(link_);
  // This path differs from the one in the shortcut, so a rewritten file would show up in the byte
  // comparison.
  InciarComWindows(*platform_, true, QStringLiteral("C:/pontelo-test/Moved/Pontelo.exe"));
  EXPECT_EQ(readBytes(link_), first);

  InciarComWindows(*platform_, false, QStringLiteral("C:/pontelo-test/Moved/Pontelo.exe"));
  EXPECT_FALSE(fileExists(link_));
  // Switching off a second time finds no shortcut and must not be an error.
  EXPECT_NO_THROW(
      InciarComWindows(*platform_, false, QStringLiteral("C:/pontelo-test/Moved/Pontelo.exe")));
  EXPECT_FALSE(fileExists(link_));

  // Whatever file is at the path already, wherever it points, stays.
  writeBytes(link_, "not a shortcut");
  InciarComWindows(*platform_, true, QStringLiteral("C:/pontelo-test/Apps/Pontelo/Pontelo.exe"));
  EXPECT_EQ(readBytes(link_), "not a shortcut");

  EXPECT_EQ(runValue(), L"C:\\Antes\\Pontelo.exe") << "the Run value is the other branch's";
}

// For both lengths the user name comes back empty, so the shortcut path names no user. Nothing may
// then be made: not at that path, not under the long name, not in the real user's folder, and not
// as a Run value instead.
TEST_F(StartWithWindowsUnderWine, LongUserNameMakesNoShortcut) {
  writeMachineValue(kVersionKey, L"ProductName", L"Windows 10 Pro");
  const std::wstring noUser = startupFolderOf(L"") + L"\\Pontelo.lnk";
  for (const std::size_t length : {25u, 40u}) {
    SCOPED_TRACE(length);
    const std::wstring logon(length, L'u');
    {
      // The long name holds only within this block; its destructor puts the earlier one back
      // before the checks below.
      const LogonName longName(logon);
      EXPECT_EQ(w(platform_->userName()), L"");
      EXPECT_EQ(w(startupShortcutPath(platform_->userName())), noUser);
      InciarComWindows(*platform_, true, QStringLiteral("C:/Program Files/Pontelo/Pontelo.exe"));
    }
    EXPECT_FALSE(fileExists(noUser));
    EXPECT_FALSE(fileExists(startupFolderOf(logon) + L"\\Pontelo.lnk"));
    EXPECT_FALSE(fileExists(link_));
    EXPECT_EQ(runValue(), std::nullopt);
  }
}

} // namespace
} // namespace pontelo::test
