/*
 * Checks that replaceFileContents swaps a file's bytes without disturbing what surrounds them: its
 * permission bits, a link that names it and the folder it lies in. The tests work in temporary
 * folders, and entries() lists one wherever a leftover working file would show. A refused write
 * must arrive as an Error carrying the path and the system's reason.
 */
#include "common/atomic_file.h"
#include "common/error.h"
#include "file_faults.h"
#include "support/qt_print.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pontelo {
namespace {

mode_t modeOf(const QString &path) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  // The mask drops the file type and keeps the set-id and sticky bits with the rest: a regular
  // file's 0100640 gives 0640.
  return st.st_mode & 07777;
}

QStringList entries(const QString &folder) {
  // Hidden and System make dot files and dangling links show up too, so a leftover under such a
  // name is not missed.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

TEST(ReplaceFileContents, ReplacementKeepsThePermissionBits) {
  for (const mode_t mode : {0600, 0640, 0664, 0755}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app.ini"));
    test::writeFile(path, "old");
    // chmod is not subject to the umask, which under 022 would turn a 0664 given at creation into
    // 0644.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    replaceFileContents(path, "new contents");
    EXPECT_EQ(test::fileBytes(path), "new contents") << std::oct << mode;
    EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
    EXPECT_EQ(entries(dir.path()), QStringList{"app.ini"}) << std::oct << mode;
  }
}

TEST(ReplaceFileContents, MissingFileIsCreated) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("app.ini"));
  replaceFileContents(path, "[config]\n");
  EXPECT_EQ(test::fileBytes(path), "[config]\n");
  EXPECT_EQ(entries(dir.path()), QStringList{"app.ini"});
}

TEST(ReplaceFileContents, LinkKeepsPointingAtTheFileItNames) {
  QTemporaryDir dir;
  const QString real = dir.filePath(QStringLiteral("real.ini"));
  const QString link = dir.filePath(QStringLiteral("app.ini"));
  test::writeFile(real, "old");
  ASSERT_TRUE(QFile::link(real, link));
  replaceFileContents(link, "new");
  // Renaming a new file over the link would leave a plain file here and "old" in real.ini.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(test::fileBytes(real), "new");
}

TEST(ReplaceFileContents, FailureNamesTheFileAndTheSystemsReasonAndLeavesNothingBehind) {
  struct Case {
    const char *what;
    const char *name;
    bool folderInItsPlace;
    int reason;
  };
  const Case cases[] = {
      {"a missing folder", "missing/app.ini", false, ENOENT},
      {"a folder in the file's place", "app.ini", true, EISDIR},
  };
  for (const Case &c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(!c.folderInItsPlace || QDir(dir.path()).mkdir(c.name));
    // Listed after the mkdir, so the folder standing in the file's place counts as already there.
    const QStringList before = entries(dir.path());
    const QString path = dir.filePath(c.name);
    try {
      replaceFileContents(path, "x");
      ADD_FAILURE() << c.what << ": the write was not refused";
    } catch (const Error &e) {
      EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar no arquivo %1: %2")
                                 .arg(path, test::systemReason(c.reason)))
          << c.what;
    }
    EXPECT_EQ(entries(dir.path()), before) << c.what;
  }
}

} // namespace
} // namespace pontelo
