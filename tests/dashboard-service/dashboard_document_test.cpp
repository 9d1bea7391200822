/*
 * Feeds readDashboardDocument fixture files and altered copies of one of them, and judges it by
 * whether a headline comes back and by the day sales and profit in it. without() and replacing()
 * go through QJsonObject and serialise again, which is enough to alter the structure. The last
 * test edits raw bytes instead, because a spelling such as 0e-5 or a repeated name would not
 * survive that round trip. It also asks QJsonDocument about the same text.
 */
#include "dashboard_document.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

// A file that cannot be opened records a failure and yields empty bytes; the test goes on, since
// an ASSERT cannot return from a function with a result.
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

// Overwrites the section in place, so the name stays present and just the type of its value is
// wrong.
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

// The pages read stored documents with Qt's parser: a post is taken exactly when that parser takes
// it, and its headline is what that parser reads, however the check reaches it.
TEST(DashboardDocument, DecidesAsThePagesParserDoes) {
  const QByteArray profit = "\"lucroDia\": 52.50";
  const QByteArray due = "\"vencidasAtual\": 32.25";
  // This is 1e-331 written without an exponent. The smallest double above zero is about 4.9e-324,
  // so the value cannot be held although no exponent hints at it.
  const QByteArray tiny = "0." + QByteArray(330, '0') + '1';
  struct Case {
    const char *what;
    QByteArray from;
    QByteArray to;
    std::optional<double> dayProfit; // nothing: refused
  };
  // Cases that edit the due amount leave the profit alone, so an accepted one still reads 52.5.
  const Case cases[] = {
      {"a raw tab inside a text", due, "\"vencidasAtual\": \"a\tb\"", 52.5},
      {"a lone surrogate escape", due, "\"vencidasAtual\": \"\\ud800\"", 52.5},
      {"a zero written as a fraction", profit, "\"lucroDia\": 0.0", 0.0},
      {"an integer beyond 64 bits", profit, "\"lucroDia\": 123456789012345678901234567890",
       1.2345678901234568e29},
      {"a repeated name: the last counts", profit, profit + ", \"lucroDia\": 60", 60.0},
      {"an exponent that underflows", profit, "\"lucroDia\": 1e-400", std::nullopt},
      {"a fraction that underflows", due, "\"vencidasAtual\": " + tiny, std::nullopt},
      {"a capital exponent that underflows", due, "\"vencidasAtual\": 25E-999", std::nullopt},
      {"a zero with a negative exponent", profit, "\"lucroDia\": 0e-5", 0.0},
      {"zeros beside texts holding e-", profit, "\"lucroDia\": 0.00, \"nota\": \"e-mail 1e-5\"",
       0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray text = fixture("small_both.txt");
    // The searched bytes must match the fixture exactly, down to the space after the colon.
    // Without this check a changed fixture would leave the text unedited and the case would test
    // nothing.
    ASSERT_TRUE(text.contains(c.from));
    text.replace(c.from, c.to);
    const QJsonParseError qt = [&] {
      QJsonParseError error;
      QJsonDocument::fromJson(text, &error);
      return error;
    }();
    const std::optional<Headline> headline = readDashboardDocument(text);
    EXPECT_EQ(bool(headline), qt.error == QJsonParseError::NoError);
    // Qt's verdict is compared above and the table's here, so a Qt parser that changes its mind
    // shows up as well.
    EXPECT_EQ(bool(headline), bool(c.dayProfit));
    if (headline && c.dayProfit) {
      EXPECT_EQ(headline->dayProfit, c.dayProfit);
    }
  }
}

} // namespace
} // namespace pontelo::service
