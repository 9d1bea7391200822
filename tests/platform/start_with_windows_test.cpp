/*
 * Checks how InciarComWindows chooses between a startup shortcut and a Run value, without needing
 * Windows. The product name set on FakePlatform decides the branch, and the fake notes shortcut
 * and Run requests as text lines that the tests compare. Whether a shortcut exists is decided by a
 * real file, so the fixture moves each test into a temporary working folder and the fake really
 * writes the link. Tests that run several steps depend on the state left by the earlier ones.
 */
#include "common/error.h"
#include "platform/start_with_windows.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace pontelo {
namespace {

// Records what start with Windows asks of the system. A shortcut becomes a real file at the link
// path, so the next save can find it; the Run list is a map.
struct FakePlatform final : Platform {
  // Left empty, this selects the Run branch, so shortcut tests must set it first.
  QString product;
  QString user = QStringLiteral("bob");
  QStringList calls;
  std::map<QString, QString> runValues;
  // When false, writeRunValue notes the call and then throws without storing anything.
  bool runKeyOpens = true;

  bool isAppAlreadyRunning(const QString &) override { return false; }
  void releaseSingleInstance() override {}
  QString productName() override { return product; }
  QString userName() override { return user; }
  void createShortcut(const QString &linkPath, const QString &target,
                      const QString &workingFolder) override {
    calls << QStringLiteral("shortcut %1 -> %2 in %3").arg(linkPath, target, workingFolder);
    // The link's content is its target, so reading the file tells which program it was made for.
    QFile link(linkPath);
    if (link.open(QIODevice::WriteOnly))
      link.write(target.toUtf8());
  }
  void writeRunValue(const QString &name, const QString &command) override {
    calls << QStringLiteral("write %1 = %2").arg(name, command);
    if (!runKeyOpens)
      throw Error(QStringLiteral("Run key closed"));
    runValues[name] = command;
  }
  void deleteRunValue(const QString &name) override {
    calls << QStringLiteral("delete %1").arg(name);
    // Erasing a name that isn't there does nothing, so a repeated delete passes quietly.
    runValues.erase(name);
  }
  bool internetConnected(quint32 &) override { return false; }
  QString fileVersion(const QString &) override { return {}; }
  void openFile(const QString &) override {}
};

std::string text(const QString &s) {
  return s.toStdString();
}

// An empty list gives an empty string, which is how the tests express that nothing was asked of
// the system.
std::string text(const QStringList &list) {
  return list.join(u'\n').toStdString();
}

const QString kBobLink = QStringLiteral(
    "C:\\Users\\bob\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\"
    "Pontelo.lnk");
const QString kExe = QStringLiteral("/opt/loja/pontelo");
// The working folder is the program's folder with its final slash kept.
const QString kShortcutCall = "shortcut " + kBobLink + " -> /opt/loja/pontelo in /opt/loja/";
const QString kWriteCall = QStringLiteral("write Pontelo = /opt/loja/pontelo");
const QString kDeleteCall = QStringLiteral("delete Pontelo");

// Shortcut paths hold no folder separator of this system, so they land in the working folder:
// each case works in a folder of its own.
class StartWithWindows : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Must be read before the change of folder, since TearDown goes back to it.
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
  // Runs before dir_ is destroyed, so the temporary folder is no longer the working folder when it
  // is removed.
  void TearDown() override { QDir::setCurrent(previous_); }

  FakePlatform platform_;

private:
  QTemporaryDir dir_;
  QString previous_;
};

TEST(StartupShortcutPath, IsBuiltFromFixedPiecesAndTheUserName) {
  EXPECT_EQ(text(startupShortcutPath(QStringLiteral("bob"))), text(kBobLink));
  // A name that could not be read leaves nothing between the two pieces.
  EXPECT_EQ(text(startupShortcutPath(QString())),
            "C:\\Users\\\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\"
            "Pontelo.lnk");
}

TEST_F(StartWithWindows, BranchesOnTheFirstTenCharactersOfTheProductName) {
  struct Case {
    const char *product;
    bool shortcut;
  };
  // Exactly ten characters are compared, with case and spaces as they are. "Windows 10Pro"
  // matches, but "Windows  10 Pro" with two spaces is cut to "Windows  1" and does not. Names that
  // are shorter or start with a space fail as well.
  const Case cases[] = {
      {"Windows 10 Pro", true},
      {"Windows 10", true},
      {"Windows 10 Enterprise LTSC", true},
      {"Windows 10Pro", true},
      {"Windows 1", false},
      {"Windows 11 Pro", false},
      {"windows 10 Pro", false},
      {"Windows  10 Pro", false},
      {" Windows 10 Pro", false},
      {"Windows 7 Professional", false},
      {"Windows 8.1 Pro", false},
      {"Microsoft Windows 7", false},
      {"Windows Server 2016 Standard", false},
      {"Windows Server 2019 Datacenter", false},
      {"Windows Server 2022 Standard", false},
      {"Debian GNU/Linux 12 (bookworm)", false},
      {"", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.product);
    FakePlatform platform;
    platform.product = QString::fromUtf8(c.product);

    InciarComWindows(platform, true, kExe);
    EXPECT_EQ(text(platform.calls), text(c.shortcut ? kShortcutCall : kWriteCall));
    platform.calls.clear();
    InciarComWindows(platform, false, kExe);
    // Removing the shortcut makes no call on the platform, as the file is deleted directly; only
    // the Run branch asks for a delete.
    EXPECT_EQ(text(platform.calls), c.shortcut ? "" : text(kDeleteCall));
    // Holds for both branches. A link left over would also keep the next shortcut case from making
    // its own.
    EXPECT_FALSE(QFile::exists(kBobLink));
  }
}

