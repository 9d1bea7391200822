/*
 * Checks the log by what it leaves on disk and by what it spares its caller: the form of a line,
 * the limit on the folder's size, and an append() that does not throw when nothing can be written.
 */
#include "common/file_log.h"
#include "file_faults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo {
namespace {

qint64 folderBytes(const QDir &dir) {
  qint64 total = 0;
  for (const QFileInfo &file : dir.entryInfoList(QDir::Files))
    total += file.size();
  return total;
}

TEST(FileLog, LinesCarryTheirDateAndTime) {
  QTemporaryDir dir;
  {
    // The folder "estado" does not exist yet, so the log has to make it. The inner scope destroys
    // the log before the file is read.
    FileLog log(dir.filePath("estado/pontelo.log"));
    log.append("Sincronização foi feita com sucesso.");
  }
  QFile file(dir.filePath("estado/pontelo.log"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d "
                                                "Sincronização foi feita com sucesso.\\n$"))
                  .match(text)
                  .hasMatch())
      << text.toStdString();
}

TEST(FileLog, RotationKeepsTheFolderWithinItsCap) {
  QTemporaryDir dir;
  FileLog log(dir.filePath("pontelo.log"));
  const QString line(200, u'x');
  // Four times what the folder may hold, so old files must have been dropped along the way. The
  // loop counts only the text of each line, so the dates come on top.
  const qint64 written = 4 * (FileLog::kOldFiles + 1) * FileLog::kFileBytes;
  for (qint64 sent = 0; sent < written; sent += line.size())
    log.append(line);
  const QDir folder(dir.path());
  // The file being written plus kOldFiles older ones.
  EXPECT_EQ(folder.entryList(QDir::Files).size(), int(FileLog::kOldFiles + 1));
  EXPECT_LE(folderBytes(folder), qint64((FileLog::kOldFiles + 1) * FileLog::kFileBytes));
}

// A log that cannot be written never stops the one who logs.
TEST(FileLog, AFolderThatCannotTakeTheLogIsPassedOver) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath("estado"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
  FileLog blocked(dir.filePath("estado/pontelo.log"));
  EXPECT_NO_THROW(blocked.append("linha"));

  const QString full = dir.filePath("cheio");
  ASSERT_TRUE(QDir().mkpath(full));
  // Mounting comes after the blocked-folder check, so that part still runs where the mount fails
  // and the rest is skipped.
  const test::SmallFilesystem disk(full, 64);
  if (!disk.failure().isEmpty())
    GTEST_SKIP() << disk.failure().toStdString();
  FileLog log(QDir(full).filePath("pontelo.log"));
  // Filled only once the log object exists, so that append() is what meets the full disk.
  disk.fillLeaving(0);
  // A million characters against a disk of 64 KiB.
  for (int i = 0; i < 10000; ++i)
    EXPECT_NO_THROW(log.append(QString(100, u'x'))) << i;
}

} // namespace
} // namespace pontelo
