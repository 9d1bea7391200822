/*
 * Checks the installation secret on disk: 32 random-looking bytes kept as a line of hex, made on
 * first use and the same for a later instance on the same folder. Damaged files must raise an
 * Error that names the path and must stay untouched. Both cases read the file directly, so the
 * stored form is tested too.
 */
#include "common/error.h"
#include "settings/installation_secret.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace pontelo::test {
namespace {

QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
  EXPECT_EQ(contents(path), first.toHex() + '\n');
  // Qt reports the owner's bits and the current user's bits separately, hence both pairs; one
  // group or other bit would break the equality.
  EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);
  EXPECT_EQ(InstallationSecret(folder.path()).value(), first);

  const QTemporaryDir other;
  EXPECT_NE(InstallationSecret(other.path()).value(), first) << "each installation its own";
}

TEST(InstallationSecretTest, ADamagedFileIsAnErrorNamingItAndIsLeftAsItWas) {
  // 32 hex digits give 16 bytes, half a secret; 64 'z' have the right length but no hex digit; 66
  // 'a' are valid hex, but for 33 bytes.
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
    EXPECT_EQ(contents(path), bytes);
  }
}

} // namespace
} // namespace pontelo::test
