/*
 * Checks the secret that InstallationSecret keeps in a file of the folder it is given. value()
 * makes the file when there is none and otherwise reads it, throwing an Error when its contents or
 * its permissions will not do. The cases let it make the file or put one there by hand, then
 * compare both the value and the bytes left on disk, since a refusal must not alter the file.
 */
#include "common/error.h"
#include "settings/installation_secret.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace pontelo::test {
namespace {

// A file that cannot be opened reads as empty.
QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertions need a function that returns void, and a failed one leaves only this helper: the
// calling test runs on.
void write(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(InstallationSecretTest, IsMadeOnceReadableByItsUserOnlyAndKeptAcrossRuns) {
  const QTemporaryDir folder;
  const QString path = InstallationSecret::fileIn(folder.path());
  ASSERT_FALSE(QFile::exists(path));

  const QByteArray first = InstallationSecret(folder.path()).value();
  EXPECT_EQ(first.size(), 32);
  // The 32 bytes are stored as 64 hex digits and a newline.
  EXPECT_EQ(contents(path), first.toHex() + '\n');
  // Qt reports the owner's rights and the current user's separately, so a file of mode 0600 shows
  // both pairs. Any group or other bit would break the equality.
  EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);
  // A new object, so the value has to come from the file.
  EXPECT_EQ(InstallationSecret(folder.path()).value(), first);

  const QTemporaryDir other;
  EXPECT_NE(InstallationSecret(other.path()).value(), first) << "each installation its own";
}

TEST(InstallationSecretTest, ADamagedFileIsAnErrorNamingItAndIsLeftAsItWas) {
  // The first case is valid hex but only 16 bytes, the second has the right length with wrong
  // digits, and the third decodes to 33 bytes.
  const std::vector<std::pair<const char *, QByteArray>> cases{
      {"cut short", "000102030405060708090a0b0c0d0e0f"},
      {"not hex", QByteArray(64, 'z')},
      {"too long", QByteArray(66, 'a')},
      {"empty", ""},
  };
  for (const auto &[what, bytes] : cases) {
    SCOPED_TRACE(what);
    const QTemporaryDir folder;
    const QString path = InstallationSecret::fileIn(folder.path());
    write(path, bytes);
    InstallationSecret secret(folder.path());
    try {
      secret.value();
      ADD_FAILURE() << "a damaged secret was accepted";
    } catch (const Error &e) {
      EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    // Replacing a damaged file with a new secret would lose what is left of the old one.
    EXPECT_EQ(contents(path), bytes);
  }
}

// A secret others may read, directly or through a link, is refused with its mode and the command
// that fixes it; a file its group may read, as a package installs it, is used.
TEST(InstallationSecretTest, ASecretOthersMayReadIsRefused) {
  const QByteArray secret = QByteArray(64, 'a') + '\n';
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  struct Case {
    const char *what;
    QFileDevice::Permissions mode;
    bool linked;
    bool used;
  };
  const std::vector<Case> cases{
      {"readable by all", owner | QFileDevice::ReadGroup | QFileDevice::ReadOther, false, false},
      {"a link to a file readable by all", owner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
       true, false},
      {"readable by its group", owner | QFileDevice::ReadGroup, false, true},
      {"a link to a file of its owner", owner, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QTemporaryDir folder;
    const QString path = InstallationSecret::fileIn(folder.path());
    // For a link the secret lies under another name and path only points to it; the mode is set on
    // the file itself.
    const QString target = c.linked ? folder.filePath("guardada") : path;
    write(target, secret);
    QFile::setPermissions(target, c.mode);
    if (c.linked) {
      ASSERT_TRUE(QFile::link(target, path));
    }
    if (c.used) {
      EXPECT_EQ(InstallationSecret(folder.path()).value().toHex(), secret.trimmed());
      continue;
    }
    try {
      InstallationSecret(folder.path()).value();
      ADD_FAILURE() << "used";
    } catch (const Error &e) {
      EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
      // Owner read and write, group read and other read make 0644, the mode of each refused case.
      EXPECT_TRUE(e.message().contains(u"0644")) << e.message().toStdString();
      // The command must name the real file, with links resolved, because that is where the mode
      // has to change.
      EXPECT_TRUE(e.message().contains(QStringLiteral("chmod o-rwx ") +
                                       QFileInfo(target).canonicalFilePath()))
          << e.message().toStdString();
    }
    EXPECT_EQ(contents(target), secret) << "left as it was";
  }
}

} // namespace
} // namespace pontelo::test
