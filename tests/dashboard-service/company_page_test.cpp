#include "company_page.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pontelo::service {
namespace {

const QDateTime kNow(QDate(2025, 6, 2), QTime(12, 0));

// The server's clock moved back a day after the last posts: the page shows no negative time.
TEST(CompanyPage, AClockMovedBackShowsNoNegativeDuration) {
  const QList<QDateTime> arrivals{kNow.addSecs(86400), kNow.addSecs(86400 - 3), kNow.addSecs(-600)};
  CompanyView view;
  view.email = QStringLiteral("loja@x.com");
  view.arrivals = checkArrivals(arrivals, kNow);
  view.now = kNow;
  const QString page = QString::fromUtf8(companyPage(view));
  EXPECT_TRUE(page.contains(QStringLiteral(", há 0 s."))) << page.toStdString();
  EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("(há|cada) -"))))
      << page.toStdString();
}

QByteArray fixture() {
  QFile file(QStringLiteral(PONTELO_SOURCE_DIR "/tests/document/fixtures/small_both.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// An owner reads today first, then the month, the year, the accounts, then the records and the
// registers; under each title a line says what period it covers.
TEST(CompanyPage, CardsComeInTheOwnersOrderEachWithItsPeriod) {
  const QDateTime lastPost(QDate(2026, 12, 16), QTime(14, 5));
  const SalesHistory history{
      lastPost, {{QDate(2026, 11, 16), 800}, {QDate(2026, 12, 16), 1000}}, 800.0, 1250.0};
  const QString figures = documentFigures(fixture(), history);
  const QStringList order{"Hoje",
                          "Formas de pagamento hoje",
                          "Vendas dos últimos 31 dias",
                          "Este mês",
                          "Relatório de vendas do mês",
                          "Vendas por mês",
                          "NF-e por mês",
                          "Contas a receber",
                          "Contas a pagar",
                          "Cadastros",
                          "Caixas abertos"};
  qsizetype at = 0;
  for (const QString &title : order) {
    const qsizetype found = figures.indexOf(QStringLiteral("<h2>") + title + "</h2>", at);
    ASSERT_GT(found, at - 1) << title.toStdString() << " missing or out of order";
    at = found;
  }
  EXPECT_EQ(figures.count(QStringLiteral("<h2>")),
            figures.count(QStringLiteral("</h2>\n<p class=\"periodo\">")));
  EXPECT_TRUE(figures.contains(QStringLiteral("16/12/2026, até 14:05")));
  // 1000 against 800 last Wednesday, against 1250 yesterday by 14:05.
  EXPECT_TRUE(figures.contains(QStringLiteral("data-seta=\"▲\"><span aria-hidden=\"true\">▲"
                                              "</span> +25,0%")))
      << figures.toStdString();
  EXPECT_TRUE(
      figures.contains(QStringLiteral("quarta-feira passada: <span class=\"valor\">R$ 800,00")));
  EXPECT_TRUE(figures.contains(QStringLiteral("<span aria-hidden=\"true\">▼</span> -20,0%")));
}

} // namespace
} // namespace pontelo::service
