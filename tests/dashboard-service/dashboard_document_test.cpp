#include "dashboard_document.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

QByteArray fixture(const char *name) {
  QFile file(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

QByteArray without(const char *section) {
  QJsonObject root = QJsonDocument::fromJson(fixture("small_both.txt")).object();
  root.remove(QLatin1String(section));
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray replacing(const char *section, const QJsonValue &value) {
  QJsonObject root = QJsonDocument::fromJson(fixture("small_both.txt")).object();
  root.insert(QLatin1String(section), value);
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

TEST(DashboardDocument, TakesWhatTheProgramWritesAndNothingElse) {
  for (const char *name : {"small_both.txt", "small_none.txt", "empty_both.txt",
                           "awkward_texts.txt", "small_nfe.txt", "small_sales.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(readDashboardDocument(fixture(name)));
  }
  const std::pair<const char *, QByteArray> refused[] = {
      {"empty", ""},
      {"empty object", "{}"},
      {"array", "[]"},
      {"number", "1"},
      {"null", "null"},
      {"text", "\"texto\""},
      {"cut short", fixture("small_both.txt").chopped(40)},
      {"no lucrosPresumidos", without("lucrosPresumidos")},
      {"no notasFiscais", without("notasFiscais")},
      {"caixasAbertos not an array", replacing("caixasAbertos", QJsonObject{})},
      {"caixa not an object", replacing("caixa", 5)},
  };
  for (const auto &[what, text] : refused) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(readDashboardDocument(text));
  }
}

TEST(DashboardDocument, ReadsTodaysSalesAndProfit) {
  const std::optional<Headline> headline = readDashboardDocument(fixture("small_both.txt"));
  ASSERT_TRUE(headline);
  EXPECT_EQ(headline->daySales, 130.0);
  EXPECT_EQ(headline->dayProfit, 52.5);
}

} // namespace
} // namespace pontelo::service