TEST_F(StartWithWindows, ShortcutIsMadeOnceAndRemoved) {
  platform_.product = QStringLiteral("Windows 10 Pro");
  struct Step {
    bool iniciar;
    QString exe;
    QString call; // empty: nothing asked of the system
    std::string link;
  };
  // Only a removal lets the shortcut follow a moved program: the second step keeps the old target,
  // and the last one, after the link was deleted, gets the new one.
  const Step steps[] = {
      {true, kExe, kShortcutCall, "/opt/loja/pontelo"},
      // Found again, even after a move: left as it is.
      {true, QStringLiteral("/srv/outra/pontelo"), {}, "/opt/loja/pontelo"},
      {false, kExe, {}, "(none)"},
      {false, kExe, {}, "(none)"},
      {true, QStringLiteral("/srv/outra/pontelo"),
       "shortcut " + kBobLink + " -> /srv/outra/pontelo in /srv/outra/", "/srv/outra/pontelo"},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // Cleared at each step, so that the comparison sees that step's calls alone.
    platform_.calls.clear();
    InciarComWindows(platform_, steps[i].iniciar, steps[i].exe);
    EXPECT_EQ(text(platform_.calls), text(steps[i].call));
    EXPECT_EQ(test::fileBytes(kBobLink).toStdString(), steps[i].link);
  }
  // The shortcut branch must leave the Run list alone, when saving and when clearing.
  EXPECT_TRUE(platform_.runValues.empty());
}

TEST_F(StartWithWindows, ExistingShortcutIsLeftUntouched) {
  platform_.product = QStringLiteral("Windows 10 Pro");
  // Written by hand rather than through the fake, so calls stays empty unless the code under test
  // adds to it.
  QFile existing(kBobLink);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("points somewhere else");
  existing.close();

  InciarComWindows(platform_, true, kExe);
  EXPECT_TRUE(platform_.calls.isEmpty());
  EXPECT_EQ(test::fileBytes(kBobLink).toStdString(), "points somewhere else");
}

TEST_F(StartWithWindows, ShortcutPathFollowsTheUserName) {
  platform_.product = QStringLiteral("Windows 10 Pro");
  platform_.user.clear(); // a name too long for its buffer reads as empty
  InciarComWindows(platform_, true, kExe);
  // The user name comes from the platform at the time of the call, and an empty one still leads to
  // a shortcut request.
  EXPECT_EQ(text(platform_.calls), "shortcut " + text(startupShortcutPath(QString())) +
                                       " -> /opt/loja/pontelo in /opt/loja/");
}

TEST_F(StartWithWindows, RunValueIsWrittenReplacedAndDeleted) {
  platform_.product = QStringLiteral("Windows 7 Professional");
  // A link from elsewhere must survive the whole test: the Run branch neither reads it as its own
  // state nor deletes it.
  QFile shortcut(kBobLink);
  ASSERT_TRUE(shortcut.open(QIODevice::WriteOnly));
  shortcut.write("made on another system");
  shortcut.close();

  struct Step {
    bool iniciar;
    QString exe;
    const char *value; // nullptr: no value
  };
  // Unlike the shortcut, the Run value is replaced at each save, so a moved program is picked up
  // without clearing the box first.
  const Step steps[] = {
      {true, kExe, "/opt/loja/pontelo"},
      {true, QStringLiteral("/srv/outra/pontelo"), "/srv/outra/pontelo"},
      {false, QStringLiteral("/srv/outra/pontelo"), nullptr},
      {false, QStringLiteral("/srv/outra/pontelo"), nullptr},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    InciarComWindows(platform_, steps[i].iniciar, steps[i].exe);
    // find is used because operator[] would insert an empty value and spoil the check for nullptr
    // and the final count.
    const auto value = platform_.runValues.find(QStringLiteral("Pontelo"));
    if (steps[i].value == nullptr)
      EXPECT_EQ(value, platform_.runValues.end());
    else
      EXPECT_EQ(value == platform_.runValues.end() ? "(none)" : text(value->second),
                steps[i].value);
  }
  EXPECT_EQ(platform_.runValues.size(), 0u);
  EXPECT_EQ(test::fileBytes(kBobLink).toStdString(), "made on another system");
}

TEST_F(StartWithWindows, RelativeExecutablePathIsMadeFull) {
  platform_.product = QStringLiteral("Windows 8.1 Pro");
  InciarComWindows(platform_, true, QStringLiteral("pontelo"));
  // The path is completed from the working folder, here the fixture's: in a folder /tmp/x the
  // value would be /tmp/x/pontelo.
  EXPECT_EQ(text(platform_.runValues[QStringLiteral("Pontelo")]),
            text(QDir::current().filePath(QStringLiteral("pontelo"))));
}

TEST_F(StartWithWindows, RunBranchErrorReachesTheCaller) {
  platform_.product = QStringLiteral("Windows Server 2019 Standard");
  platform_.runKeyOpens = false;
  try {
    InciarComWindows(platform_, true, kExe);
    ADD_FAILURE() << "no error";
  } catch (const Error &e) {
    // The text is the fake's own, which shows that the error arrives with its message unchanged.
    EXPECT_EQ(text(e.message()), "Run key closed");
  }
}

} // namespace
} // namespace pontelo
