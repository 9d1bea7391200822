#include "common/clock.h"
#include "common/error.h"
#include "company_store.h"
#include "file_faults.h"
#include "support/qt_print.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

TEST(CompanyStore, DocumentThatDoesNotFitLeavesThePreviousOne) {
  QTemporaryDir dir;
  const test::SmallFilesystem disk(dir.path(), 64);
  if (!disk.failure().isEmpty())
    GTEST_SKIP() << disk.failure().toStdString();
  const FixedClock clock(QDateTime(QDate(2025, 6, 2), QTime(9, 30)));
  CompanyStore store(QDir(dir.path()).filePath(QStringLiteral("empresas")), clock);
  const QByteArray previous = R"({"vendas": 12})";
  store.saveDocument(QStringLiteral("loja@x.com"), previous);
  const QString folder = QDir(dir.path()).filePath(QStringLiteral("empresas"));
  const QString companyFolder =
      QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot).value(0).absoluteFilePath();
  const QStringList files = QDir(companyFolder).entryList(QDir::Files | QDir::Hidden);

  // One page stays free: the small files still fit, the document's first write takes part of it
  // and the next one fails.
  disk.fillLeaving(4096);
  const QString documentPath = QDir(companyFolder).filePath(QStringLiteral("documento.json"));
  try {
    store.saveDocument(QStringLiteral("loja@x.com"), QByteArray(10000, 'x'));
    ADD_FAILURE() << "the document was stored";
  } catch (const Error &e) {
    EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar no arquivo %1: %2")
                               .arg(documentPath, test::systemReason(ENOSPC)));
  }
  const QList<Company> companies = store.companies();
  ASSERT_EQ(companies.size(), 1);
  EXPECT_EQ(companies.front().lastDocument, previous);
  EXPECT_EQ(QDir(companyFolder).entryList(QDir::Files | QDir::Hidden), files);
}

} // namespace
} // namespace pontelo::service
